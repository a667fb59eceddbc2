// The save-file tool.
//   quillmoor-save dump FILE       prints the file's twelve saved members as JSON, exactly as stored
//   quillmoor-save write JSON OUT  writes the JSON file's content as a save file, as the game writes it
// Exit status: 0 done; 1 the input was refused (the reason goes to standard error); 2 wrong usage.
#include <cstdio>
#include <string>
#include <vector>

#include "app/tool_args.h"
#include "core/save/save_codec.h"
#include "core/save/save_json.h"
#include "platform/storage/file_store.h"

namespace {

const char kUsage[] = "usage: quillmoor-save dump FILE\n       quillmoor-save write JSON OUT\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

int refuse(const std::string& what, const std::string& why) {
    std::fprintf(stderr, "quillmoor-save: %s: %s\n", what.c_str(), why.c_str());
    return 1;
}

int dump(const std::string& path) {
    qm::storage::PosixFileSystem fs;
    const qm::storage::ReadResult file =
        qm::storage::readWholeFile(fs, path, qm::nrbf::Limits{}.maxInputBytes);
    if (file.status != qm::storage::ReadStatus::Ok) return refuse(path, qm::storage::describe(file));
    const SaveDecodeResult decoded = decodeSave(file.bytes);
    if (!decoded.ok()) return refuse(path, "not a saved game: " + describeSaveError(decoded.error));
    std::puts(savedRecordToJson(decoded.record, 2).c_str());
    return 0;
}

int write(const std::string& jsonPath, const std::string& outPath) {
    qm::storage::PosixFileSystem fs;
    // The JSON form of the largest save is about 4 MB; anything far beyond is no save.
    const qm::storage::ReadResult file = qm::storage::readWholeFile(fs, jsonPath, 16u << 20);
    if (file.status != qm::storage::ReadStatus::Ok) return refuse(jsonPath, qm::storage::describe(file));
    SavedRecord record;
    std::string error;
    const std::string text(file.bytes.begin(), file.bytes.end());
    if (!savedRecordFromJson(text, record, error)) return refuse(jsonPath, error);
    const std::vector<std::uint8_t> bytes = encodeSave(record);
    const qm::storage::WriteOutcome out = qm::storage::writeFileAtomically(fs, outPath, bytes);
    if (!out.ok()) return refuse(outPath, qm::storage::describe(out));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (toolargs::helpAsked(argc, argv)) return toolargs::printHelp(kUsage);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "dump") return dump(args[1]);
    if (args.size() == 3 && args[0] == "write") return write(args[1], args[2]);
    return usage();
}

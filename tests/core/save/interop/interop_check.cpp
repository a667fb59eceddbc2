// Checks our save-file writer and reader against the .NET binary formatter (Mono's), case by case:
// the formatter writes each case; our reader must read it to the values the formatter reads back; our writer
// must produce the same bytes from those values; and the formatter must read our file to the same values.
// The save tool goes through the same checks: its dump of the formatter's file, and the file it writes
// from the formatter's values.
//   quillmoor_interop_check MONO QUILLMOOR_EXE WORK_DIR SAVE_TOOL
// With --other-library first, the reference program was built into a library of another name or version:
// our reader and the save tool must read its files to the formatter's values, and our writer must still
// name our own library.
//   quillmoor_interop_check --other-library MONO REFERENCE_EXE WORK_DIR SAVE_TOOL
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/save/save_codec.h"
#include "core/save/save_json.h"

namespace {

std::string quote(const std::string& s) {
    return "'" + s + "'";
}

bool run(const std::string& command, std::string* output) {
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return false;
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    const int status = ::pclose(pipe);
    if (output) *output = std::move(text);
    return status == 0;
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::size_t firstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

bool contains(const std::vector<std::uint8_t>& bytes, std::string_view text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// Reads the other library's files: values as the formatter reads them, and our rewrite in our own library.
void checkOtherLibrary(const std::vector<std::uint8_t>& goldenBytes, const SaveDecodeResult& decoded,
                       std::vector<std::string>& faults) {
    if (contains(goldenBytes, kSaveLibraryFullName)) faults.push_back("the file names our own library");
    const std::vector<std::uint8_t> mine = encodeSave(decoded.record, {});
    const SaveDecodeResult again = decodeSave(mine);
    if (!contains(mine, kSaveLibraryFullName) || !again.ok() || !(again.record == decoded.record)) {
        faults.push_back("our rewrite does not carry the values in our library");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool otherLibrary = argc > 1 && std::string_view(argv[1]) == "--other-library";
    if (otherLibrary) {
        --argc;
        ++argv;
    }
    if (argc != 5) {
        std::fputs("usage: quillmoor_interop_check [--other-library] MONO QUILLMOOR_EXE WORK_DIR SAVE_TOOL\n",
                   stderr);
        return 2;
    }
    const std::string mono = argv[1], exe = argv[2], dir = argv[3], tool = argv[4];
    const std::string formatter = quote(mono) + " " + quote(exe);

    std::string list;
    if (!run(formatter + " list", &list)) {
        std::fputs("the reference program did not run\n", stderr);
        return 1;
    }
    int passed = 0, failed = 0;
    std::istringstream lines(list);
    std::string name, mode;
    while (lines >> name >> mode) {
        std::vector<std::string> faults;
        const std::string golden = dir + "/formatter-" + name + ".dat";
        const std::string ours = dir + "/ours-" + name + ".dat";
        std::string reference, back;
        if (!run(formatter + " write " + name + " " + quote(golden), nullptr) ||
            !run(formatter + " dump " + quote(golden), &reference)) {
            faults.push_back("the formatter could not write or read its own file");
        } else {
            const nlohmann::json expected = nlohmann::json::parse(reference, nullptr, false);
            const std::vector<std::uint8_t> goldenBytes = readBytes(golden);
            const SaveDecodeResult decoded = decodeSave(goldenBytes);
            if (!decoded.ok()) {
                faults.push_back("our reader refused the formatter's file: " +
                                 describeSaveError(decoded.error));
            } else {
                if (nlohmann::json::parse(savedRecordToJson(decoded.record)) != expected) {
                    faults.push_back("our reader read other values than the formatter: " +
                                     savedRecordToJson(decoded.record));
                }
                std::string dumped;
                if (!run(quote(tool) + " dump " + quote(golden), &dumped) ||
                    nlohmann::json::parse(dumped, nullptr, false) != expected) {
                    faults.push_back("quillmoor-save dump differs from the formatter's values: " + dumped);
                }
                if (otherLibrary) {
                    checkOtherLibrary(goldenBytes, decoded, faults);
                } else {
                    SaveEncodeOptions options;
                    if (mode == "layout") options.layout = decoded.layout;
                    const std::vector<std::uint8_t> mine = encodeSave(decoded.record, options);
                    if (mode != "read" && mine != goldenBytes) {
                        faults.push_back("bytes differ from the formatter's at offset " +
                                         std::to_string(firstDifference(mine, goldenBytes)) + " (ours " +
                                         std::to_string(mine.size()) + " bytes, formatter's " +
                                         std::to_string(goldenBytes.size()) + ")");
                    }
                    writeBytes(ours, mine);
                    if (mode == "canonical") {
                        const std::string json = dir + "/formatter-" + name + ".json";
                        const std::string written = dir + "/tool-" + name + ".dat";
                        writeBytes(json, std::vector<std::uint8_t>(reference.begin(), reference.end()));
                        if (!run(quote(tool) + " write " + quote(json) + " " + quote(written), nullptr) ||
                            readBytes(written) != goldenBytes) {
                            faults.push_back("quillmoor-save write does not give the formatter's bytes");
                        }
                    }
                    if (!run(formatter + " dump " + quote(ours), &back)) {
                        faults.push_back("the formatter refused our file");
                    } else if (nlohmann::json::parse(back, nullptr, false) != expected) {
                        faults.push_back("the formatter read other values from our file: " + back);
                    }
                }
            }
        }
        if (faults.empty()) {
            ++passed;
            std::printf("ok    %-18s %s\n", name.c_str(),
                        otherLibrary     ? "read, tool agrees, rewritten in our library"
                        : mode == "read" ? "read both ways"
                                         : "identical bytes, read both ways, tool agrees");
        } else {
            ++failed;
            for (const std::string& f : faults) std::printf("FAIL  %-18s %s\n", name.c_str(), f.c_str());
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 && passed > 0 ? 0 : 1;
}

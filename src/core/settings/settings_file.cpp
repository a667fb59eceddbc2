/*
 * Reads and writes the settings file through the storage layer. Loading has three outcomes: a
 * missing file gives the defaults quietly, a good text gives its values, and anything else is
 * moved aside and logged while the defaults stay. Saving replaces the whole file in one atomic
 * write. Neither function keeps state between calls.
 */
#include "core/settings/settings_file.h"

#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/log/log.h"
#include "platform/storage/file_store.h"

namespace settings {
namespace {

constexpr std::size_t kMaxBytes = 64 * 1024;  // a settings file is a few hundred bytes

// Renames the damaged file to a name nothing else has; "" when it could not be moved.
std::string moveAside(const std::filesystem::path& file) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    // The stamp only resolves to one second, so files set aside within the same second get "-1",
    // "-2" and so on up to "-99" after it.
    for (int n = 0; n < 100; ++n) {
        std::string suffix = ".damaged-";
        suffix.append(stamp);
        if (n > 0) suffix.append("-").append(std::to_string(n));
        std::filesystem::path aside = file;
        aside += suffix;
        std::error_code ec;
        // A POSIX rename replaces an existing target, so the name must be found free first. A name
        // that cannot be checked is skipped as if taken.
        if (std::filesystem::exists(aside, ec) || ec) continue;
        std::filesystem::rename(file, aside, ec);
        // A failed rename ends the search; no further name is tried.
        return ec ? std::string() : aside.filename().string();
    }
    return {};
}

}  // namespace

LoadedSettings loadSettings(const std::string& folder) {
    LoadedSettings loaded;
    const std::filesystem::path file = std::filesystem::path(folder) / kFileName;
    qm::storage::PosixFileSystem fs;
    const qm::storage::ReadResult read = qm::storage::readWholeFile(fs, file.string(), kMaxBytes);
    if (read.status == qm::storage::ReadStatus::Missing) return loaded;
    std::string why;
    if (read.status == qm::storage::ReadStatus::Ok) {
        const std::string text(read.bytes.begin(), read.bytes.end());
        // When this fails, loaded.values has not been touched and still holds the defaults that
        // are returned below.
        if (fromJson(text, loaded.values, why)) return loaded;
    } else {
        why = qm::storage::describe(read);
    }
    loaded.damaged = true;
    // Must happen before the next save, which writes to this same path and would replace the
    // damaged text.
    loaded.keptAs = moveAside(file);
    qm::debuglog::write(std::string("settings: ") + kFileName + " could not be read (" + why +
                        "); the defaults apply" +
                        (loaded.keptAs.empty() ? ", and the file could not be moved aside"
                                               : ", the file is kept as " + loaded.keptAs));
    return loaded;
}

bool saveSettings(const std::string& folder, const GameSettings& values) {
    qm::storage::PosixFileSystem fs;
    const std::string text = toJson(values);
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    const qm::storage::WriteOutcome out =
        qm::storage::writeFileAtomically(fs, (std::filesystem::path(folder) / kFileName).string(), bytes);
    if (!out.ok()) qm::debuglog::write(std::string("settings: not saved: ") + qm::storage::describe(out));
    return out.ok();
}

}  // namespace settings

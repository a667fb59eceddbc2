// Times saving and loading a state with 120 levels: encoding and decoding alone, then the whole save and
// load through the crash-safe store in a temporary folder, with the disk flushes timed apart.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/save/save_codec.h"
#include "core/save/save_file.h"
#include "core/save/save_policy.h"
#include "platform/storage/file_system.h"

namespace {

using Clock = std::chrono::steady_clock;

// The real file system, its flushes skipped: the cost of a save apart from waiting for the disk.
class NoFlushFileSystem : public qm::storage::PosixFileSystem {
  public:
    int sync(int) override { return 0; }
    int syncFolder(int) override { return 0; }
};

struct Stats {
    double medianUs, p95Us;
};

template <class F>
Stats measure(int runs, F&& f) {
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        f();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us[us.size() * 95 / 100]};
}

std::vector<std::pair<std::string, double>> g_figures;  // printed as key: value lines at the end

void print(const char* what, Stats s, const std::string& key) {
    std::printf("%-58s median %8.1f us   p95 %8.1f us\n", what, s.medianUs, s.p95Us);
    g_figures.emplace_back(key + "_us_median", s.medianUs);
}

}  // namespace

int main() {
    SavedRecord record;
    record.spinTickets = 3;
    record.adCoins = 250;
    record.gamesPlayed = 42;
    for (int i = 0; i < 120; ++i)
        record.levels->push_back(SavedLevel{i / 30 + 1, i % 30 + 1, i < 60 ? i % 4 : -1});
    const std::vector<std::uint8_t> bytes = encodeSave(record);
    std::printf("state with 120 levels: %zu bytes\n", bytes.size());

    volatile std::size_t sink = 0;
    print("encode", measure(20000, [&] { sink = sink + encodeSave(record).size(); }), "encode");
    print("decode and make usable",
          measure(20000,
                  [&] {
                      SaveDecodeResult d = decodeSave(bytes);
                      makeUsable(d.record);
                      sink = sink + d.record.levels->size();
                  }),
          "decode");

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quillmoor-bench-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The same without the disk: a folder in memory, where the file calls cost only the system calls.
    const std::filesystem::path memory =
        std::filesystem::path("/dev/shm") / ("quillmoor-bench-save-" + std::to_string(::getpid()));
    for (const auto& [folder, where] : {std::pair{dir, "disk"}, std::pair{memory, "memory"}}) {
        std::error_code ec;
        if (!std::filesystem::create_directories(folder, ec) && !std::filesystem::is_directory(folder))
            continue;
        NoFlushFileSystem fast;
        SaveFile file(fast, folder.string());
        file.open();
        const std::string save = std::string("save, no flushes (encode, write, link, rename), ") + where;
        const std::string load = std::string("load (read, decode, make usable), ") + where;
        print(save.c_str(), measure(2000, [&] { file.save(record); }), std::string("save_") + where);
        print(load.c_str(),
              measure(2000,
                      [&] {
                          LoadedSave l = file.load();
                          makeUsable(l.record);
                          sink = sink + l.record.levels->size();
                      }),
              std::string("load_") + where);
    }
    std::filesystem::remove_all(memory);
    {
        qm::storage::PosixFileSystem real;
        SaveFile file(real, dir.string());
        file.open();
        const Stats durable = measure(200, [&] { file.save(record); });
        print("save with the disk flushes (file and folder), disk", durable, "durable_save_disk");
    }
    std::filesystem::remove_all(dir);
    std::printf("save_bytes: %zu\n", bytes.size());
    for (const auto& [key, value] : g_figures) std::printf("%s: %.1f\n", key.c_str(), value);
    return 0;
}

// The promotion tool.
//   quillmoor-promo video FILE|URL [--cache DIR]
//       prepares the clip through the game's video player and plays it to its end as fast as it decodes;
//       prints one JSON line with its container, codec, size, length and frame count, or why it was refused.
//       An https address is downloaded into DIR (default: a folder in the system's temporary folder).
// Exit status: 0 played to its end; 1 refused (the reason is in the line); 2 wrong usage.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/video/video_fetch.h"
#include "platform/video/video_playback.h"
#include "platform/video/video_report.h"

namespace {

int usage() {
    std::fputs("usage: quillmoor-promo video FILE|URL [--cache DIR]\n", stderr);
    return 2;
}

int video(const std::vector<std::string>& args) {
    if (args.empty()) return usage();
    const std::string& address = args[0];
    std::string cache;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--cache" && i + 1 < args.size())
            cache = args[++i];
        else
            return usage();
    }
    if (cache.empty()) {
        std::error_code ec;
        cache = (std::filesystem::temp_directory_path(ec) / "quillmoor-promo-video").string();
    }
    const qm::video::VideoReport report =
        qm::video::reportVideo(address, qm::video::defaultVideoFetcher(), cache);
    std::puts(qm::video::reportLine(report).c_str());
    qm::video::stopVideoWorkers(std::chrono::milliseconds(1000));
    return report.prepared && report.reason.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    if (args[0] == "video") return video({args.begin() + 1, args.end()});
    return usage();
}

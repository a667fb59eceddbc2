#pragma once
// quillmoor-promo video: what the game's video player makes of a clip, on one JSON line.
//
//   quillmoor-promo video FILE|URL [--cache DIR]
//
// Prepares the clip through the video player and plays it to its end as fast as it decodes; prints its
// container, codec, size, length and frame count, or why it was refused. An https address is downloaded into
// DIR (default: a folder in the system's temporary folder).
// Exit status: 0 played to its end; 1 refused (the reason is in the line); 2 wrong usage.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/video/video_fetch.h"
#include "platform/video/video_playback.h"
#include "platform/video/video_report.h"

namespace promotool {

inline int videoUsage() {
    std::fputs("usage: quillmoor-promo video FILE|URL [--cache DIR]\n", stderr);
    return 2;
}

// The arguments after "video".
inline int runVideo(int argc, char** argv) {
    if (argc < 1) return videoUsage();
    const std::string address = argv[0];
    std::string cache;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--cache" && i + 1 < argc)
            cache = argv[++i];
        else
            return videoUsage();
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

}  // namespace promotool

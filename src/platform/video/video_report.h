#pragma once
// What `quillmoor-promo video FILE|URL` prints: a clip prepared through the player and played to its end as
// fast as it decodes, described in one JSON line, or the reason it was refused.
#include <string>

#include "platform/video/video_fetch.h"
#include "platform/video/video_file.h"

namespace qm::video {

struct VideoReport {
    std::string address;
    bool prepared = false;
    std::string reason;  // when not prepared, or when it failed while playing
    VideoInfo info;
    long frames = 0;  // frames decoded from the first to the last
};

// Prepares and plays `address` (a local file or an https address, downloaded through `fetch` into
// `cacheFolder`), giving up after `limitSec` seconds.
VideoReport reportVideo(const std::string& address, VideoFetcher fetch, const std::string& cacheFolder,
                        double limitSec = 120);

// {"video":ADDRESS,"prepared":true,"container":"mp4","codec":"h264","width":W,"height":H,"durationSec":S,
// "frameRate":F,"frames":N} or {"video":ADDRESS,"prepared":false,"reason":REASON}.
std::string reportLine(const VideoReport& report);

}  // namespace qm::video

#pragma once
// The folder of downloaded clips. A clip is stored under a name made from a hash of its address (never from
// anything the server sent), written by the save recipe (a temporary beside it, flushed, renamed over the
// name), so the folder only ever holds whole downloads: a cut-off download, a refused one or a crash in the
// middle leave no file under a clip's name. A clip once stored is played from the folder on later prepares.
#include <atomic>
#include <string>

#include "platform/video/video_fetch.h"

namespace qm::video {

// The file name of an address's clip: 64 hex digits of its SHA-256 and ".video".
std::string videoCacheName(const std::string& address);

struct CachedVideo {
    bool ok = false;
    bool reused = false;  // already in the folder, nothing downloaded
    std::string path;     // the clip's file when ok
    std::string reason;   // why not
};

// The clip of `address` in `folder`: the stored one when there is one, else downloaded through `fetch`
// (capped at kMaxVideoBytes) and stored. Runs on a worker thread. After storing, the oldest clips beyond
// kMaxCachedVideos are removed, with any temporary left by an interrupted write.
CachedVideo cacheVideo(const std::string& address, const std::string& folder, const VideoFetcher& fetch,
                       const std::atomic<bool>& cancelled);

}  // namespace qm::video

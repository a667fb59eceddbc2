/*
 * Holds the program's default downloader and cache folder in one object, made on first use, whose
 * mutex guards both. The getters return copies, so a long download runs without the lock and a
 * later set does not disturb it.
 */
#include "platform/video/video_fetch.h"

#include <mutex>

namespace qm::video {
namespace {

struct Defaults {
    std::mutex m;
    VideoFetcher fetcher;
    std::string cacheFolder;
};

Defaults& defaults() {
    static Defaults d;
    return d;
}

}  // namespace

void setDefaultVideoFetcher(VideoFetcher fetcher) {
    std::lock_guard<std::mutex> l(defaults().m);
    defaults().fetcher = std::move(fetcher);
}

VideoFetcher defaultVideoFetcher() {
    std::lock_guard<std::mutex> l(defaults().m);
    return defaults().fetcher;
}

void setDefaultVideoCacheFolder(std::string folder) {
    std::lock_guard<std::mutex> l(defaults().m);
    defaults().cacheFolder = std::move(folder);
}

std::string defaultVideoCacheFolder() {
    std::lock_guard<std::mutex> l(defaults().m);
    return defaults().cacheFolder;
}

}  // namespace qm::video

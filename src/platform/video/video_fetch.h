#pragma once
// How the video player downloads a clip: one function, "the bytes at this https address, at most this many",
// that the program plugs in (the game's HTTPS client; a local stand-in in tests). The player calls it on its
// own worker thread, never on the main thread, and keeps what it returns only after checking it again.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qm::video {

struct VideoDownload {
    enum class Status : std::uint8_t {
        Ok,         // `bytes` is the whole body
        Failed,     // network failure, refused address, HTTP status other than 200... (`reason` says which)
        TooLarge,   // the body passed the cap (the downloader stopped there)
        Cancelled,  // `cancelled` was seen
    };
    Status status = Status::Failed;
    std::vector<std::uint8_t> bytes;
    std::string reason;  // a short reason code for the log, never the body
};

// Fetches `address` (always an https address) with a GET and returns its body, stopping with TooLarge as soon
// as more than `maxBytes` arrive. Runs on a worker thread; must return soon (within about a second) after
// `cancelled` becomes true, since a player that stops or a quitting game no longer wants the bytes.
using VideoFetcher = std::function<VideoDownload(const std::string& address, std::size_t maxBytes,
                                                 const std::atomic<bool>& cancelled)>;

// The downloader players use unless they are given one of their own. Until one is set, a remote address
// fails to prepare ("no downloader"). Set it at start-up, on the main thread, before any player prepares.
void setDefaultVideoFetcher(VideoFetcher fetcher);
VideoFetcher defaultVideoFetcher();

// Where downloaded clips are kept: a folder of the app's own (made when first needed). Until one is set,
// a remote address fails to prepare ("no cache folder"). Same rules as above.
void setDefaultVideoCacheFolder(std::string folder);
std::string defaultVideoCacheFolder();

}  // namespace qm::video

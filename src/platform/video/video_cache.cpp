#include "platform/video/video_cache.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <span>
#include <system_error>
#include <vector>

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/sha.h>
}

#include "platform/storage/file_store.h"
#include "platform/storage/file_system.h"
#include "platform/video/video_limits.h"

namespace qm::video {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSuffix = ".video";
constexpr std::string_view kTempSuffix = ".video.tmp";

bool endsWith(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// One writer at a time in this process: the recipe's temporary has a fixed name, and two players may fetch
// the same address at once.
std::mutex& writeLock() {
    static std::mutex m;
    return m;
}

void prune(const fs::path& folder, const fs::path& keep) {
    std::error_code ec;
    struct Entry {
        fs::path path;
        fs::file_time_type written;
    };
    std::vector<Entry> clips;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        std::error_code ec2;
        if (!e.is_regular_file(ec2)) continue;
        if (endsWith(name, kTempSuffix)) {
            fs::remove(e.path(), ec2);  // left by a write that never finished (we hold the only writer)
        } else if (endsWith(name, kSuffix) && e.path() != keep) {
            clips.push_back({e.path(), e.last_write_time(ec2)});
        }
    }
    const std::size_t allowed = kMaxCachedVideos - 1;  // and the one just stored
    if (clips.size() <= allowed) return;
    std::sort(clips.begin(), clips.end(),
              [](const Entry& a, const Entry& b) { return a.written < b.written; });
    for (std::size_t i = 0; i + allowed < clips.size(); ++i) fs::remove(clips[i].path, ec);
}

CachedVideo fail(std::string reason) {
    CachedVideo c;
    c.reason = std::move(reason);
    return c;
}

}  // namespace

std::string videoCacheName(const std::string& address) {
    std::uint8_t digest[32];
    AVSHA* sha = av_sha_alloc();
    av_sha_init(sha, 256);
    av_sha_update(sha, reinterpret_cast<const std::uint8_t*>(address.data()), address.size());
    av_sha_final(sha, digest);
    av_free(sha);
    static const char* hex = "0123456789abcdef";
    std::string name;
    name.reserve(64 + kSuffix.size());
    for (std::uint8_t b : digest) {
        name += hex[b >> 4];
        name += hex[b & 15];
    }
    name += kSuffix;
    return name;
}

CachedVideo cacheVideo(const std::string& address, const std::string& folder, const VideoFetcher& fetch,
                       const std::atomic<bool>& cancelled) {
    if (folder.empty()) return fail("no cache folder");
    const fs::path dir(folder);
    const fs::path file = dir / videoCacheName(address);
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) {
        const auto size = fs::file_size(file, ec);
        if (!ec && size > 0 && size <= kMaxVideoBytes) {
            CachedVideo c;
            c.ok = c.reused = true;
            c.path = file.string();
            return c;
        }
    }
    if (!fetch) return fail("no downloader");
    VideoDownload got = fetch(address, kMaxVideoBytes, cancelled);
    if (cancelled.load()) return fail("stopped");
    switch (got.status) {
        case VideoDownload::Status::Ok:
            break;
        case VideoDownload::Status::TooLarge:
            return fail("download larger than 20 MiB");
        case VideoDownload::Status::Cancelled:
            return fail("stopped");
        case VideoDownload::Status::Failed:
            return fail("download failed" + (got.reason.empty() ? std::string() : " (" + got.reason + ")"));
    }
    // The downloader's word is not enough: the cap holds here too.
    if (got.bytes.size() > kMaxVideoBytes) return fail("download larger than 20 MiB");
    if (got.bytes.empty()) return fail("download empty");

    std::lock_guard<std::mutex> lock(writeLock());
    fs::create_directories(dir, ec);
    if (ec) return fail("cache folder cannot be made");
    storage::PosixFileSystem posix;
    const storage::WriteOutcome out =
        storage::writeFileAtomically(posix, file.string(), std::span<const std::uint8_t>(got.bytes));
    if (!out.ok()) return fail("cache write " + storage::describe(out));
    prune(dir, file);
    CachedVideo c;
    c.ok = true;
    c.path = file.string();
    return c;
}

}  // namespace qm::video

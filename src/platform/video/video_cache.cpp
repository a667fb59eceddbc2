/*
 * Finds a clip in the cache folder by a hash of its address, or downloads and stores it.
 * cacheVideo looks for a usable file first, then calls the downloader, checks what came back, and
 * takes the process-wide write lock only to write and prune. Pruning relies on that lock, because
 * it deletes temporaries that another writer could still be using.
 */
#include "platform/video/video_cache.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <span>
#include <system_error>
#include <vector>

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

// Must run with writeLock held. `keep` is the clip just stored: it is left out of the list, so it
// cannot be removed even if its file time is older than the others'.
void prune(const fs::path& folder, const fs::path& keep) {
    std::error_code ec;
    struct Entry {
        fs::path path;
        fs::file_time_type written;
    };
    std::vector<Entry> clips;
    // A folder that cannot be opened gives an empty walk, and nothing is removed.
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        std::error_code ec2;
        if (!e.is_regular_file(ec2)) continue;
        // A name ending in ".video.tmp" does not end in ".video", so a temporary is not counted as
        // a clip.
        if (endsWith(name, kTempSuffix)) {
            fs::remove(e.path(), ec2);  // left by a write that never finished (we hold the only writer)
        } else if (endsWith(name, kSuffix) && e.path() != keep) {
            clips.push_back({e.path(), e.last_write_time(ec2)});
        }
    }
    const std::size_t allowed = kMaxCachedVideos - 1;  // and the one just stored
    if (clips.size() <= allowed) return;
    // The order is that of writing, not of playing: reusing a clip does not touch its file time.
    std::sort(clips.begin(), clips.end(),
              [](const Entry& a, const Entry& b) { return a.written < b.written; });
    // With a limit of 5, `allowed` is 4; 6 other clips then lose the two oldest (i = 0 and 1),
    // which leaves 4 and the new one. A clip that cannot be removed is passed over.
    for (std::size_t i = 0; i + allowed < clips.size(); ++i) fs::remove(clips[i].path, ec);
}

// SHA-256 (FIPS 180-4), here rather than FFmpeg's so that naming a clip never loads FFmpeg.
std::array<std::uint8_t, 32> sha256(std::string_view text) {
    static constexpr std::uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // The message, a 1 bit, zeros to 56 bytes past a block boundary, and its length in bits (big-endian).
    std::vector<std::uint8_t> m(text.begin(), text.end());
    // Taken before the padding is added, since the length field counts the text alone.
    const std::uint64_t bits = static_cast<std::uint64_t>(text.size()) * 8;
    m.push_back(0x80);
    while (m.size() % 64 != 56) m.push_back(0);
    // The eight length bytes complete the last block. A 3-byte text is padded to 56 bytes and ends
    // at 64; a 56-byte text has no room left for the length, is padded to 120 and ends at 128.
    for (int i = 7; i >= 0; --i) m.push_back(static_cast<std::uint8_t>(bits >> (i * 8)));
    // The calls below use n from 2 to 25, so neither shift reaches 32, which would be undefined.
    auto rotr = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    for (std::size_t block = 0; block < m.size(); block += 64) {
        std::uint32_t w[64];
        // Words are put together byte by byte, so the digest does not depend on the machine's byte
        // order.
        for (int i = 0; i < 16; ++i)
            w[i] = std::uint32_t{m[block + i * 4]} << 24 | std::uint32_t{m[block + i * 4 + 1]} << 16 |
                   std::uint32_t{m[block + i * 4 + 2]} << 8 | std::uint32_t{m[block + i * 4 + 3]};
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t t1 =
                hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        // Each block's result is added to the running state, which the next block starts from.
        h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += hh;
    }
    std::array<std::uint8_t, 32> digest;
    // Writes each word's high byte first: byte 5 is h[1] >> 16.
    for (int i = 0; i < 32; ++i) digest[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

CachedVideo fail(std::string reason) {
    CachedVideo c;
    c.reason = std::move(reason);
    return c;
}

}  // namespace

// The high half of each byte comes first, so 0x3a becomes "3a". The name depends on the address
// text alone: two spellings of one address give two clips.
std::string videoCacheName(const std::string& address) {
    const std::array<std::uint8_t, 32> digest = sha256(address);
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
    // An empty folder would make the path relative to the working directory.
    if (folder.empty()) return fail("no cache folder");
    const fs::path dir(folder);
    const fs::path file = dir / videoCacheName(address);
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) {
        const auto size = fs::file_size(file, ec);
        // An empty or oversized file is not reused; the download below replaces it.
        if (!ec && size > 0 && size <= kMaxVideoBytes) {
            CachedVideo c;
            c.ok = c.reused = true;
            c.path = file.string();
            return c;
        }
    }
    // Tested after the lookup, so a stored clip can be used with no downloader set.
    if (!fetch) return fail("no downloader");
    // Runs outside the write lock, so a slow download does not hold up other writers. Two callers
    // may therefore both fetch one address; the later write replaces the earlier file.
    VideoDownload got = fetch(address, kMaxVideoBytes, cancelled);
    // Looked at whatever the downloader reported: bytes that arrived whole are dropped once the
    // caller has stopped.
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
    // A folder that already exists is not an error and leaves `ec` clear.
    fs::create_directories(dir, ec);
    if (ec) return fail("cache folder cannot be made");
    storage::PosixFileSystem posix;
    const storage::WriteOutcome out =
        storage::writeFileAtomically(posix, file.string(), std::span<const std::uint8_t>(got.bytes));
    if (!out.ok()) return fail("cache write " + storage::describe(out));
    // Comes after the write, so a failed store costs no older clip.
    prune(dir, file);
    CachedVideo c;
    c.ok = true;
    c.path = file.string();
    return c;
}

}  // namespace qm::video

// Downloaded clips: the downloader (here a local stand-in for the HTTPS client) is called off the main thread
// with the 20 MiB cap; the clip is stored under the SHA-256 of its address by the save recipe and played
// from there, once downloaded; a refused, cut or oversized download leaves no file; stopping ends a
// download in progress; the folder keeps a bounded number of clips.
#include "platform/video/video_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "platform/log/log.h"
#include "platform/video/video_fetch.h"
#include "platform/video/video_limits.h"
#include "platform/video/video_playback.h"
#include "support/engine_fixture.h"
#include "support/video_clips.h"

namespace {

namespace fs = std::filesystem;
using qm::video::VideoDownload;
using qm::video::VideoPlayback;
using State = VideoPlayback::State;

// A folder that can't be opened gives an empty set instead of an exception, so the "no file"
// checks also hold when the cache folder was never created. The ordered set makes comparisons
// independent of directory order.
std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) names.insert(e.path().filename());
    return names;
}

// A stand-in for the HTTPS client: serves fixed bytes (or a fixed failure) and records its calls.
struct StandIn {
    VideoDownload answer;
    // The worker thread writes these counters while the test thread may read them, hence the
    // atomics.
    std::atomic<int> calls{0};
    // Starts true and can only fall, so with no calls it proves nothing; read it together with
    // `calls`.
    std::atomic<bool> offMainThread{true};
    std::atomic<std::size_t> capAsked{0};
    std::thread::id mainThread = std::this_thread::get_id();

    qm::video::VideoFetcher fetcher() {
        return [this](const std::string&, std::size_t maxBytes, const std::atomic<bool>&) {
            ++calls;
            capAsked = maxBytes;
            if (std::this_thread::get_id() == mainThread) offMainThread = false;
            return answer;
        };
    }
};

// Reports success whatever the bytes are, which lets a test pass off empty, cut or oversized data
// as a good download.
VideoDownload ok(std::vector<std::uint8_t> bytes) {
    VideoDownload d;
    d.status = VideoDownload::Status::Ok;
    d.bytes = std::move(bytes);
    return d;
}

class VideoCache : public ::testing::Test {
  protected:
    VideoCache() { qm::debuglog::startCapture(); }
    ~VideoCache() override { qm::debuglog::stopCapture(); }

    // Prepares `address` through `fetch` into the cache folder; the player's end state.
    State prepare(VideoPlayback& p, const std::string& address, qm::video::VideoFetcher fetch) {
        p.setFetcher(std::move(fetch));
        p.setCacheFolder(cache);
        p.setUrl(address);
        p.Prepare();
        // Any state but Preparing ends the wait, so failures come back too. This is EXPECT because
        // ASSERT can't be used in a function that returns a value; after a timeout the caller sees
        // Preparing and fails its own check.
        EXPECT_TRUE(qmtest::pumpUntil(p, 0, [&] { return p.state() != State::Preparing; }));
        return p.state();
    }

    // Must stay declared before `cache`, whose initialiser reads it.
    qmtest::TempFolder folder;
    std::string cache = folder.str() + "/video-cache";
};

TEST(VideoCacheName, IsTheSha256OfTheAddressInHex) {
    EXPECT_EQ(qm::video::videoCacheName("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad.video");
    EXPECT_NE(qm::video::videoCacheName("https://cdn.example/a.mp4"),
              qm::video::videoCacheName("https://cdn.example/b.mp4"));
    // Lengths on each side of the padding's block boundaries, and several blocks.
    const struct {
        // Padding adds at least 9 bytes (a marker and an 8-byte length) and fills up to 64. So 55
        // bytes still fit one block (55 + 9 = 64), 56 need two, 119 exactly fill two (128), and
        // 1000 take sixteen.
        std::size_t length;
        const char* digest;
    } runsOfA[] = {
        {0, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {55, "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {56, "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {63, "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {64, "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {65, "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {119, "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {1000, "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    for (const auto& c : runsOfA)
        EXPECT_EQ(qm::video::videoCacheName(std::string(c.length, 'a')), std::string(c.digest) + ".video")
            << c.length << " bytes";
}

TEST_F(VideoCache, DownloadsOnceStoresTheWholeClipAndPlaysItFromTheFolder) {
    const std::vector<std::uint8_t> clip = qmtest::readBytes(qmtest::h264Clip());
    StandIn server;
    server.answer = ok(clip);
    const std::string address = "https://cdn.example/promo/clip.mp4";

    VideoPlayback first;
    ASSERT_EQ(prepare(first, address, server.fetcher()), State::Prepared) << first.failureReason();
    EXPECT_EQ(server.calls, 1);
    EXPECT_TRUE(server.offMainThread);
    EXPECT_EQ(server.capAsked, qm::video::kMaxVideoBytes);
    // One file, named by the address's hash, holding exactly the download; no temporary left.
    const std::string name = qm::video::videoCacheName(address);
    // Comparing the whole set catches a missing clip and an extra file alike.
    EXPECT_EQ(filesIn(cache), std::set<std::string>{name});
    EXPECT_EQ(qmtest::readBytes(cache + "/" + name), clip);
    ASSERT_TRUE(qm::video::playToEnd(first, 30));
    EXPECT_EQ(first.framesDelivered(), qmtest::kH264Frames);

    // Another player of the same address plays the stored clip without downloading.
    VideoPlayback second;
    ASSERT_EQ(prepare(second, address, server.fetcher()), State::Prepared);
    EXPECT_EQ(server.calls, 1);
    // Another address is another file.
    VideoPlayback third;
    // The query is part of the hashed address, so the same bytes are fetched and stored a second
    // time under another name.
    ASSERT_EQ(prepare(third, address + "?v=2", server.fetcher()), State::Prepared);
    EXPECT_EQ(server.calls, 2);
    EXPECT_EQ(filesIn(cache).size(), 2u);
}

TEST_F(VideoCache, RefusedDownloadsLeaveNoFile) {
    const std::vector<std::uint8_t> clip = qmtest::readBytes(qmtest::h264Clip());
    std::vector<std::uint8_t> oversized = clip;
    // One byte past the cap, with a valid clip in front, so only the size can be the ground for
    // refusal.
    oversized.resize(qm::video::kMaxVideoBytes + 1, 0);
    std::vector<std::uint8_t> cut(clip.begin(), clip.begin() + clip.size() / 2);
    VideoDownload tooLarge;
    tooLarge.status = VideoDownload::Status::TooLarge;
    VideoDownload notFound;
    // The status keeps its default value, which the expected reason below shows is handled as a
    // failure.
    notFound.reason = "http 404";
    struct Case {
        const char* label;
        VideoDownload answer;
        const char* reason;
    };
    // The first two cases end in the same reason by different routes: one from the size of the
    // bytes received, the other from the downloader's status.
    const Case cases[] = {
        {"body over the cap, though the downloader said ok", ok(oversized), "download larger than 20 MiB"},
        {"the downloader stopped at the cap", tooLarge, "download larger than 20 MiB"},
        {"network or status failure", notFound, "download failed (http 404)"},
        {"empty body", ok({}), "download empty"},
        {"cut-off clip", ok(cut), "file cut short"},
        {"not a clip", ok({'<', 'h', 't', 'm', 'l', '>'}), "not an MP4 or WebM file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StandIn server;
        server.answer = c.answer;
        VideoPlayback p;
        // The captured log grows from case to case, so the count before is kept to show that each
        // failure adds exactly one line.
        const std::size_t logged = qm::debuglog::captured().size();
        EXPECT_EQ(prepare(p, "https://cdn.example/clip.mp4", server.fetcher()), State::Failed);
        EXPECT_EQ(p.failureReason(), c.reason);
        ASSERT_EQ(qm::debuglog::captured().size(), logged + 1);
        EXPECT_EQ(qm::debuglog::captured().back(), std::string("video: not prepared (") + c.reason + ")");
        // The streamed name is evaluated only when the check fails, that is when the set has a
        // first element.
        EXPECT_TRUE(filesIn(cache).empty()) << *filesIn(cache).begin();
    }
}

TEST_F(VideoCache, StoppingEndsADownloadInProgressWithinASecond) {
    std::atomic<bool> started{false};
    // Runs until the player raises the cancel flag, so it can't finish by itself. It holds
    // `started` by reference, which therefore has to outlive the worker.
    auto slow = [&](const std::string&, std::size_t, const std::atomic<bool>& cancelled) {
        started = true;
        while (!cancelled) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        VideoDownload d;
        d.status = VideoDownload::Status::Cancelled;
        return d;
    };
    VideoPlayback p;
    p.setFetcher(slow);
    p.setCacheFolder(cache);
    p.setUrl("https://cdn.example/slow.mp4");
    p.Play();
    // Without this wait, Stop could come before the download had begun and the test would not
    // exercise cancelling.
    ASSERT_TRUE(qmtest::pumpUntil(p, 0, [&] { return started.load(); }));
    EXPECT_EQ(p.state(), State::Preparing);  // the main thread never waits for it
    const auto stopped = std::chrono::steady_clock::now();
    p.Stop();
    // The loop gives up after 2 s, longer than the 1 s allowed below, so a slow end is measured
    // and a stuck worker fails the test instead of hanging it.
    while (qm::video::runningVideoWorkers() > 0 &&
           std::chrono::steady_clock::now() - stopped < std::chrono::seconds(2))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(qm::video::runningVideoWorkers(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(1));
    EXPECT_TRUE(filesIn(cache).empty());
    EXPECT_TRUE(qm::debuglog::captured().empty());  // a stop is no failure
}

TEST_F(VideoCache, WithoutADownloaderOrFolderARemoteClipFailsToPrepare) {
    VideoPlayback p;
    // The folder is set here and only the fetcher is missing; the second player below has the
    // reverse.
    EXPECT_EQ(prepare(p, "https://cdn.example/a.mp4", nullptr), State::Failed);
    EXPECT_EQ(p.failureReason(), "no downloader");
    StandIn server;
    server.answer = ok(qmtest::readBytes(qmtest::h264Clip()));
    VideoPlayback q;
    // Set up by hand because `prepare` would also set the cache folder.
    q.setFetcher(server.fetcher());
    q.setUrl("https://cdn.example/a.mp4");
    q.Prepare();
    ASSERT_TRUE(qmtest::pumpUntil(q, 0, [&] { return q.state() != State::Preparing; }));
    EXPECT_EQ(q.failureReason(), "no cache folder");
    // The missing folder is noticed before any download is made.
    EXPECT_EQ(server.calls, 0);
}

TEST_F(VideoCache, StoringDropsLeftoverTemporariesAndTheOldestClipsBeyondTheLimit) {
    fs::create_directories(cache);
    // A day back, so the clip stored by this test is newer than the prepared ones.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    std::vector<std::string> olds;
    // Two over the limit; the new clip makes it three over, which is why exactly three old ones
    // must go.
    for (int i = 0; i < qm::video::kMaxCachedVideos + 2; ++i) {
        const std::string name = qm::video::videoCacheName("https://cdn.example/old" + std::to_string(i));
        qmtest::writeBytes(cache + "/" + name, {1, 2, 3});
        // Steps of a minute give each file its own age, so the order of removal doesn't hang on
        // how fast the loop writes or how finely the file system keeps times.
        fs::last_write_time(cache + "/" + name, old + std::chrono::minutes(i));  // old0 is the oldest
        olds.push_back(name);
    }
    const std::string address = "https://cdn.example/new.mp4";
    // Named after the address about to be stored, so the leftover sits where a temporary of this
    // same clip would.
    const std::string leftover = qm::video::videoCacheName(address) + ".tmp";
    qmtest::writeBytes(cache + "/" + leftover, {9, 9});  // from a write a crash cut short

    StandIn server;
    // A VP8 clip under an address ending in .mp4: it must still prepare, so the ending of the
    // address doesn't decide the format.
    server.answer = ok(qmtest::readBytes(qmtest::vp8Clip()));
    VideoPlayback p;
    ASSERT_EQ(prepare(p, address, server.fetcher()), State::Prepared) << p.failureReason();
    const std::set<std::string> left = filesIn(cache);
    // An exact count: removing too many clips fails as well as removing too few.
    EXPECT_EQ(left.size(), static_cast<std::size_t>(qm::video::kMaxCachedVideos));
    EXPECT_TRUE(left.count(qm::video::videoCacheName(address)));
    EXPECT_FALSE(left.count(leftover));
    // The three oldest went; the newest of the old ones stayed.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(left.count(olds[i])) << i;
    EXPECT_TRUE(left.count(olds.back()));
}

}  // namespace

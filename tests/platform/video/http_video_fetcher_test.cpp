// The video player's HTTPS downloader against the loopback server: a clip is fetched on the player's worker
// and plays; hosts off the list, other ports, error statuses, redirects and over-long bodies are refused;
// a player that stops while its download hangs lets go quickly.
#include "platform/video/http_video_fetcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/video/video_limits.h"
#include "support/engine_fixture.h"
#include "support/loopback_server.h"
#include "support/video_clips.h"

namespace {

using qm::video::VideoDownload;
using Status = VideoDownload::Status;

// The server on its ephemeral port, reached as https://localhost/ (the default port the address check
// insists on), and "localhost" the only video host.
struct Fixture {
    explicit Fixture(const std::string& served) : server(served) {}
    // Starts from the player's own HTTP options and changes what the loopback server needs: its CA
    // file, short time limits and the connection target. The low-speed limit gives up on a
    // transfer that stays under 256 bytes a second for 3 seconds.
    qm::video::VideoFetcher fetcher(int port) const {
        qm::HttpGetOptions options = qm::video::videoHttpOptions();
        options.caFile = server.caFile;
        options.limits.connectTimeoutMs = 3000;
        options.limits.lowSpeedBytesPerSec = 256;
        options.limits.lowSpeedTimeSec = 3;
        options.connectTo = {"localhost:443:127.0.0.1:" + std::to_string(port)};
        return qm::video::httpVideoFetcher({{"localhost"}, false}, options);
    }
    qmtest::LoopbackServer server;
};

TEST(HttpVideoFetcher, FetchedClipPlaysThroughThePlayer) {
    const std::string clip = qmtest::h264Clip();
    ASSERT_FALSE(clip.empty());
    Fixture f(clip);
    ASSERT_TRUE(f.server.ok()) << f.server.error();
    qmtest::TempFolder cache;

    const std::atomic<bool> never{false};
    // The path ends in .json, but the body is the clip file the fixture was given. Fetching it
    // directly first separates a download fault from a playback fault.
    const VideoDownload direct = f.fetcher(f.server.httpsPort)("https://localhost/CrossPromotionGames.json",
                                                               qm::video::kMaxVideoBytes, never);
    ASSERT_EQ(direct.status, Status::Ok) << direct.reason;
    EXPECT_EQ(direct.bytes, qmtest::readBytes(clip));

    qm::video::VideoPlayback playback;
    playback.setFetcher(f.fetcher(f.server.httpsPort));
    // A fresh folder, so the player can't find the clip left there by an earlier run.
    playback.setCacheFolder(cache.str());
    playback.setUrl("https://localhost/CrossPromotionGames.json");
    ASSERT_TRUE(qm::video::playToEnd(playback, 30)) << playback.failureReason();
    EXPECT_EQ(playback.framesDelivered(), qmtest::kH264Frames);
}

TEST(HttpVideoFetcher, RefusesWhatIsNotAClipFromAListedHost) {
    Fixture f(std::string(QM_TEST_DIR) + "/services/data/server_catalogue.json");
    ASSERT_TRUE(f.server.ok()) << f.server.error();
    const auto fetch = f.fetcher(f.server.httpsPort);
    const std::atomic<bool> never{false};
    struct Row {
        const char* address;
        // The largest body accepted, in bytes; 1 << 20 is 1,048,576.
        std::size_t cap;
        Status status;
        const char* reason;
    };
    // The first three rows fail on the address: the host is not "localhost", the port is not the
    // default, the scheme is not https. The redirect is reported as its own status 302 and not
    // followed. A chunked body declares no total length, so huge-chunked can be refused only by
    // counting what arrives, unlike huge-length. The last row asks for 2000 against a cap of 1000.
    const Row rows[] = {
        {"https://videos.example.org/clip.mp4", 1 << 20, Status::Failed, "address (host)"},
        {"https://localhost:8443/clip.mp4", 1 << 20, Status::Failed, "address (port)"},
        {"http://localhost/clip.mp4", 1 << 20, Status::Failed, "address (scheme)"},
        {"https://localhost/status-500", 1 << 20, Status::Failed, "status 500"},
        {"https://localhost/redirect", 1 << 20, Status::Failed, "status 302"},
        {"https://localhost/huge-length", 1 << 20, Status::TooLarge, "too large"},
        {"https://localhost/huge-chunked", 1 << 20, Status::TooLarge, "too large"},
        {"https://localhost/bytes?n=2000", 1000, Status::TooLarge, "too large"},
    };
    for (const Row& row : rows) {
        const VideoDownload d = fetch(row.address, row.cap, never);
        EXPECT_EQ(d.status, row.status) << row.address << ": " << d.reason;
        EXPECT_EQ(d.reason, row.reason) << row.address;
        // A refused download hands back no bytes, even where part of a body had already arrived
        // before the cap was passed.
        EXPECT_TRUE(d.bytes.empty()) << row.address;
    }
    // A wrong CA is a network failure, not a body.
    qm::HttpGetOptions strangers = qm::video::videoHttpOptions();
    // The connection must still reach the loopback server, so that what fails is the certificate
    // check; caFile is deliberately left as videoHttpOptions gives it.
    strangers.connectTo = {"localhost:443:127.0.0.1:" + std::to_string(f.server.httpsPort)};
    const VideoDownload untrusted = qm::video::httpVideoFetcher({{"localhost"}, false}, strangers)(
        "https://localhost/CrossPromotionGames.json", 1 << 20, never);
    EXPECT_EQ(untrusted.status, Status::Failed);
    // Just the start is compared, since the curl error code that follows can differ between
    // builds.
    EXPECT_EQ(untrusted.reason.rfind("network (curl ", 0), 0u) << untrusted.reason;
}

TEST(HttpVideoFetcher, CancelEndsAHangingDownloadAtOnce) {
    Fixture f(std::string(QM_TEST_DIR) + "/services/data/server_catalogue.json");
    ASSERT_TRUE(f.server.ok()) << f.server.error();
    const auto fetch = f.fetcher(f.server.httpsPort);
    // Written here while the worker reads it, hence atomic. The plain result below needs no such
    // care because it is read after join.
    std::atomic<bool> cancelled{false};
    VideoDownload result;
    const auto begin = std::chrono::steady_clock::now();
    std::thread worker([&] { result = fetch("https://localhost/hang", 1 << 20, cancelled); });
    // Gives the request time to get under way, so the cancel meets a hanging transfer and not one
    // that has yet to start.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    cancelled = true;
    worker.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_EQ(result.status, Status::Cancelled);
    // The clock includes the 500 ms sleep, which leaves about one second for the cancel to take
    // effect. The bound is also below the fixture's 3 second low-speed limit, so that limit can't
    // be what ended the download.
    EXPECT_LT(seconds, 1.5);
}

}  // namespace

// What `quillmoor-promo video` prints: a clip's description and frame count as one JSON line, or the
// reason it was refused, for a local file and for an https address through a downloader.
#include "platform/video/video_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "support/engine_fixture.h"
#include "support/video_clips.h"

namespace {

TEST(VideoReport, DescribesAPlayableClipWithItsFrameCount) {
    // A local clip needs neither a downloader nor a download folder, so both are left empty.
    const qm::video::VideoReport r = qm::video::reportVideo(qmtest::vp8Clip(), nullptr, "");
    ASSERT_TRUE(r.prepared) << r.reason;
    EXPECT_TRUE(r.reason.empty());
    EXPECT_EQ(r.frames, qmtest::kVp8Frames);
    const nlohmann::json j = nlohmann::json::parse(qm::video::reportLine(r));
    EXPECT_EQ(j["video"], qmtest::vp8Clip());
    EXPECT_EQ(j["prepared"], true);
    // WebM is a subset of Matroska, and the container is reported under the wider name.
    EXPECT_EQ(j["container"], "matroska");
    EXPECT_EQ(j["codec"], "vp8");
    EXPECT_EQ(j["width"], 160);
    EXPECT_EQ(j["height"], 120);
    EXPECT_NEAR(j["durationSec"].get<double>(), 1.0, 0.05);
    EXPECT_EQ(j["frames"], qmtest::kVp8Frames);
    EXPECT_FALSE(j.contains("reason"));
}

TEST(VideoReport, SaysWhyAClipWasRefused) {
    qmtest::TempFolder folder;
    const std::string junk = folder.str() + "/list.m3u8";
    qmtest::writeBytes(junk, {'#', 'E', 'X', 'T', 'M', '3', 'U', '\n'});
    struct Case {
        std::string address;
        const char* reason;
    };
    // With no downloader given, even a well-formed https address is refused, with a reason
    // different from that of a forbidden one.
    const Case cases[] = {
        {junk, "not an MP4 or WebM file"},
        {"http://cdn.example/a.mp4", "address not allowed"},
        {"https://cdn.example/a.mp4", "no downloader"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const qm::video::VideoReport r = qm::video::reportVideo(c.address, nullptr, folder.str());
        EXPECT_FALSE(r.prepared);
        const nlohmann::json j = nlohmann::json::parse(qm::video::reportLine(r));
        EXPECT_EQ(j["prepared"], false);
        EXPECT_EQ(j["reason"], c.reason);
        EXPECT_FALSE(j.contains("frames"));
    }
}

TEST(VideoReport, AnHttpsAddressIsDownloadedThroughTheGivenDownloader) {
    qmtest::TempFolder folder;
    const std::vector<std::uint8_t> clip = qmtest::readBytes(qmtest::mpeg4Clip());
    // Ignores its arguments and hands back the clip's bytes as a finished download. The clip is
    // held by reference, so it must outlive the report call.
    auto fetch = [&](const std::string&, std::size_t, const std::atomic<bool>&) {
        qm::video::VideoDownload d;
        d.status = qm::video::VideoDownload::Status::Ok;
        d.bytes = clip;
        return d;
    };
    const qm::video::VideoReport r = qm::video::reportVideo("https://cdn.example/c.mp4", fetch, folder.str());
    ASSERT_TRUE(r.prepared) << r.reason;
    // The full frame count shows that the downloaded bytes reached the decoder complete.
    EXPECT_EQ(r.frames, qmtest::kMpeg4Frames);
    EXPECT_EQ(r.info.codec, "mpeg4");
}

// The tool itself: one line on standard output and its exit status.
TEST(VideoReport, TheToolPrintsTheLineAndExitsByTheVerdict) {
    struct Case {
        std::string args;
        int status;
        std::string start;
    };
    // Status 0 is a prepared clip, 1 a refused one and 2 a wrong command line. The expected starts
    // are raw text, so here the order of the keys counts too: video, prepared, then reason.
    const Case cases[] = {
        {"video " + qmtest::mpeg4Clip(), 0, "{\"video\":\"" + qmtest::mpeg4Clip() + "\",\"prepared\":true"},
        {"video http://cdn.example/a.mp4", 1,
         "{\"video\":\"http://cdn.example/a.mp4\",\"prepared\":false,\"reason\":\"address not allowed\"}"},
        {"", 2, ""},
        {"video", 2, ""},
        {"video a.mp4 --bogus", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The tool's messages on standard error are dropped, and the pipe carries standard output
        // alone.
        const std::string command = std::string(QM_PROMO_TOOL) + " " + c.args + " 2>/dev/null";
        FILE* out = popen(command.c_str(), "r");
        ASSERT_TRUE(out);
        std::string text;
        char buf[512];
        while (std::fgets(buf, sizeof buf, out)) text += buf;
        // pclose waits for the tool and returns a wait status, not the exit code, so it must be
        // unpacked; a tool killed by a signal fails the WIFEXITED check.
        const int status = pclose(out);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        EXPECT_EQ(text.rfind(c.start, 0), 0u) << text;
        if (c.status == 0) {
            // Parsing the whole output also proves that nothing but one JSON value was printed, as
            // trailing text would make it throw.
            const nlohmann::json j = nlohmann::json::parse(text);
            EXPECT_EQ(j["frames"], qmtest::kMpeg4Frames);
        }
    }
}

}  // namespace

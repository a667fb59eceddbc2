// What the video player refuses, each as a failure with its reason, logged once, and never a crash: cut-off
// files, files that are no MP4 or WebM (pictures, playlists, junk), clips too long or too large, a codec
// off the list, files too big; and addresses that are neither https nor an allowed local file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/image/image.h"
#include "platform/log/log.h"
#include "platform/video/video_encoder.h"
#include "platform/video/video_file.h"
#include "platform/video/video_limits.h"
#include "platform/video/video_playback.h"
#include "support/engine_fixture.h"
#include "support/video_clips.h"

namespace {

using qm::video::VideoPlayback;
using State = VideoPlayback::State;

// Writes broken, oversized or disguised clips into a temporary folder, plays each through a fresh
// player and compares the failure reason and the captured log with a table. The small helpers make
// the bytes or whole clips, and refusalOf carries a path from setUrl through Prepare to the final
// state. The fixture captures the log while a test runs, so a table loop can count the lines one
// refusal adds. Further tests hold the other side of the limits, where clips just inside them must
// play to their end, and sort addresses without opening a file.
std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> firstPart(const std::string& path, double fraction) {
    std::vector<std::uint8_t> b = qmtest::readBytes(path);
    // The product is cut to a whole number, so 0.5 of 1001 bytes keeps the first 500.
    b.resize(static_cast<std::size_t>(b.size() * fraction));
    return b;
}

// A clip of plain-colour frames of the given size and length (big pictures cost little to encode this way).
std::string plainClip(const std::string& name, int w, int h, int fps, int frames,
                      qm::video::ClipCodec codec = qm::video::ClipCodec::Mpeg4) {
    // Fields not set here keep the defaults of ClipSettings. Length follows from frames over rate:
    // 61 frames at 1 per second make 61 s, which is how a long clip stays cheap.
    qm::video::ClipSettings s;
    s.width = w;
    s.height = h;
    s.framesPerSecond = fps;
    s.frameCount = frames;
    s.codec = codec;
    return qmtest::makeClip(name, s, true);
}

// The H.264 clip with its sample entry renamed to HEVC: a codec off the list.
std::vector<std::uint8_t> hevcTagged() {
    std::vector<std::uint8_t> b = qmtest::readBytes(qmtest::h264Clip());
    const char* stsd = "stsd";
    const char* tag = "avc1";
    // The search for the tag starts at the sample table, because the same four letters can also
    // stand in the brand list at the start of an MP4, and renaming those would leave the codec as
    // it was. If stsd is missing, the second search gets an empty range and also ends at b.end().
    auto at = std::search(b.begin(), b.end(), stsd, stsd + 4);
    at = std::search(at, b.end(), tag, tag + 4);
    EXPECT_NE(at, b.end());
    // Four letters replace four letters, so no box size or offset in the file changes and the
    // codec's name is the only difference.
    if (at != b.end()) std::memcpy(&*at, "hev1", 4);
    return b;
}

std::vector<std::uint8_t> firstBytes(const std::string& path, std::size_t n) {
    std::vector<std::uint8_t> b = qmtest::readBytes(path);
    // The smaller of the two sizes is taken because resize would otherwise pad a short file with
    // zeros.
    b.resize(std::min(n, b.size()));
    return b;
}

class VideoRefusal : public ::testing::Test {
  protected:
    VideoRefusal() { qm::debuglog::startCapture(); }
    ~VideoRefusal() override { qm::debuglog::stopCapture(); }

    // Prepares `path` as a local file and returns the player's end state and reason.
    static std::string refusalOf(const std::string& path, bool& prepared) {
        // A new player for each call, so no state of an earlier case can leak into the verdict.
        VideoPlayback p;
        p.setLocalFilesAllowed(true);
        p.setUrl(path);
        p.Prepare();
        // Prepare may leave the work to a worker, so the player is pumped until it has left
        // Preparing, whichever way it ends.
        EXPECT_TRUE(qmtest::pumpUntil(p, 0, [&] { return p.state() != State::Preparing; }));
        prepared = p.isPrepared();
        // Further frames neither change nor repeat the verdict.
        p.update(1);
        p.update(2);
        return prepared ? "" : p.failureReason();
    }

    // Returns the path so that a table row can create its file in place.
    std::string file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = folder.str() + "/" + name;
        qmtest::writeBytes(path, bytes);
        return path;
    }

    // A real PNG picture under a clip's name.
    std::string png(const std::string& name) {
        qm::Image img(8, 8);
        img.fill({1, 2, 3, 255});
        const std::string path = folder.str() + "/" + name;
        EXPECT_TRUE(qm::savePng(img, path));
        return path;
    }

    qmtest::TempFolder folder;
};

TEST_F(VideoRefusal, BadFilesAreRefusedWithTheirReasonLoggedOnce) {
    // A real clip padded with zeros to one byte over the limit: its beginning is a proper MP4, so
    // the size is what must get it refused.
    std::vector<std::uint8_t> huge = qmtest::readBytes(qmtest::h264Clip());
    huge.resize(qm::video::kMaxVideoBytes + 1, 0);
    struct Case {
        std::string label;
        std::string path;
        std::string reason;  // the start of the reason
    };
    const std::string m3u8 =
        "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nfile:///etc/passwd\n#EXT-X-ENDLIST\n";
    // The list points to a clip that does play, so the refusal must come from the playlist's own
    // form and not from a missing target.
    const std::string concat = "ffconcat version 1.0\nfile '" + qmtest::h264Clip() + "'\n";
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // The literal is split after \x18 because the f of ftyp is a hex digit and would be read as
    // part of the escape.
    std::string disguised(
        "\0\0\0\x18"
        "ftypisom\0\0\0\0",
        16);
    disguised += m3u8;
    // All files are made here, before the loop counts log lines. The limit cases lie just outside:
    // 61 s against 60 s, and 1922 or 1082 as the next even size after 1920 and 1080.
    const Case cases[] = {
        {"mp4 cut in half", file("half.mp4", firstPart(qmtest::h264Clip(), 0.5)), "file cut short"},
        {"mp4 cut after its first box", file("head.mp4", firstBytes(qmtest::h264Clip(), 40)),
         "no video stream"},
        {"webm cut in half", file("half.webm", firstPart(qmtest::vp8Clip(), 0.5)), "file cut short"},
        {"empty", file("empty.mp4", {}), "not an MP4 or WebM file"},
        {"png", png("picture.mp4"), "not an MP4 or WebM file"},
        {"hls playlist", file("list.m3u8", bytesOf(m3u8)), "not an MP4 or WebM file"},
        {"concat playlist", file("list.ffconcat", bytesOf(concat)), "not an MP4 or WebM file"},
        {"playlist behind an mp4 magic", file("list.mp4", bytesOf(disguised)), "container cannot be read"},
        {"codec off the list", file("hevc.mp4", hevcTagged()), "codec not allowed (hevc)"},
        {"61 s", plainClip("long.mp4", 64, 48, 1, 61), "longer than 60 s (61.0 s)"},
        {"1922 x 1080", plainClip("wide.mp4", 1922, 1080, 30, 1),
         "picture larger than 1920x1080 (1922x1080)"},
        {"1920 x 1082", plainClip("tall.mp4", 1920, 1082, 30, 1),
         "picture larger than 1920x1080 (1920x1082)"},
        {"over 20 MiB", file("huge.mp4", huge), "file larger than 20 MiB"},
        {"a folder", folder.str(), "not a regular file"},
        {"missing", folder.str() + "/none.mp4", "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_FALSE(c.path.empty());
        // Starts as true, so the check below passes only if refusalOf has set it to false.
        bool prepared = true;
        // Lines of earlier cases stay in the capture, so the growth is compared and not the total.
        const std::size_t logged = qm::debuglog::captured().size();
        const std::string reason = refusalOf(c.path, prepared);
        EXPECT_FALSE(prepared);
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // "starts with" test; details after the expected words are allowed.
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
        ASSERT_EQ(qm::debuglog::captured().size(), logged + 1);
        EXPECT_EQ(qm::debuglog::captured().back(), "video: not prepared (" + reason + ")");
    }
}

TEST_F(VideoRefusal, ClipsAtTheLimitsAreTaken) {
    struct Case {
        std::string label;
        std::string path;
        int w, h;
        double seconds;
    };
    // The first row is exactly 60 s, 60 frames at 1 per second. The portrait row is taller than
    // 1080 and still passes, so the picture limit follows the clip's orientation. Two frames at 30
    // per second last about 0.067 s.
    const Case cases[] = {
        {"60 s", plainClip("sixty.mp4", 64, 48, 1, 60), 64, 48, 60},
        {"1920 x 1080", plainClip("full-hd.mp4", 1920, 1080, 30, 2, qm::video::ClipCodec::H264), 1920, 1080,
         2 / 30.0},
        {"portrait 1080 x 1920", plainClip("portrait.mp4", 1080, 1920, 30, 2), 1080, 1920, 2 / 30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const qm::video::VideoCheck check = qm::video::checkVideoFile(c.path);
        ASSERT_TRUE(check.ok) << check.reason;
        EXPECT_EQ(check.info.width, c.w);
        EXPECT_EQ(check.info.height, c.h);
        EXPECT_NEAR(check.info.durationSec, c.seconds, 0.01);
        VideoPlayback p;
        p.setLocalFilesAllowed(true);
        p.setUrl(c.path);
        EXPECT_TRUE(qm::video::playToEnd(p, 60)) << p.failureReason();
    }
    // Clips that are taken leave no line in the log.
    EXPECT_TRUE(qm::debuglog::captured().empty());
}

TEST(VideoAddress, OnlyHttpsAddressesAndAllowedLocalFilesAreTaken) {
    using Kind = qm::video::VideoAddress::Kind;
    struct Case {
        std::string address;
        bool localAllowed;
        Kind kind;
    };
    // The scheme must be written in lower case, and the long row comes to 2060 characters. A local
    // path depends on the flag, while an https address gives the same answer with either value.
    const Case cases[] = {
        {"https://cdn.example/promo/clip.mp4", false, Kind::Remote},
        {"https://cdn.example/promo/clip.mp4", true, Kind::Remote},
        {"http://cdn.example/clip.mp4", true, Kind::Refused},
        {"HTTPS://cdn.example/clip.mp4", true, Kind::Refused},
        {"file:///etc/passwd", true, Kind::Refused},
        {"concat:a.mp4|b.mp4", true, Kind::Refused},
        {"subfile,,start,0,end,0,,:/etc/passwd", true, Kind::Refused},
        {"data:video/mp4;base64,AAAA", true, Kind::Refused},
        {"https://", true, Kind::Refused},
        {"https://cdn.example/a b.mp4", true, Kind::Refused},
        {"https://cdn.example/a\n.mp4", true, Kind::Refused},
        {"https://cdn.example/" + std::string(2040, 'a'), true, Kind::Refused},
        {"", true, Kind::Refused},
        {"/usr/share/quillmoor/intro.mp4", false, Kind::Refused},
        {"/usr/share/quillmoor/intro.mp4", true, Kind::LocalFile},
        {"clips/intro.mp4", true, Kind::LocalFile},
        {"./odd:name.mp4", true, Kind::LocalFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.substr(0, 60));
        const qm::video::VideoAddress a = qm::video::classifyVideoAddress(c.address, c.localAllowed);
        EXPECT_EQ(a.kind, c.kind);
        // A reason is present exactly when the address is refused.
        EXPECT_EQ(a.reason.empty(), c.kind != Kind::Refused);
    }
    // A refused address fails at once, without a worker.
    qm::debuglog::startCapture();
    const int workers = qm::video::runningVideoWorkers();
    VideoPlayback p;
    p.setUrl("http://cdn.example/clip.mp4");
    p.Prepare();
    EXPECT_EQ(p.state(), State::Failed);
    EXPECT_EQ(p.failureReason(), "address not allowed");
    // Not an equality, because a worker of an earlier player may end between the two counts.
    EXPECT_LE(qm::video::runningVideoWorkers(), workers);
    EXPECT_EQ(qm::debuglog::capturedCount("video: not prepared (address not allowed)"), 1);
    qm::debuglog::stopCapture();
}

}  // namespace

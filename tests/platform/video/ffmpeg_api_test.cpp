// FFmpeg loaded on first use: without its libraries every video operation fails with the reason (and the log
// says so once), never a crash; clips opened before keep working through their own table; threads asking at
// once share one load.
#include "platform/video/ffmpeg_api.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/log/log.h"
#include "platform/video/video_encoder.h"
#include "platform/video/video_file.h"
#include "platform/video/video_playback.h"
#include "support/engine_fixture.h"
#include "support/video_clips.h"

namespace {

using qm::video::VideoPlayback;

// Puts the packaged libraries back whatever a test named.
struct PackagedLibrariesAfterwards {
    // Runs on every way out of a test, including the early return of a failed ASSERT, so a missing
    // or wrong library name can't leak into tests that run later in the same process. The empty
    // list selects the packaged names.
    ~PackagedLibrariesAfterwards() { qm::video::useFfmpegLibrariesForTesting({}); }
};

TEST(FfmpegApi, WithoutItsLibrariesEveryVideoOperationFailsWithTheReason) {
    const std::string clip = qmtest::h264Clip();  // made while FFmpeg is there
    ASSERT_FALSE(clip.empty());
    const std::vector<std::string> packaged = qm::video::ffmpegLibraryNames();
    ASSERT_EQ(packaged.size(), 4u);
    // rfind with position 0 is a starts-with test, so the version number after ".so." is left
    // open.
    EXPECT_EQ(packaged[0].rfind("libavformat.so.", 0), 0u);
    EXPECT_EQ(packaged[3].rfind("libswscale.so.", 0), 0u);

    // Just the second name changes, so the expected reason has to name that library and not the
    // first one asked for.
    std::vector<std::string> oneMissing = packaged;
    oneMissing[1] = "libavcodec.so.0-not-here";
    // The rows fail at different stages: opening a library, finding a function in libraries that
    // do open, and counting the names before either matters.
    const struct {
        const char* label;
        std::vector<std::string> names;
        std::string detail;  // what the reason in brackets says
    } cases[] = {
        {"a library missing", oneMissing, "libavcodec.so.0-not-here: cannot open shared object file"},
        {"libraries without FFmpeg's functions",
         {"libz.so.1", "libz.so.1", "libz.so.1", "libz.so.1"},
         "libz.so.1: undefined symbol: av_dict_free"},
        {"too few names", {"libz.so.1"}, "four library names are needed"},
    };
    PackagedLibrariesAfterwards restore;
    qmtest::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        qm::debuglog::startCapture();
        qm::video::useFfmpegLibrariesForTesting(c.names);

        // The first operation after the names change meets the failed load. Its reason becomes the
        // text the encoder and the player must repeat exactly.
        const qm::video::VideoCheck check = qm::video::checkVideoFile(clip);
        EXPECT_FALSE(check.ok);
        EXPECT_EQ(check.reason.rfind("FFmpeg is not available (", 0), 0u) << check.reason;
        EXPECT_NE(check.reason.find(c.detail), std::string::npos) << check.reason;
        const std::string reason = check.reason;

        qm::video::ClipSettings settings;
        settings.frameCount = 2;
        const qm::video::ClipResult made =
            qm::video::encodeClip(folder.str() + "/made.mp4", settings,
                                  [](int i) { return qm::video::testCardFrame(i, 2, 320, 240); });
        EXPECT_FALSE(made.ok);
        EXPECT_EQ(made.reason, reason);

        VideoPlayback p;
        p.setLocalFilesAllowed(true);
        p.setUrl(clip);
        p.Prepare();
        // The wait ends on any state other than Preparing, so the check after it is what tells a
        // failure from a clip that became ready.
        ASSERT_TRUE(qmtest::pumpUntil(p, 0, [&] { return p.state() != VideoPlayback::State::Preparing; }));
        EXPECT_EQ(p.state(), VideoPlayback::State::Failed);
        EXPECT_EQ(p.failureReason(), reason);

        // Said once in the log for the failed load, however many operations met it.
        EXPECT_EQ(qm::debuglog::capturedCount("video: " + reason), 1) << reason;
        // The player adds its own line with the reason in brackets. That line does not contain
        // "video: " directly followed by the reason, so the two counts stay separate.
        EXPECT_EQ(qm::debuglog::capturedCount("video: not prepared (" + reason + ")"), 1);
        qm::debuglog::stopCapture();
    }

    // A failed load must not stick: once names are set again, the same clip has to pass in the
    // same process.
    qm::video::useFfmpegLibrariesForTesting({});
    const qm::video::VideoCheck again = qm::video::checkVideoFile(clip);
    EXPECT_TRUE(again.ok) << again.reason;
}

TEST(FfmpegApi, AClipOpenedBeforeTheLibrariesChangeDecodesAndClosesThroughItsOwnTable) {
    PackagedLibrariesAfterwards restore;
    std::string reason;
    std::unique_ptr<qm::video::VideoDecoder> decoder =
        qm::video::VideoDecoder::open(qmtest::h264Clip(), reason);
    ASSERT_TRUE(decoder) << reason;
    // Four names get past the count check, so the load fails on opening them while the decoder is
    // still alive.
    qm::video::useFfmpegLibrariesForTesting({"none.so", "none.so", "none.so", "none.so"});
    EXPECT_FALSE(qm::video::ffmpeg(reason));
    qm::video::DecodedFrame frame;
    // The loop stops on an error as well as at the end of the clip; the frame count tells the two
    // apart.
    int frames = 0;
    while (decoder->next(frame, reason) == qm::video::VideoDecoder::Step::Frame) ++frames;
    EXPECT_EQ(frames, qmtest::kH264Frames) << reason;
    // Closing is part of the test, so it happens while the missing names are still selected,
    // before restore puts the packaged ones back.
    decoder.reset();
}

TEST(FfmpegApi, ThreadsAskingAtOnceShareOneLoad) {
    PackagedLibrariesAfterwards restore;
    qm::video::useFfmpegLibrariesForTesting({});  // the next ask loads afresh
    // Sized before the threads start and never resized, so each thread writes its own element
    // without a lock.
    std::vector<const qm::video::FfmpegApi*> got(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&got, i] {
            std::string reason;
            got[i] = qm::video::ffmpeg(reason);
        });
    for (std::thread& t : threads) t.join();
    // Without this check, eight failed loads would all be null and pass the equality test below.
    ASSERT_NE(got[0], nullptr);
    for (const qm::video::FfmpegApi* api : got) EXPECT_EQ(api, got[0]);
    // One function from the first library in the list and one from the last, to show the shared
    // table is filled at both ends.
    EXPECT_NE(got[0]->avformat_open_input, nullptr);
    EXPECT_NE(got[0]->sws_scale, nullptr);
}

}  // namespace

// The video player without the engine: clips made by our encoder are prepared and played to their end with
// every frame, on time at their own pace or skipping to the frame due when updates come late; looping starts
// a clip over; Stop forgets it and ends its worker.
#include "platform/video/video_playback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/image/image.h"
#include "platform/video/video_encoder.h"
#include "support/video_clips.h"

namespace {

using qm::video::VideoPlayback;
using State = VideoPlayback::State;

void useLocal(VideoPlayback& p, const std::string& path) {
    p.setLocalFilesAllowed(true);
    p.setUrl(path);
}

// The frame shown is the test card's frame `index`: its corner has that frame's colour (within the codec's
// loss).
void expectCardFrame(const VideoPlayback& p, int index) {
    ASSERT_TRUE(p.currentFrame());
    const qm::Rgba8 got = p.currentFrame()->at(4, 4);
    const qm::Rgba8 want = qm::video::testCardColour(index);
    EXPECT_NEAR(got.r, want.r, 40) << "frame " << index;
    EXPECT_NEAR(got.g, want.g, 40) << "frame " << index;
    EXPECT_NEAR(got.b, want.b, 40) << "frame " << index;
    EXPECT_EQ(got.a, 255);
}

bool workersEnd(double limitSec) {
    const auto start = std::chrono::steady_clock::now();
    while (qm::video::runningVideoWorkers() > 0) {
        if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(limitSec)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(VideoPlayback, PreparesAndPlaysEachClipToItsEndWithEveryFrame) {
    struct Case {
        const char* label;
        std::string (*clip)();
        int frames;
        const char* container;
        const char* codec;
    };
    const Case cases[] = {
        {"h264", qmtest::h264Clip, qmtest::kH264Frames, "mp4", "h264"},
        {"vp8", qmtest::vp8Clip, qmtest::kVp8Frames, "matroska", "vp8"},
        {"mpeg4", qmtest::mpeg4Clip, qmtest::kMpeg4Frames, "mp4", "mpeg4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = c.clip();
        ASSERT_FALSE(path.empty());
        VideoPlayback p;
        useLocal(p, path);
        EXPECT_FALSE(p.isPrepared());
        p.Prepare();
        EXPECT_EQ(p.state(), State::Preparing);
        ASSERT_TRUE(qmtest::pumpUntil(p, 0, [&] { return p.state() != State::Preparing; }));
        ASSERT_EQ(p.state(), State::Prepared) << p.failureReason();
        EXPECT_TRUE(p.isPrepared());
        EXPECT_FALSE(p.currentFrame());  // nothing shows before Play
        EXPECT_EQ(p.info().container, c.container);
        EXPECT_EQ(p.info().codec, c.codec);
        EXPECT_EQ(p.info().width, 160);
        EXPECT_EQ(p.info().height, 120);
        EXPECT_NEAR(p.info().durationSec, c.frames / double(qmtest::kClipFps), 0.05);
        EXPECT_NEAR(p.info().frameRate, qmtest::kClipFps, 0.5);

        ASSERT_TRUE(qm::video::playToEnd(p, 30)) << p.failureReason();
        EXPECT_EQ(p.state(), State::Finished);
        EXPECT_TRUE(p.isPrepared());
        EXPECT_EQ(p.framesDelivered(), c.frames);
        EXPECT_NEAR(p.frameTime(), (c.frames - 1) / double(qmtest::kClipFps), 0.002);
        expectCardFrame(p, c.frames - 1);  // the last frame stays shown
    }
}

TEST(VideoPlayback, ShowsEveryFrameOnTimeAndNoneEarly) {
    VideoPlayback p;
    useLocal(p, qmtest::h264Clip());
    p.Play();  // before it is prepared: it plays once ready
    EXPECT_EQ(p.state(), State::Preparing);
    // The clock starts at the first update that plays; frame k is due k/30 s later.
    const double t0 = 100;
    ASSERT_TRUE(qmtest::pumpUntil(p, t0, [&] { return p.frameSerial() == 1; })) << p.failureReason();
    EXPECT_EQ(p.state(), State::Playing);
    for (int k = 0; k < qmtest::kH264Frames; ++k) {
        const double at = t0 + k / double(qmtest::kClipFps) + 0.001;
        ASSERT_TRUE(qmtest::pumpUntil(p, at, [&] { return p.frameSerial() == std::uint64_t(k + 1); }))
            << "frame " << k;
        EXPECT_NEAR(p.frameTime(), k / double(qmtest::kClipFps), 0.002);
        expectCardFrame(p, k);
        // The next frame is decoded by now, but not shown before its time.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        p.update(at + 1.0 / qmtest::kClipFps - 0.003);
        EXPECT_EQ(p.frameSerial(), std::uint64_t(k + 1));
    }
    EXPECT_EQ(p.framesSkipped(), 0);
    EXPECT_EQ(p.framesDelivered(), qmtest::kH264Frames);
    EXPECT_EQ(p.state(), State::Playing);
    // The last frame lasts its own frame time, then the clip ends.
    ASSERT_TRUE(qmtest::pumpUntil(p, t0 + qmtest::kH264Frames / double(qmtest::kClipFps) + 0.002,
                                  [&] { return p.state() == State::Finished; }));
    EXPECT_FALSE(p.isPlaying());
}

TEST(VideoPlayback, ALateUpdateSkipsToTheFrameDue) {
    VideoPlayback p;
    useLocal(p, qmtest::h264Clip());
    p.Play();
    ASSERT_TRUE(qmtest::pumpUntil(p, 0, [&] { return p.frameSerial() == 1; }));
    // Half a second passes in one go (a hitch): frame 15 is due, frames 1 to 14 are passed over.
    ASSERT_TRUE(qmtest::pumpUntil(p, 0.501, [&] { return std::abs(p.frameTime() - 0.5) < 0.002; }));
    expectCardFrame(p, 15);
    EXPECT_EQ(p.framesDelivered(), 16);
    EXPECT_EQ(p.framesSkipped(), 16 - static_cast<long>(p.frameSerial()));
    EXPECT_GT(p.framesSkipped(), 0);
}

TEST(VideoPlayback, LoopingStartsTheClipOverAndPlayAfterTheEndStartsAgain) {
    VideoPlayback p;
    useLocal(p, qmtest::mpeg4Clip());
    p.setLooping(true);
    p.Play();
    ASSERT_TRUE(qmtest::pumpUntil(p, 0, [&] { return p.frameSerial() == 1; })) << p.failureReason();
    // Three passes and a bit, frame by frame: frame k of the run is frame k mod 24 of the clip.
    const int n = qmtest::kMpeg4Frames;
    for (int k = 1; k < 3 * n + 5; ++k) {
        const double at = k / double(qmtest::kClipFps) + 0.001;
        ASSERT_TRUE(qmtest::pumpUntil(p, at, [&] { return p.frameSerial() == std::uint64_t(k + 1); }))
            << "frame " << k << ": " << p.failureReason();
        EXPECT_NEAR(p.frameTime(), (k % n) / double(qmtest::kClipFps), 0.002) << "frame " << k;
        EXPECT_EQ(p.loopsCompleted(), k / n) << "frame " << k;
        EXPECT_EQ(p.state(), State::Playing);
    }
    expectCardFrame(p, (3 * n + 4) % n);
    EXPECT_EQ(p.framesSkipped(), 0);

    // Looping off: this pass is the last.
    p.setLooping(false);
    ASSERT_TRUE(qmtest::pumpUntil(p, 10, [&] { return p.state() == State::Finished; }));
    EXPECT_EQ(p.loopsCompleted(), 3);
    // Play after the end: from the first frame again.
    const std::uint64_t serial = p.frameSerial();
    p.Play();
    EXPECT_EQ(p.state(), State::Playing);
    ASSERT_TRUE(qmtest::pumpUntil(p, 20, [&] { return p.frameSerial() > serial; }));
    EXPECT_NEAR(p.frameTime(), 0, 0.002);
    expectCardFrame(p, 0);
}

TEST(VideoPlayback, StopMidPlayForgetsTheClipEndsTheWorkerAndAllowsAFreshStart) {
    VideoPlayback p;
    useLocal(p, qmtest::h264Clip());
    p.Play();
    ASSERT_TRUE(qmtest::pumpUntil(p, 0, [&] { return p.frameSerial() == 1; }));
    ASSERT_TRUE(qmtest::pumpUntil(p, 0.3, [&] { return p.frameTime() > 0.29; }));
    EXPECT_EQ(qm::video::runningVideoWorkers(), 1);  // decoding ahead

    p.Stop();
    EXPECT_EQ(p.state(), State::Idle);
    EXPECT_FALSE(p.isPrepared());
    EXPECT_FALSE(p.isPlaying());
    EXPECT_FALSE(p.currentFrame());
    EXPECT_TRUE(workersEnd(2));
    p.update(1);  // nothing more comes
    EXPECT_FALSE(p.currentFrame());

    // Play again: prepared afresh, from the first frame.
    p.Play();
    EXPECT_EQ(p.state(), State::Preparing);
    ASSERT_TRUE(qmtest::pumpUntil(p, 50, [&] { return p.frameSerial() == 1; }));
    EXPECT_NEAR(p.frameTime(), 0, 0.002);
    EXPECT_EQ(p.framesDelivered(), 1);

    // A new address stops the old clip too.
    p.setUrl(qmtest::vp8Clip());
    EXPECT_EQ(p.state(), State::Idle);
    EXPECT_TRUE(workersEnd(2));
}

TEST(VideoPlayback, QuittingEndsEveryWorkerWithinItsLimit) {
    VideoPlayback a, b;
    useLocal(a, qmtest::h264Clip());
    useLocal(b, qmtest::vp8Clip());
    a.Play();
    b.Prepare();
    ASSERT_TRUE(qmtest::pumpUntil(a, 0, [&] { return a.isPlaying(); }));
    ASSERT_TRUE(qmtest::pumpUntil(b, 0, [&] { return b.isPrepared(); }));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(qm::video::stopVideoWorkers(std::chrono::milliseconds(1000)), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_EQ(qm::video::runningVideoWorkers(), 0);
}

}  // namespace

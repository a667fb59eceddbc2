// The video player on a scene object and the surface that shows it: the player runs on the engine's real
// clock, its frame reaches the screen through a texture (drawn with the pinned software renderer), a
// headless run without a renderer still gets every frame as pixels, and deactivating the object stops it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/image/image.h"
#include "platform/render/camera.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "platform/render/viewport.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/video/video_encoder.h"
#include "platform/video/video_player.h"
#include "support/engine_fixture.h"
#include "support/video_clips.h"

namespace {

using State = qm::video::VideoPlayback::State;

class VideoSurfaceTest : public qmtest::EngineTest {
  protected:
    VideoSurfaceTest() : target(640, 360), renderer(target.renderer()) {
        loadScene("Screens", [this](qm::Engine& e, qm::Scene&) {
            qm::GameObject& cam = e.createObject("Camera");
            auto& c = cam.addComponent<qm::Camera>();
            c.orthographicSize = 5;  // 108 canvas units per world unit
            c.background = {0, 0, 0, 1};
            screen = &e.createObject("Screen");
            player = &screen->addComponent<qm::VideoPlayer>();
            player->allowLocalFiles = true;
            player->setUrl(qmtest::h264Clip());
            screen->addComponent<qm::VideoSurface>().sizeUnits = {8, 6};  // the clip's 4:3

            // The same player shown a second time, in the interface canvas's top-left quarter.
            qm::GameObject& canvas = e.createObject("Canvas");
            canvas.addComponent<qm::RectTransform>().stretchToParent();
            canvas.addComponent<qm::UiCanvas>();
            qm::GameObject& banner = e.createObject("Banner", &canvas);
            banner.addComponent<qm::RectTransform>().place({0, 1}, {480, 360}, {0, 0});
            banner.addComponent<qm::VideoSurface>().player = player;
        });
    }

    // Runs engine frames (1/60 s each) until `done`, giving the worker real time in between.
    bool framesUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            driver->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    qm::Image draw() {
        engine->addSystem(&renderer);
        driver->frame();
        engine->removeSystem(&renderer);
        return target.read();
    }

    static void expectNear(qm::Rgba8 got, qm::Rgba8 want, int tol) {
        EXPECT_NEAR(got.r, want.r, tol);
        EXPECT_NEAR(got.g, want.g, tol);
        EXPECT_NEAR(got.b, want.b, tol);
    }

    qm::OffscreenTarget target;
    qm::Renderer renderer;
    qm::GameObject* screen = nullptr;
    qm::VideoPlayer* player = nullptr;
};

TEST_F(VideoSurfaceTest, FramesPlayOnTheEngineClockAndReachTheScreen) {
    ASSERT_TRUE(target.ok());
    player->Play();
    ASSERT_TRUE(framesUntil([&] { return player->playback().frameSerial() > 0; }))
        << player->playback().failureReason();
    EXPECT_TRUE(player->isPlaying());

    const qm::Image img = draw();
    // The frame drawn is the one the player shows after this frame's update.
    const qm::video::VideoPlayback& pb = player->playback();
    const int index = static_cast<int>(pb.frameTime() * qmtest::kClipFps + 0.5);
    const qm::Rgba8 want = qm::video::testCardColour(index);
    const qm::Letterbox lb = qm::letterbox(640, 360);
    // The world screen: 8 × 6 units around the centre; its top-left corner area shows the card's background.
    const qm::Vec2 corner = lb.canvasToOutput({960 - 3.8f * 108, 540 + 2.8f * 108});
    expectNear(img.at(int(corner.x), int(corner.y)), want, 45);
    // Beside the screen the camera's black background.
    const qm::Vec2 beside = lb.canvasToOutput({960 - 4.3f * 108, 540});
    expectNear(img.at(int(beside.x), int(beside.y)), {0, 0, 0, 255}, 2);
    // The canvas banner shows the same frame in the top-left corner of the interface.
    const qm::Vec2 bannerCorner = lb.canvasToOutput({20, 1080 - 20});
    expectNear(img.at(int(bannerCorner.x), int(bannerCorner.y)), want, 45);
    // One streaming texture per player, reused by both surfaces.
    EXPECT_EQ(renderer.lastFrame().texturesMade, 1);
    draw();
    EXPECT_EQ(renderer.lastFrame().texturesMade, 0);

    // The clip plays on at the engine's clock without a renderer, to its end.
    ASSERT_TRUE(framesUntil([&] { return pb.state() == State::Finished; })) << pb.failureReason();
    EXPECT_EQ(pb.framesDelivered(), qmtest::kH264Frames);
}

TEST_F(VideoSurfaceTest, DeactivatingTheObjectStopsThePlayerAndTheScreenGoesBlank) {
    player->isLooping = true;
    player->Play();
    ASSERT_TRUE(framesUntil([&] { return player->playback().frameSerial() > 0; }));
    screen->setActive(false);
    EXPECT_EQ(player->playback().state(), State::Idle);
    EXPECT_FALSE(player->isPrepared());
    screen->setActive(true);
    const qm::Image img = draw();
    const qm::Letterbox lb = qm::letterbox(640, 360);
    const qm::Vec2 corner = lb.canvasToOutput({20, 1080 - 20});
    expectNear(img.at(int(corner.x), int(corner.y)), {0, 0, 0, 255}, 2);
}

TEST_F(VideoSurfaceTest, ACopiedPlayerTakesTheSettingsButNotTheRunningClip) {
    player->isLooping = true;
    player->Play();
    ASSERT_TRUE(framesUntil([&] { return player->isPlaying(); }));
    const qm::VideoPlayer copy(*player);
    EXPECT_EQ(copy.url(), player->url());
    EXPECT_TRUE(copy.isLooping);
    EXPECT_TRUE(copy.allowLocalFiles);
    EXPECT_EQ(copy.playback().state(), State::Idle);
}

}  // namespace

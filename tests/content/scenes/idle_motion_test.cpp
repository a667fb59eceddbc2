// Menus are alive when nobody touches them: between two frames of an idle main menu and an idle level map,
// past their fades, some pixels change (the drifting clouds, the sun, the mascot, the pulsing buttons).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "content/scenes/scenes.h"
#include "core/level/level_controller.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "platform/image/image.h"
#include "platform/render/async_sprite.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "platform/window/frame_loop.h"
#include "support/engine_fixture.h"
#include "support/test_environment.h"

namespace {

class IdleMotion : public qmtest::EngineTest {
  protected:
    IdleMotion() : target(640, 360), renderer(target.renderer()) {
        renderer.setBuildTexturesAtOnce(true);
        scenes::registerScenes(*engine);
    }
    ~IdleMotion() override {
        EstadoJuego::estadoJuego.reset();
        SoundManager::soundManager.reset();
        LevelController::levelController.reset();
    }
    qm::Image frame() {
        engine->addSystem(&renderer);
        driver->frame();
        engine->removeSystem(&renderer);
        return target.read();
    }
    // Pixels that differ between two frames half a second apart, after `settleSec` of the scene.
    int changedPixels(std::string_view scene, float settleSec) {
        engine->loadSceneNow(std::string(scene));
        // Pictures drawn as the scene asks for them, then the fade (which waits for them) and `settleSec`.
        for (int i = 0; i < 5; ++i) {
            frame();
            qm::waitForAllSprites();
        }
        driver->runFor(settleSec);
        const qm::Image a = frame();
        driver->runFor(0.5f);
        const qm::Image b = frame();
        int changed = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const qm::Rgba8 p = a.at(x, y), q = b.at(x, y);
                if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 6) ++changed;
            }
        return changed;
    }
    qmtest::WithMedia media;  // the real pictures
    qm::OffscreenTarget target;
    qm::Renderer renderer;
};

TEST_F(IdleMotion, TheMainMenuAndTheLevelMapMoveWhileIdle) {
    const int menu = changedPixels(scenes::kMainScene, 2.0f);
    const int map = changedPixels("LevelSelection", 2.0f);
    std::printf("idle pixels changed over 0.5 s at 640x360: main menu %d, level map %d\n", menu, map);
    EXPECT_GT(menu, 200) << "clouds, sun, owl and Play button move";
    EXPECT_LT(menu, 640 * 360 / 3) << "idle life, not a redraw of everything";
    EXPECT_GT(map, 50) << "the mascot bobs, the next level pulses";
}

TEST_F(IdleMotion, AnIdleScreenDrawsOnlyOnItsMotionsBeatsAtTheDisplaysRate) {
    renderer.skipUnchangedFrames = true;
    for (std::string_view scene : {scenes::kMainScene, std::string_view("LevelSelection")}) {
        SCOPED_TRACE(scene);
        engine->loadSceneNow(std::string(scene));
        for (int i = 0; i < 5; ++i) {
            frame();
            qm::waitForAllSprites();
        }
        driver->runFor(2.5f);  // past the fade
        // A second of a 60 Hz display: 50 steps, 60 frames, of which only those after a beat of idle motion
        // (20 a second) show anything new. Blending the moves between steps would draw about twice as many.
        qm::FrameLoop loop(*engine, renderer, nullptr, 0.02);
        constexpr int64_t kFrameNs = 1'000'000'000 / 60;
        loop.prepareFrame(0);
        const long drawnBefore = renderer.framesDrawn();
        for (int i = 1; i <= 60; ++i) loop.prepareFrame(i * kFrameNs);
        const long drawn = renderer.framesDrawn() - drawnBefore;
        EXPECT_GE(drawn, 15) << "it moves";
        EXPECT_LE(drawn, 25);
    }
}

}  // namespace

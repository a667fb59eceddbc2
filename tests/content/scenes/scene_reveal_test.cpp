// A scene is revealed only once it is whole: on the first frame in which the fade panels start to clear,
// every picture the scene shows is drawn (none is still waiting for the art workers).
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "content/game_scene/level_start.h"
#include "content/scenes/scenes.h"
#include "core/level/level_controller.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "menus/ui_buttons.h"
#include "platform/physics/physics_world.h"
#include "platform/render/async_sprite.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/image.h"
#include "play/game_controller.h"
#include "support/engine_fixture.h"
#include "support/test_environment.h"

namespace {

class SceneReveal : public qmtest::EngineTest {
  protected:
    SceneReveal() : target(640, 360), renderer(target.renderer()), physics(*engine) {
        scenes::registerScenes(*engine);
        engine->addSystem(&renderer);
        GameController::isGameFinished = false;
        // The check is of the order (pictures, then the reveal), not of this machine's drawing speed.
        UIButtons::revealWaitLimitSec = 60.0f;
    }
    ~SceneReveal() override {
        engine->removeSystem(&renderer);
        UIButtons::revealWaitLimitSec = 1.5f;
        EstadoJuego::estadoJuego.reset();
        SoundManager::soundManager.reset();
        LevelController::levelController.reset();
    }

    // The promotion banner fills in once its catalogue arrives, behind its own loading bar: not part of the
    // scene as it opens.
    static bool arrivesLater(const qm::GameObject& o) {
        for (const qm::GameObject* p = &o; p; p = p->parent())
            if (p->name == "PromoBanner") return true;
        return false;
    }

    // Runs frames until the scene's fade starts to clear; then counts the pictures shown without pixels.
    int missingAtReveal() {
        UIButtons* buttons = nullptr;
        // Frames until the reveal, however long the drawing takes on this machine (the scene's own limit is
        // raised).
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(45);
        while (std::chrono::steady_clock::now() < giveUp) {
            driver->frame();
            if (!buttons)
                if (qm::GameObject* o = engine->findByName("UIButtons"))
                    buttons = o->getComponent<UIButtons>();
            if (!buttons) continue;
            const qm::UiImage* fade = buttons->panelFadeLoad.get();
            if (fade && fade->displayedColor().a < 0.999f) break;
        }
        EXPECT_TRUE(buttons);
        int missing = 0;
        std::vector<qm::UiImage*> images;
        std::vector<qm::SpriteRenderer*> sprites;
        engine->findObjectsOfType(images);
        engine->findObjectsOfType(sprites);
        for (const qm::UiImage* img : images)
            if (img->gameObject().activeInHierarchy() && img->sprite && !img->sprite->image &&
                !arrivesLater(img->gameObject())) {
                ADD_FAILURE() << "no picture yet: " << img->sprite->name << " on " << img->gameObject().name;
                ++missing;
            }
        for (const qm::SpriteRenderer* s : sprites)
            if (s->gameObject().activeInHierarchy() && s->sprite && !s->sprite->image) {
                ADD_FAILURE() << "no picture yet: " << s->sprite->name << " on " << s->gameObject().name;
                ++missing;
            }
        return missing;
    }

    qmtest::WithMedia media;
    qm::OffscreenTarget target;
    qm::Renderer renderer;
    qm::PhysicsWorld physics;
};

TEST_F(SceneReveal, TheMainMenuAppearsWhole) {
    engine->loadSceneNow(scenes::kMainScene);
    EXPECT_EQ(missingAtReveal(), 0);
}

TEST_F(SceneReveal, ALevelAppearsWhole) {
    std::string error;
    ASSERT_TRUE(gamescene::openLevel(*engine, 1, 1, error)) << error;
    EXPECT_EQ(missingAtReveal(), 0);
}

}  // namespace

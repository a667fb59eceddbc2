// Each scene names the pictures its build asks for, so they can be drawn while the last scene fades out.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/game_scene/level_start.h"
#include "content/kit/media.h"
#include "content/levels/catalogue_install.h"
#include "content/game_scene/game_scene.h"
#include "content/scenes/level_selection_scene.h"
#include "content/scenes/scene_pictures.h"
#include "content/scenes/scenes.h"
#include "core/level/level_controller.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "platform/physics/physics_world.h"
#include "play/game_controller.h"
#include "platform/render/async_sprite.h"
#include "support/engine_fixture.h"
#include "support/test_environment.h"

namespace {

class ScenePictures : public qmtest::EngineTest {
  protected:
    ScenePictures() : physics(*engine) {
        scenes::registerScenes(*engine);
        engine->registerScene("Empty", [](qm::Engine&, qm::Scene&) {});
        std::string error;
        levels::ensureCatalogue(*engine, error);
        GameController::isGameFinished = false;
    }
    ~ScenePictures() override {
        EstadoJuego::estadoJuego.reset();
        SoundManager::soundManager.reset();
        LevelController::levelController.reset();
    }
    // What is held with no scene of the game loaded (the catalogue's tile templates and the like).
    std::vector<kit::PictureAsk> heldWithoutAScene() {
        engine->loadSceneNow("Empty");
        kit::releaseUnusedPictures();
        return kit::picturesInUse();
    }
    // The pictures a build asked for beyond what was held before it, that `scene`'s list does not name.
    std::vector<std::string> unnamed(const std::vector<kit::PictureAsk>& before, std::string_view scene,
                                     const std::vector<kit::PictureAsk>& named) {
        driver->frames(3);  // pictures given when first shown
        std::vector<std::string> out;
        for (const kit::PictureAsk& a : kit::picturesInUse()) {
            const auto in = [&a](const std::vector<kit::PictureAsk>& list) {
                return std::find(list.begin(), list.end(), a) != list.end();
            };
            if (!in(before) && !in(named))
                out.push_back(std::string(scene) + ": " + a.art + " " + std::to_string(a.heightPx) + " " +
                              std::to_string(a.unitsHigh));
        }
        return out;
    }
    qm::PhysicsWorld physics;
};

TEST_F(ScenePictures, EachSceneNamesThePicturesItsBuildAsksFor) {
    const std::vector<std::string> none;
    auto before = heldWithoutAScene();
    auto named = scenes::scenePictures(scenes::kMainScene);
    engine->loadSceneNow(scenes::kMainScene);
    EXPECT_EQ(unnamed(before, scenes::kMainScene, named), none);

    before = heldWithoutAScene();
    named = scenes::scenePictures(scenes::kLevelSelection);
    engine->loadSceneNow(scenes::kLevelSelection);
    EXPECT_EQ(unnamed(before, scenes::kLevelSelection, named), none);

    std::string error;
    for (auto [w, l] : {std::pair{1, 1}, {2, 5}, {3, 12}, {4, 20}}) {
        SCOPED_TRACE(testing::Message() << "level " << w << "-" << l);
        before = heldWithoutAScene();
        ASSERT_TRUE(scenes::chooseLevel(*engine, w, l));
        named = scenes::scenePictures(gamescene::kSceneName);
        ASSERT_TRUE(gamescene::openLevel(*engine, w, l, error)) << error;
        EXPECT_EQ(unnamed(before, gamescene::kSceneName, named), none);
    }
    EXPECT_TRUE(scenes::scenePictures("NoSuchScene").empty());
}

TEST_F(ScenePictures, AChangeOfSceneHoldsItsPicturesUntilTheNextSceneIsBuilt) {
    qmtest::WithMedia media;
    engine->loadSceneNow(scenes::kMainScene);
    driver->frames(2);
    const auto holdsLevelButtons = [] {
        const auto inUse = kit::picturesInUse();
        return std::find(inUse.begin(), inUse.end(),
                         kit::PictureAsk{kit::PictureAsk::Kind::Interface, "LevelButtonLocked", 0, 1.0f}) !=
               inUse.end();
    };
    EXPECT_FALSE(holdsLevelButtons());
    engine->prepareScene(scenes::kLevelSelection);
    EXPECT_TRUE(holdsLevelButtons()) << "asked for while the menu fades out";
    // The map's backdrop is asked for only once its page nears the screen, in the map's first frame.
    const kit::PictureAsk backdrop{kit::PictureAsk::Kind::Interface, "Background1", 0, 1.0f};
    const std::weak_ptr<const qm::Sprite> drawnAhead = kit::askFor(backdrop);
    qm::waitForAllSprites();  // drawn by the time the fade is over (a picture being drawn is held by its job)
    engine->loadSceneNow(scenes::kLevelSelection);
    driver->frames(2);
    EXPECT_TRUE(holdsLevelButtons()) << "the map took it";
    ASSERT_FALSE(drawnAhead.expired()) << "kept for the map's first frames";
    EXPECT_EQ(kit::askFor(backdrop), drawnAhead.lock()) << "the map shows the picture drawn ahead";
    engine->loadSceneNow(scenes::kMainScene);
    EXPECT_FALSE(holdsLevelButtons()) << "let go with the map, nothing holds it ahead any more";
}

}  // namespace

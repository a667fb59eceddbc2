// The texts of the main menu and the game scene in both languages: every entry of the table has its widget,
// no wording is empty, Spanish and English differ except where a word is the same in both, and the scene
// shows the wording of the device's language once it has opened.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "content/game_scene/level_start.h"
#include "content/scenes/scenes.h"
#include "core/level/level_controller.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "menus/multilanguage_text.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/text.h"
#include "play/game_controller.h"
#include "support/engine_fixture.h"

namespace {

// Entries whose wording is the same in Spanish and English.
const std::set<std::string> kSameInBoth = {
    "Canvas/Title/Text",                   // the game's name
    "Canvas/PanelExit/Box/NoButton/Text",  // "No"
};

class SceneTexts : public qmtest::EngineTest,
                   public testing::WithParamInterface<std::tuple<const char*, const char*>> {
  protected:
    SceneTexts() : physics(*engine) { GameController::isGameFinished = false; }
    ~SceneTexts() override {
        GameController::isGameFinished = false;
        EstadoJuego::estadoJuego.reset();
        SoundManager::soundManager.reset();
        LevelController::levelController.reset();
    }
    qm::PhysicsWorld physics;
};

TEST_P(SceneTexts, EveryEntryIsShownInTheDeviceLanguage) {
    const std::string scene = std::get<0>(GetParam());
    const std::string language = std::get<1>(GetParam());
    app->setLanguage(language);
    // The guide's list is bound in the game scene.
    if (scene == "GameScene" || scene == "Guide") {
        std::string error;
        ASSERT_TRUE(gamescene::openLevel(*engine, 1, 1, error)) << error;
    } else {
        scenes::registerScenes(*engine);
        engine->loadSceneNow(scene);
    }
    const std::vector<SceneTextEntry> entries = loadSceneTexts(scene);
    ASSERT_GT(entries.size(), 10u);
    const std::vector<MultilanguageText> bound = bindSceneTexts(engine->activeScene(), entries);
    ASSERT_EQ(bound.size(), entries.size()) << "every entry has its widget";
    driver->frame();

    for (size_t i = 0; i < entries.size(); ++i) {
        const SceneTextEntry& e = entries[i];
        SCOPED_TRACE(e.path);
        EXPECT_FALSE(e.spanish.empty());
        EXPECT_FALSE(e.english.empty());
        EXPECT_NE(e.spanish, e.path) << "a wording, not the key";
        if (kSameInBoth.count(e.path))
            EXPECT_EQ(e.spanish, e.english);
        else
            EXPECT_NE(e.spanish, e.english);
        // The level indicator keeps its caption as the first line and adds the level under it.
        const std::string wanted = language == "es" ? e.spanish : e.english;
        const std::string& shown = bound[i].textComponent->text;
        EXPECT_EQ(shown.substr(0, shown.find('\n')), wanted);
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SceneTexts,
                         testing::Combine(testing::Values("MainScene", "GameScene", "Guide"),
                                          testing::Values("es", "en")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                         });

}  // namespace

// The settings panel as the menu builds it, played through its buttons: a language applied at once to the
// open scene's texts, the volume steps whose 0 is the saved mute (the menu's own mute buttons follow), the
// switches, all kept in settings.json and never in the save; and the same panel over the pause panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

#include "content/game_scene/game_scene.h"
#include "content/game_scene/game_scene_names.h"
#include "content/guide/guide_names.h"
#include "content/scenes/main_scene_names.h"
#include "content/scenes/scenes.h"
#include "content/scenes/settings_panel_names.h"
#include "core/level/level_controller.h"
#include "core/save/estado_juego.h"
#include "core/settings/settings.h"
#include "core/settings/settings_file.h"
#include "core/sound/sound_manager.h"
#include "menus/mute_button_names.h"
#include "platform/anim/motion_preference.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace {

using qm::GameObject;
namespace sp = scenes::settingspanel;

class SettingsPanel : public qmtest::EngineTest {
  protected:
    SettingsPanel() {
        chosen = std::make_unique<settings::Settings>(folder.str());
        settings::Settings::install(*engine, *chosen);
        scenes::registerScenes(*engine);
        engine->loadSceneNow(scenes::kMainScene);
        driver->frames(90);  // past the opening fade
    }
    ~SettingsPanel() override {
        qm::setMotionReduced(false);
        EstadoJuego::estadoJuego.reset();
        SoundManager::soundManager.reset();
        LevelController::levelController.reset();
    }
    void tap(const char* name) {
        GameObject* o = engine->findByName(name);
        ASSERT_NE(o, nullptr) << name << " is not shown";
        driver->tapObject(*o);
    }
    // The text of "Object/child/path": the shown object of that name, then the path below it.
    std::string caption(const std::string& path) {
        const size_t slash = path.find('/');
        GameObject* o = engine->findByName(path.substr(0, slash));
        GameObject* found = o ? o->find(path.substr(slash + 1)) : nullptr;
        const qm::UiText* t = found ? found->getComponent<qm::UiText>() : nullptr;
        return t ? t->text : "(missing " + path + ")";
    }
    EstadoJuego& state() { return *EstadoJuego::estadoJuego; }
    settings::GameSettings onDisk() { return settings::loadSettings(folder.str()).values; }

    std::unique_ptr<settings::Settings> chosen;
};

TEST_F(SettingsPanel, TheGearOpensItAndALanguageAppliesAtOnceToEveryText) {
    tap(sp::kSettingsButton);
    ASSERT_NE(engine->findByName(sp::kSettingsPanel), nullptr);
    EXPECT_EQ(caption(std::string(scenes::mainmenu::kPlayButton) + "/Text"), "Play");
    EXPECT_EQ(caption(std::string(sp::kSettingsPanel) + "/Window/Title"), "Settings");

    tap(sp::kLanguageSpanish);
    EXPECT_EQ(caption(std::string(scenes::mainmenu::kPlayButton) + "/Text"),
              "Jugar");  // the menu behind, without opening it again
    EXPECT_EQ(caption(std::string(sp::kSettingsPanel) + "/Window/Title"), "Ajustes");
    EXPECT_EQ(caption(std::string(sp::kFullscreenSwitch) + "/Text"), "No");
    EXPECT_EQ(state().languageDetected, 0);
    EXPECT_EQ(onDisk().language, settings::LanguageChoice::Spanish);

    // Back to the device's language (English here).
    tap(sp::kLanguageSystem);
    EXPECT_EQ(caption(std::string(scenes::mainmenu::kPlayButton) + "/Text"), "Play");
    EXPECT_EQ(onDisk().language, settings::LanguageChoice::System);

    // The back key closes it, and only it.
    driver->pressBack();
    driver->frame();
    EXPECT_EQ(engine->findByName(sp::kSettingsPanel), nullptr);
    EXPECT_EQ(engine->findByName("PanelExit"), nullptr);
}

TEST_F(SettingsPanel, AVolumeOfZeroIsTheSavedMuteAndRaisingItUnmutes) {
    tap(sp::kSettingsButton);
    for (int i = 0; i < 9; ++i) tap(sp::kMusicDown);
    EXPECT_FALSE(state().muteMusic);
    EXPECT_NEAR(onDisk().musicVolume, 0.1f, 1e-4);
    tap(sp::kMusicDown);  // to 0: muted, as the music button would
    EXPECT_TRUE(state().muteMusic);
    EXPECT_NE(engine->findByName(mutebuttons::kMusicButtonOff), nullptr);
    EXPECT_EQ(engine->findByName(mutebuttons::kMusicButtonOn), nullptr);
    EXPECT_NEAR(onDisk().musicVolume, 0.1f, 1e-4);  // the level to come back to
    EXPECT_FLOAT_EQ(engine->findByName(sp::kMusicBar)->getComponent<qm::Slider>()->value(), 0.0f);

    // The save file says muted too (the mute saved it), and holds no setting.
    state().Cargar();
    EXPECT_TRUE(state().muteMusic);

    tap(sp::kMusicUp);
    EXPECT_FALSE(state().muteMusic);
    EXPECT_NE(engine->findByName(mutebuttons::kMusicButtonOn), nullptr);
    EXPECT_NEAR(engine->findByName(sp::kMusicBar)->getComponent<qm::Slider>()->value(), 0.1f, 1e-4);

    // The menu's own mute button: the bar shows 0 while muted, the effects level is left as it was.
    tap(mutebuttons::kSfxButtonOn);
    EXPECT_TRUE(state().muteSfx);
    tap(sp::kSettingsButton);
    EXPECT_FLOAT_EQ(engine->findByName(sp::kEffectsBar)->getComponent<qm::Slider>()->value(), 0.0f);
    EXPECT_FLOAT_EQ(onDisk().effectsVolume, 1.0f);
    const qm::AudioSource* sfx = SoundManager::soundManager->sourceSfx.get();
    ASSERT_NE(sfx, nullptr);
    tap(sp::kEffectsDown);  // nothing to lower while muted
    EXPECT_TRUE(state().muteSfx);
    tap(sp::kEffectsUp);
    EXPECT_FALSE(state().muteSfx);
    EXPECT_NEAR(sfx->gain(), 0.1f, 1e-4);
}

TEST_F(SettingsPanel, TheSwitchesAreKeptAndReducedMotionStopsTheMenusIdleMotion) {
    // The Play button moves by itself as the menu idles...
    GameObject* play = engine->findByName(scenes::mainmenu::kPlayButton);
    ASSERT_NE(play, nullptr);
    const auto pose = [play] {
        return std::pair{play->transform().localPosition, play->transform().localScale};
    };
    const auto idle = pose();
    driver->runFor(0.7f);
    EXPECT_NE(pose(), idle);

    tap(sp::kSettingsButton);
    tap(sp::kReducedMotionSwitch);
    tap(sp::kTapHintsSwitch);
    EXPECT_TRUE(qm::motionReduced());
    EXPECT_EQ(caption(std::string(sp::kReducedMotionSwitch) + "/Text"), "On");
    EXPECT_EQ(caption(std::string(sp::kTapHintsSwitch) + "/Text"), "Off");
    const settings::GameSettings kept = onDisk();
    EXPECT_TRUE(kept.reducedMotion);
    EXPECT_FALSE(kept.showTapHints);

    // ...and not once less motion is asked for.
    tap(sp::kSettingsCloseButton);
    driver->frames(2);
    const auto still = pose();
    driver->runFor(1.0f);
    EXPECT_EQ(pose(), still);
}

TEST_F(SettingsPanel, ThePausePanelOpensTheSamePanelAndTapHintsOffKeepTheGuidePageShut) {
    tap(sp::kSettingsButton);
    tap(sp::kTapHintsSwitch);
    LevelController::levelController->actualLevel = &LevelController::levelController->levels[0];  // 1-1
    engine->loadSceneNow(gamescene::kSceneName);
    driver->frames(90);
    EXPECT_EQ(engine->findByName(guide::kPanelGuide), nullptr);  // 1-1 opens on its page when hints are on
    EXPECT_EQ(engine->timeScale(), 1.0f);
    tap(gamescene::kPauseButton);
    driver->frames(30);
    tap(sp::kSettingsButton);
    ASSERT_NE(engine->findByName(sp::kSettingsPanel), nullptr);
    EXPECT_EQ(caption(std::string(sp::kTapHintsSwitch) + "/Text"), "Off");
    driver->pressBack();
    driver->frames(30);
    EXPECT_EQ(engine->findByName(sp::kSettingsPanel), nullptr);
    EXPECT_NE(engine->findByName(gamescene::kPausePanel), nullptr);  // still paused under it
    EXPECT_EQ(engine->timeScale(), 0.0f);
}

}  // namespace

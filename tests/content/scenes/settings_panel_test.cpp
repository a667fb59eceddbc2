// The settings panel as the menu builds it, played through its buttons: a language applied at once to the
// open scene's texts, the volume steps whose 0 is the saved mute (the menu's own mute buttons follow), the
// switches, all kept in settings.json and never in the save; and the same panel over the pause panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

#include "content/game_scene/game_scene_names.h"
#include "content/guide/guide_names.h"
#include "content/scenes/main_scene_names.h"
#include "content/scenes/scenes.h"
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
    tap("SettingsButton");
    ASSERT_NE(engine->findByName("SettingsPanel"), nullptr);
    EXPECT_EQ(caption("PlayButton/Text"), "Play");
    EXPECT_EQ(caption("SettingsPanel/Window/Title"), "Settings");

    tap("LanguageSpanish");
    EXPECT_EQ(caption("PlayButton/Text"), "Jugar");  // the menu behind, without opening it again
    EXPECT_EQ(caption("SettingsPanel/Window/Title"), "Ajustes");
    EXPECT_EQ(caption("FullscreenSwitch/Text"), "No");
    EXPECT_EQ(state().languageDetected, 0);
    EXPECT_EQ(onDisk().language, settings::LanguageChoice::Spanish);

    // Back to the device's language (English here).
    tap("LanguageSystem");
    EXPECT_EQ(caption("PlayButton/Text"), "Play");
    EXPECT_EQ(onDisk().language, settings::LanguageChoice::System);

    tap("SettingsCloseButton");
    EXPECT_EQ(engine->findByName("SettingsPanel"), nullptr);
}

TEST_F(SettingsPanel, AVolumeOfZeroIsTheSavedMuteAndRaisingItUnmutes) {
    tap("SettingsButton");
    for (int i = 0; i < 9; ++i) tap("MusicDown");
    EXPECT_FALSE(state().muteMusic);
    EXPECT_NEAR(onDisk().musicVolume, 0.1f, 1e-4);
    tap("MusicDown");  // to 0: muted, as the music button would
    EXPECT_TRUE(state().muteMusic);
    EXPECT_NE(engine->findByName(mutebuttons::kMusicButtonOff), nullptr);
    EXPECT_EQ(engine->findByName(mutebuttons::kMusicButtonOn), nullptr);
    EXPECT_NEAR(onDisk().musicVolume, 0.1f, 1e-4);  // the level to come back to
    EXPECT_FLOAT_EQ(engine->findByName("MusicBar")->getComponent<qm::Slider>()->value(), 0.0f);

    // The save file says muted too (the mute saved it), and holds no setting.
    state().Cargar();
    EXPECT_TRUE(state().muteMusic);

    tap("MusicUp");
    EXPECT_FALSE(state().muteMusic);
    EXPECT_NE(engine->findByName(mutebuttons::kMusicButtonOn), nullptr);
    EXPECT_NEAR(engine->findByName("MusicBar")->getComponent<qm::Slider>()->value(), 0.1f, 1e-4);

    // The menu's own mute button: the bar shows 0 while muted, the effects level is left as it was.
    tap(mutebuttons::kSfxButtonOn);
    EXPECT_TRUE(state().muteSfx);
    tap("SettingsButton");
    EXPECT_FLOAT_EQ(engine->findByName("EffectsBar")->getComponent<qm::Slider>()->value(), 0.0f);
    EXPECT_FLOAT_EQ(onDisk().effectsVolume, 1.0f);
    const qm::AudioSource* sfx = SoundManager::soundManager->sourceSfx.get();
    ASSERT_NE(sfx, nullptr);
    tap("EffectsDown");  // nothing to lower while muted
    EXPECT_TRUE(state().muteSfx);
    tap("EffectsUp");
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

    tap("SettingsButton");
    tap("ReducedMotionSwitch");
    tap("TapHintsSwitch");
    EXPECT_TRUE(qm::motionReduced());
    EXPECT_EQ(caption("ReducedMotionSwitch/Text"), "On");
    EXPECT_EQ(caption("TapHintsSwitch/Text"), "Off");
    const settings::GameSettings kept = onDisk();
    EXPECT_TRUE(kept.reducedMotion);
    EXPECT_FALSE(kept.showTapHints);

    // ...and not once less motion is asked for.
    tap("SettingsCloseButton");
    driver->frames(2);
    const auto still = pose();
    driver->runFor(1.0f);
    EXPECT_EQ(pose(), still);
}

TEST_F(SettingsPanel, ThePausePanelOpensTheSamePanelAndTapHintsOffKeepTheGuidePageShut) {
    tap("SettingsButton");
    tap("TapHintsSwitch");
    LevelController::levelController->actualLevel = &LevelController::levelController->levels[0];  // 1-1
    engine->loadSceneNow("GameScene");
    driver->frames(90);
    EXPECT_EQ(engine->findByName(guide::kPanelGuide), nullptr);  // 1-1 opens on its page when hints are on
    EXPECT_EQ(engine->timeScale(), 1.0f);
    tap(gamescene::kPauseButton);
    driver->frames(30);
    tap("SettingsButton");
    ASSERT_NE(engine->findByName("SettingsPanel"), nullptr);
    EXPECT_EQ(caption("TapHintsSwitch/Text"), "Off");
}

}  // namespace

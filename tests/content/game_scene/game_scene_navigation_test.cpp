// The game scene's navigation as the game builds it: the pause button and the back key pause, resume brings
// the clock back after the panel has left, the end panels' buttons retry, go on to the next level or ask for
// more time, and focus loss (or a gamepad unplugged) pauses only a level in play. Played through the buttons
// by name.
#include <gtest/gtest.h>

#include <string>

#include "bot/level_bot.h"
#include "content/game_scene/game_scene.h"
#include "content/game_scene/game_scene_names.h"
#include "content/game_scene/level_start.h"
#include "content/scenes/scenes.h"
#include "core/level/level_controller.h"
#include "core/save/estado_juego.h"
#include "menus/mute_button_names.h"
#include "menus/ui_buttons.h"
#include "platform/anim/animation.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/window/sdl_input.h"
#include "play/game_controller.h"
#include "support/engine_fixture.h"
#include "support/guide_pages.h"

namespace {

using qm::GameObject;

class GameSceneNavigation : public qmtest::EngineTest {
  protected:
    // The base class is built first, so engine is ready for the physics world here. isGameFinished
    // is static and outlives a test; clearing it on both sides keeps a finished level from
    // reaching the next test, whichever suite that belongs to.
    GameSceneNavigation() : physics(*engine) { GameController::isGameFinished = false; }
    ~GameSceneNavigation() override { GameController::isGameFinished = false; }

    // Leaves the level open with its guide page closed, since an open page stops the clock. The
    // frame comes before closing, so the scene has run once by then.
    void open(int world, int level) {
        std::string error;
        ASSERT_TRUE(gamescene::openLevel(*engine, world, level, error)) << error;
        parts = gamescene::findParts(*engine);
        driver->frame();
        qmtest::closeGuidePage(*engine, *driver);
    }
    // Gives up after 1200 frames, so a level that never starts fails the assertion instead of
    // hanging the run.
    void untilStarted() {
        for (int i = 0; i < 60 * 20 && !parts.controller->isGameStarted; ++i) driver->frame();
        ASSERT_TRUE(parts.controller->isGameStarted);
    }
    // The tests read null as "not on the screen", so this lookup serves both to find an object and
    // to prove that it is hidden.
    GameObject* shown(const char* name) { return engine->findByName(name); }
    void tap(const char* name) {
        GameObject* o = shown(name);
        ASSERT_NE(o, nullptr) << name << " is not shown";
        driver->tapObject(*o);
    }
    // Read from the LevelController singleton and not from the scene, so it can change before the
    // next scene has loaded.
    const Level* current() const { return LevelController::levelController->actualLevel; }

    qm::PhysicsWorld physics;
    // Belongs to the scene that was open when findParts ran; fetch it again after a button has
    // loaded another one.
    gamescene::GameSceneParts parts;
};

TEST_F(GameSceneNavigation, ThePauseButtonStopsTheClockAndResumeStartsItAfterThePanelLeaves) {
    open(1, 1);
    ASSERT_TRUE(parts.buttons);
    EXPECT_EQ(parts.buttons->pausePanel.get(), parts.pausePanel.get());
    EXPECT_TRUE(parts.buttons->pausePanelAnim) << "taken from the pause panel in the game scene";
    EXPECT_TRUE(parts.buttons->pausePanelAnim->hasState("PauseOff"));
    // PauseOff plays while the time scale is still 0. On scaled time it would never advance, and
    // the panel would never leave.
    EXPECT_TRUE(parts.buttons->pausePanelAnim->unscaledTime);
    for (const auto* fade :
         {&parts.buttons->panelFadeLoad, &parts.buttons->panelFadeLoad2, &parts.buttons->panelFadeLoad3})
        EXPECT_TRUE(*fade);

    untilStarted();
    tap(gamescene::kPauseButton);
    EXPECT_EQ(engine->timeScale(), 0.0f);
    ASSERT_NE(shown(gamescene::kPausePanel), nullptr);
    EXPECT_NE(shown(mutebuttons::kSfxButtonOn), nullptr) << "the sound buttons show the saved state";
    EXPECT_EQ(shown(mutebuttons::kSfxButtonOff), nullptr);
    // Kept from the paused moment and used twice: equal after a second of pause, and lower once
    // the clock runs again.
    const float left = parts.controller->timeRemaining;
    driver->runFor(1.0f);
    EXPECT_FLOAT_EQ(parts.controller->timeRemaining, left) << "the countdown stands still";

    tap(gamescene::kResumeButton);
    EXPECT_TRUE(parts.buttons->pausePanelAnim->isPlaying("PauseOff"));
    EXPECT_EQ(engine->timeScale(), 0.0f) << "the panel leaves first";
    // Long enough for PauseOff to end, which is when the time scale goes back to 1 and the panel
    // is hidden.
    driver->runFor(0.6f);
    EXPECT_EQ(engine->timeScale(), 1.0f);
    EXPECT_EQ(shown(gamescene::kPausePanel), nullptr);
    driver->runFor(0.5f);
    EXPECT_LT(parts.controller->timeRemaining, left);
}

TEST_F(GameSceneNavigation, TheBackKeyPausesAPlayingLevelAndDoesNothingWhilePaused) {
    open(1, 1);
    untilStarted();
    driver->pressBack();
    driver->frame();
    EXPECT_EQ(engine->timeScale(), 0.0f);
    ASSERT_NE(shown(gamescene::kPausePanel), nullptr);
    // The second press must not act as resume: both the stopped clock and the panel have to stay
    // as the first press left them.
    driver->pressBack();
    driver->frame();
    EXPECT_EQ(engine->timeScale(), 0.0f) << "pressed again while paused, nothing changes";
    EXPECT_NE(shown(gamescene::kPausePanel), nullptr);
}

TEST_F(GameSceneNavigation, FocusLossPausesOnlyALevelInPlay) {
    open(1, 1);
    UIButtons& buttons = *parts.buttons;
    // Already set before the level starts, yet the first focus loss below leaves the clock at 1;
    // being set is therefore not enough to pause.
    ASSERT_TRUE(buttons.levelInPlay);
    buttons.OnApplicationFocus(false);
    EXPECT_EQ(engine->timeScale(), 1.0f) << "not started yet";
    untilStarted();
    buttons.OnApplicationFocus(false);
    EXPECT_EQ(engine->timeScale(), 0.0f);
    EXPECT_NE(shown(gamescene::kPausePanel), nullptr);
}

TEST_F(GameSceneNavigation, AGamepadUnpluggedDuringPlayPausesTheLevel) {
    qm::Gamepads pads(true);
    // Hooked up before the level is opened, so the pause has to reach the scene that is open when
    // the pad goes, not the one open now.
    scenes::pauseWhenAGamepadGoes(pads, *engine);
    // SDL reports a pad's coming and going as queued events; pads learns of either only when the
    // queue is drained into it, hence a pump after the attach and another after the detach.
    const auto pump = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) pads.handleEvent(*engine, e);
    };
    SDL_VirtualJoystickDesc desc{};
    // SDL checks this field and refuses a description whose version is not the one it knows, so
    // zero-filling alone is not enough.
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // Gives a device index, or a negative value on failure; the same index is used to detach the
    // pad later.
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    pump();
    ASSERT_EQ(pads.connected(), 1);
    open(1, 1);
    untilStarted();
    EXPECT_EQ(engine->timeScale(), 1.0f);
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    pump();
    EXPECT_EQ(engine->timeScale(), 0.0f);
    EXPECT_NE(shown(gamescene::kPausePanel), nullptr);
}

TEST_F(GameSceneNavigation, NextAfterAWinLoadsTheGameSceneOnTheNextLevel) {
    open(1, 1);
    // step() returns false once the bot has finished, and only then is its result read.
    bot::LevelBot player(*engine, bot::BotOptions{});
    while (player.step()) {
    }
    ASSERT_TRUE(player.result().won);
    driver->runFor(3.0f);
    ASSERT_NE(shown(gamescene::kSuccessPanel), nullptr);
    tap("Next");
    // The level changes with the tap itself, while the scene follows within the 1.2 seconds run
    // below.
    EXPECT_EQ(current()->numLevel, 2);
    driver->runFor(1.2f);
    EXPECT_EQ(engine->activeSceneName(), "GameScene");
    // The parts held so far were those of the finished level's scene. The frame after this lets
    // the new controller write its level label.
    parts = gamescene::findParts(*engine);
    driver->frame();
    const auto* indicator = parts.controller->levelActualIndicator->getComponentInChildren<qm::UiText>(true);
    // The label puts the level before the world: level 2 of world 1 reads 2-1.
    EXPECT_EQ(indicator->text, "Level\n<size=250>2-1</size>");
    EXPECT_EQ(LevelController::levelController->levels[0].status(), 3) << "the win was kept";
}

TEST_F(GameSceneNavigation, TheEndPanelsRetryAndAskForMoreTime) {
    open(1, 5);  // a level without a guide page, which would stop the clock again after the retry
    untilStarted();
    // Forces the loss without playing the level out. It has to come after the start, as the
    // countdown runs only from there.
    parts.controller->timeRemaining = 0.0f;
    driver->runFor(1.5f);
    ASSERT_NE(shown(gamescene::kGameOverPanel), nullptr);
    EXPECT_EQ(engine->timeScale(), 0.0f);
    tap("ExtraTime");
    EXPECT_EQ(analytics.count("Anuncio: Extra Time Request"), 1);

    GameObject* over = shown(gamescene::kGameOverPanel);
    // Found by its path below this panel rather than by name alone, so a Retry button elsewhere in
    // the scene cannot be taken for it.
    driver->tapObject(*over->find("Ordinary/Retry"));
    driver->runFor(1.2f);
    EXPECT_EQ(engine->activeSceneName(), "GameScene");
    parts = gamescene::findParts(*engine);
    // The game over panel had stopped the clock at 0; a retry that left it there would open a
    // frozen level.
    EXPECT_EQ(engine->timeScale(), 1.0f);
    EXPECT_EQ(current()->numLevel, 5) << "the same level again";
    EXPECT_EQ(shown(gamescene::kGameOverPanel), nullptr);
}

}  // namespace

// The game scene's navigation: the pause panel, the fade panels, the scene's UIButtons wired to the pause,
// end-panel and pause-panel buttons, and the game music. The object names are the ones the campaign bot
// presses.
#include <array>
#include <string>

#include "content/game_scene/game_scene.h"
#include "content/game_scene/game_scene_names.h"
#include "content/kit/back_out.h"
#include "content/kit/pop_animation.h"
#include "content/kit/widgets.h"
#include "content/scenes/settings_panel.h"
#include "menus/mute_button_names.h"
#include "menus/scene_audio.h"
#include "menus/settings_ctrl.h"
#include "menus/ui_buttons.h"
#include "platform/anim/animation.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "play/game_controller.h"

namespace gamescene {

namespace {

using qm::Color;
using qm::GameObject;
using qm::Handle;

// Writing on the light windows, as on the end panels.
constexpr Color kInk{0.36f, 0.2f, 0.45f, 1.0f};
constexpr Color kFade{0.05f, 0.06f, 0.1f, 1.0f};

qm::Button& roundButton(qm::Engine& e, GameObject& parent, const char* name, const char* face,
                        const char* icon, kit::Place place) {
    return kit::iconButton(
        e, parent,
        {.name = name, .place = place, .face = face, .icon = icon, .iconScale = 0.62f, .iconLift = 0.0f});
}

bool levelEnded(const qm::Handle<GameController>& controller) {
    const GameController* gc = controller.get();
    return gc && (gc->gameOver || gc->result() >= 0 || (gc->isGameStarted && GameController::isGameFinished));
}

}  // namespace

void EndOfLevelControls::update() {
    const bool ended = levelEnded(controller);
    if (ended == hidden_) return;
    hidden_ = ended;
    for (const Handle<GameObject>& h : {pauseButton, guideButton})
        if (GameObject* o = h.get()) o->setActive(!ended);
}

void buildNavigation(qm::Engine& e, GameSceneParts& parts) {
    GameObject* ui = parts.interfaceCanvas.get();
    if (!ui) return;
    auto& audio = e.createObject("SceneAudio").addComponent<SceneAudio>();
    audio.tune = SceneAudio::Tune::Game;
    auto& buttons = e.createObject("UIButtons").addComponent<UIButtons>();
    parts.buttons = Handle<UIButtons>(&buttons);
    // Focus loss pauses only a level in play: started, and neither won nor lost.
    buttons.levelInPlay = [controller = parts.controller] {
        const GameController* gc = controller.get();
        return gc && gc->isGameStarted && !GameController::isGameFinished;
    };
    buttons.levelEnded = [controller = parts.controller] { return levelEnded(controller); };
    buttons.screenRoots = {Handle<GameObject>(ui)};
    // The pause and guide buttons go while the level's end is shown: an ended level is never paused.
    auto& endControls = buttons.gameObject().addComponent<EndOfLevelControls>();
    endControls.controller = parts.controller;
    if (qm::Button* pauseButton = parts.pauseButton.get())
        endControls.pauseButton = Handle<GameObject>(&pauseButton->gameObject());
    const auto wire = [&audio](qm::Button* button) -> qm::UiEvent<>* {
        if (!button) return nullptr;
        button->onClick.addPersistentListener(audio, &SceneAudio::click);
        return &button->onClick;
    };
    const auto bind = [&](const Handle<qm::Button>& button, void (UIButtons::*action)()) {
        if (qm::UiEvent<>* click = wire(button.get())) click->addPersistentListener(buttons, action);
    };

    bind(parts.pauseButton, &UIButtons::PauseButton);
    bind(parts.nextLevelButton, &UIButtons::NextLevelButton);
    bind(parts.successRetryButton, &UIButtons::RetryButton);
    bind(parts.retryButton, &UIButtons::RetryButton);
    bind(parts.specialRetryButton, &UIButtons::RetryButton);
    bind(parts.extraTimeButton, &UIButtons::ExtraTimeReward);
    for (const Handle<qm::Button>* home : {&parts.successHomeButton, &parts.homeButton, &parts.specialHomeButton})
        if (qm::UiEvent<>* click = wire(home->get()))
            click->addPersistentListener(buttons, &UIButtons::LoadSceneButton, std::string("LevelSelection"));
    // The back key on an end panel takes the player home, as its map button does.
    if (GameController* gc = parts.controller.get()) {
        if (GameObject* success = gc->panelSuccess.get(); success && parts.successHomeButton)
            kit::backOut(*success, *parts.successHomeButton);
        if (GameObject* over = gc->panelGameOver.get())
            kit::backOut(*over, [homes = std::array{parts.specialHomeButton, parts.homeButton}] {
                for (const Handle<qm::Button>& h : homes)
                    if (qm::Button* b = h.get(); b && b->isActiveAndEnabled()) return b->onClick.invoke();
            });
    }

    // The pause panel, above the end panels: the sound buttons, resume, retry and back to the level map.
    GameObject& pause = kit::overlay(e, *ui, gamescene::kPausePanel, {0.02f, 0.03f, 0.08f, 0.62f});
    // Leaves faster than the half second UIButtons waits before hiding the panel.
    kit::popAnimation(pause,
                      {.inState = "PauseOn", .outState = "PauseOff", .outScale = 0.85f, .outSec = 0.4f});
    GameObject& window = kit::panel(
        e, pause,
        {.name = "Window",
         .place = kit::centred({0.5f, 0.5f}, {900.0f, 800.0f}),
         .title = kit::TextDef{.name = "Title",
                               .place = kit::centred({0.5f, 1.0f}, {800.0f, 120.0f}, {0.0f, -90.0f}),
                               .label = {.text = "Paused", .size = 84, .color = kInk}}});
    struct Toggle {
        const char* name;
        const char* icon;
        float x;
        Handle<GameObject> UIButtons::*slot;
        void (UIButtons::*action)();
    };
    constexpr Toggle kToggles[] = {
        {mutebuttons::kSfxButtonOn, "IconSoundOn", -110.0f, &UIButtons::sfxButtonOn, &UIButtons::sfxButton},
        {mutebuttons::kSfxButtonOff, "IconSoundOff", -110.0f, &UIButtons::sfxButtonOff,
         &UIButtons::sfxButton},
        {mutebuttons::kMusicButtonOn, "IconMusicOn", 110.0f, &UIButtons::musicButtonOn,
         &UIButtons::musicButton},
        {mutebuttons::kMusicButtonOff, "IconMusicOff", 110.0f, &UIButtons::musicButtonOff,
         &UIButtons::musicButton},
    };
    for (const Toggle& t : kToggles) {
        qm::Button& b = roundButton(e, window, t.name, "RoundButtonBlue", t.icon,
                                    kit::centred({0.5f, 0.5f}, {150.0f, 150.0f}, {t.x, 100.0f}));
        wire(&b)->addPersistentListener(buttons, t.action);
        buttons.*t.slot = Handle<GameObject>(&b.gameObject());
    }
    qm::Button& resume =
        kit::captionButton(e, window,
                           {.name = gamescene::kResumeButton,
                            .place = kit::centred({0.5f, 0.5f}, {480.0f, 140.0f}, {0.0f, -85.0f}),
                            .caption = "Resume"});
    wire(&resume)->addPersistentListener(buttons, &UIButtons::pauseOff);
    kit::backOut(pause, resume);
    qm::Button& home = roundButton(e, window, gamescene::kHomeButton, "RoundButtonBlue", "IconHome",
                                   kit::at({0.5f, 0.0f}, {150.0f, 150.0f}, {-130.0f, 50.0f}));
    wire(&home)->addPersistentListener(buttons, &UIButtons::LoadSceneButton, std::string("LevelSelection"));
    qm::Button& retry = roundButton(e, window, gamescene::kRetryButton, "RoundButtonYellow", "IconRetry",
                                    kit::at({0.5f, 0.0f}, {150.0f, 150.0f}, {130.0f, 50.0f}));
    wire(&retry)->addPersistentListener(buttons, &UIButtons::RetryButton);
    // The settings, over the pause panel, from the gear at its upper right.
    qm::Button& gear = scenes::settingsButton(
        e, window, kit::centred({1.0f, 1.0f}, {130.0f, 130.0f}, {-40.0f, -40.0f}), audio);
    SettingsCtrl& settingsPanel = scenes::buildSettingsPanel(e, *ui, audio, gear);
    settingsPanel.onSoundChanged = [handler = Handle<UIButtons>(&buttons)] {
        if (UIButtons* b = handler.get()) b->checkAudioState();
    };
    pause.setActive(false);
    buttons.pausePanel = Handle<GameObject>(&pause);
    parts.pausePanel = buttons.pausePanel;

    // The fade panels over everything: opaque when the scene opens, faded away over its first second.
    Handle<qm::UiImage>* fades[] = {&buttons.panelFadeLoad, &buttons.panelFadeLoad2, &buttons.panelFadeLoad3};
    for (size_t i = 0; i < std::size(fades); ++i) {
        const std::string name =
            i == 0 ? std::string("PanelFadeLoad") : "PanelFadeLoad" + std::to_string(i + 1);
        GameObject& fade = kit::overlay(e, *ui, name, kFade, kit::Taps::PassThrough);
        *fades[i] = Handle<qm::UiImage>(fade.getComponent<qm::UiImage>());
    }
}

}  // namespace gamescene

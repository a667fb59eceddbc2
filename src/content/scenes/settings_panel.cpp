#include "content/scenes/settings_panel.h"

#include <string>

#include "content/kit/back_out.h"
#include "content/scenes/menu_parts.h"
#include "content/scenes/settings_panel_names.h"
#include "menus/scene_audio.h"
#include "menus/settings_ctrl.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"

namespace scenes {

using qm::GameObject;
using qm::Handle;

namespace {

constexpr float kRowTop = 255.0f;  // the first row's middle, from the window's middle
constexpr float kRowStep = 118.0f;
constexpr float kLabelX = -390.0f;  // the middle of the labels' column
constexpr float kControlsX = 250.0f;

float rowY(int row) {
    return kRowTop - kRowStep * static_cast<float>(row);
}

}  // namespace

SettingsCtrl& buildSettingsPanel(qm::Engine& e, GameObject& ui, SceneAudio& audio, qm::Button& opener) {
    GameObject& dimmer = kit::overlay(e, ui, settingspanel::kSettingsPanel, kDim);
    auto& ctrl = dimmer.addComponent<SettingsCtrl>();
    opener.onClick.addPersistentListener(ctrl, &SettingsCtrl::Open);
    ctrl.panel = Handle<GameObject>(&dimmer);
    GameObject& window =
        kit::panel(e, dimmer,
                   {.name = "Window",
                    .place = kit::centred({0.5f, 0.5f}, {1400.0f, 1000.0f}),
                    .title = kit::TextDef{.name = "Title",
                                          .place = kit::centred({0.5f, 1.0f}, {900.0f, 110.0f}, {0, -80}),
                                          .label = {.text = "Settings", .size = 76, .color = kBrown}}});
    popIn(window);
    const auto say = [&ctrl](qm::UiText& widget, std::string spanish, std::string english) {
        ctrl.texts.push_back({Handle<qm::UiText>(&widget), std::move(spanish), std::move(english)});
    };
    say(*window.child(0)->getComponent<qm::UiText>(), "Ajustes", "Settings");

    const auto rowLabel = [&](const char* name, int row, std::string spanish, std::string english) {
        qm::UiText& t =
            kit::text(e, window,
                      {.name = name,
                       .place = kit::centred({0.5f, 0.5f}, {480.0f, 100.0f}, {kLabelX, rowY(row)}),
                       .label = {.text = english, .size = 48, .color = kBrown}});
        say(t, std::move(spanish), std::move(english));
    };
    const auto button = [&](const char* name, std::string_view face, float x, int row, float width,
                            std::string caption, float captionScale = 0.42f) -> qm::Button& {
        return clicking(
            kit::captionButton(e, window,
                               {.name = name,
                                .place = kit::centred({0.5f, 0.5f}, {width, 100.0f}, {x, rowY(row)}),
                                .face = face,
                                .caption = std::move(caption),
                                .captionScale = captionScale}),
            audio);
    };
    const auto caption = [](qm::Button& b) {
        return b.gameObject().find("Text")->getComponent<qm::UiText>();
    };

    // Language: the device's, or one of the two.
    rowLabel("LanguageLabel", 0, "Idioma", "Language");
    struct Choice {
        const char* name;
        const char* spanish;
        const char* english;
        float x;
    };
    constexpr Choice kChoices[] = {{settingspanel::kLanguageSystem, "Sistema", "System", 0.0f},
                                   {settingspanel::kLanguageSpanish, "Español", "Español", 250.0f},
                                   {settingspanel::kLanguageEnglish, "English", "English", 500.0f}};
    for (int i = 0; i < 3; ++i) {
        qm::Button& b = button(kChoices[i].name, "ButtonBlue", kChoices[i].x, 0, 240.0f, kChoices[i].english);
        say(*caption(b), kChoices[i].spanish, kChoices[i].english);
        b.onClick.addPersistentListener(ctrl, &SettingsCtrl::ChooseLanguage, i);
        GameObject& mark =
            kit::widget(e, b.gameObject(), "Chosen", kit::centred({0.5f, 0.0f}, {180.0f, 10.0f}, {0, -8}));
        kit::plain(mark, {1.0f, 0.85f, 0.2f, 1.0f});
        ctrl.languageMarks[i] = Handle<GameObject>(&mark);
    }

    // The two volumes: a step down, the bar (which also follows the pointer), a step up.
    struct Volume {
        const char* label;
        const char* spanish;
        const char* english;
        const char* down;
        const char* bar;
        const char* up;
        void (SettingsCtrl::*lower)();
        void (SettingsCtrl::*raise)();
        void (SettingsCtrl::*moved)(float);
        Handle<qm::Slider> SettingsCtrl::*slot;
    };
    const Volume kVolumes[] = {
        {"MusicLabel", "Música", "Music", settingspanel::kMusicDown, settingspanel::kMusicBar,
         settingspanel::kMusicUp, &SettingsCtrl::MusicDown, &SettingsCtrl::MusicUp,
         &SettingsCtrl::MusicBarMoved, &SettingsCtrl::musicBar},
        {"EffectsLabel", "Efectos", "Effects", settingspanel::kEffectsDown, settingspanel::kEffectsBar,
         settingspanel::kEffectsUp, &SettingsCtrl::EffectsDown, &SettingsCtrl::EffectsUp,
         &SettingsCtrl::EffectsBarMoved, &SettingsCtrl::effectsBar},
    };
    for (int i = 0; i < 2; ++i) {
        const Volume& v = kVolumes[i];
        const int row = 1 + i;
        rowLabel(v.label, row, v.spanish, v.english);
        button(v.down, "ButtonYellow", kControlsX - 250.0f, row, 110.0f, "-", 0.75f)
            .onClick.addPersistentListener(ctrl, v.lower);
        qm::Slider& bar = kit::timeBar(
            e, window,
            {.name = v.bar, .place = kit::centred({0.5f, 0.5f}, {340.0f, 64.0f}, {kControlsX, rowY(row)})});
        kit::plain(bar.gameObject(), {0, 0, 0, 0}, kit::Taps::Take);  // the bar takes the pointer
        bar.interactable = true;
        bar.onValueChanged.addPersistentListener(ctrl, v.moved);
        ctrl.*v.slot = Handle<qm::Slider>(&bar);
        button(v.up, "ButtonYellow", kControlsX + 250.0f, row, 110.0f, "+", 0.75f)
            .onClick.addPersistentListener(ctrl, v.raise);
    }

    // The three switches.
    struct Switch {
        const char* label;
        const char* spanish;
        const char* english;
        const char* name;
        void (SettingsCtrl::*flip)();
        Handle<qm::UiText> SettingsCtrl::*slot;
    };
    const Switch kSwitches[] = {
        {"FullscreenLabel", "Pantalla completa", "Full screen", settingspanel::kFullscreenSwitch,
         &SettingsCtrl::SwitchFullscreen, &SettingsCtrl::fullscreenCaption},
        {"ReducedMotionLabel", "Menos movimiento", "Reduced motion", settingspanel::kReducedMotionSwitch,
         &SettingsCtrl::SwitchReducedMotion, &SettingsCtrl::reducedMotionCaption},
        {"TapHintsLabel", "Mostrar las pistas", "Show tap hints", settingspanel::kTapHintsSwitch,
         &SettingsCtrl::SwitchTapHints, &SettingsCtrl::tapHintsCaption},
    };
    for (int i = 0; i < 3; ++i) {
        const Switch& s = kSwitches[i];
        const int row = 3 + i;
        rowLabel(s.label, row, s.spanish, s.english);
        qm::Button& b = button(s.name, "ButtonGreen", kControlsX, row, 240.0f, "On");
        b.onClick.addPersistentListener(ctrl, s.flip);
        ctrl.*s.slot = Handle<qm::UiText>(caption(b));
        ctrl.switchFaces[i] = Handle<qm::UiImage>(b.getComponent<qm::UiImage>());
    }

    qm::Button& close = kit::iconButton(e, window,
                                        {.name = settingspanel::kSettingsCloseButton,
                                         .place = kit::centred({1.0f, 1.0f}, {130, 130}, {-40, -40}),
                                         .icon = "IconClose"});
    clicking(close, audio).onClick.addPersistentListener(ctrl, &SettingsCtrl::Close);
    kit::backOut(dimmer, close);  // the back key closes it, as its close button does
    dimmer.setActive(false);
    return ctrl;
}

qm::Button& settingsButton(qm::Engine& e, GameObject& parent, const kit::Place& place, SceneAudio& audio) {
    return clicking(
        kit::iconButton(e, parent,
                        {.name = settingspanel::kSettingsButton, .place = place, .icon = "IconGear"}),
        audio);
}

}  // namespace scenes

#pragma once
// SettingsCtrl: the settings panel that the gear button of the main menu and of the pause panel opens. It
// shows and changes the player's settings (core/settings): the language (the device's, Spanish or English:
// applied at once to every text of the open scenes), the music and effects volumes (a level of 0 is the mute
// of the saved state: the sound manager's mute is switched with it, so the saved flags and the mute buttons
// stay in step), full screen, reduced motion and the tap hints (the guide's cards as their levels open).
// Every change is saved at once; the panel's own wording follows the language too.
#include <functional>
#include <string>
#include <vector>

#include "menus/multilanguage_text.h"
#include "platform/object/component.h"
#include "platform/object/game_object.h"
#include "platform/object/handle.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

class SettingsCtrl : public qm::Behaviour<SettingsCtrl> {
  public:
    // Set in the scene.
    qm::Handle<qm::GameObject> panel;  // shown while the settings are open
    // One mark per language choice (device, Spanish, English), shown on the chosen one.
    qm::Handle<qm::GameObject> languageMarks[3];
    qm::Handle<qm::Slider> musicBar;
    qm::Handle<qm::Slider> effectsBar;
    // The captions of the three switches, which read "On" or "Off" in the language in force.
    qm::Handle<qm::UiText> fullscreenCaption;
    qm::Handle<qm::UiText> reducedMotionCaption;
    qm::Handle<qm::UiText> tapHintsCaption;
    // The three switches' faces (full screen, reduced motion, tap hints), dimmed while off.
    qm::Handle<qm::UiImage> switchFaces[3];
    // The panel's fixed wording.
    std::vector<MultilanguageText> texts;
    // After a mute changed here: the scene redraws its own sound buttons.
    std::function<void()> onSoundChanged;

    // Bound to buttons.
    void Open();
    void Close();
    void ChooseLanguage(int choice);  // 0 the device's, 1 Spanish, 2 English
    void MusicDown();
    void MusicUp();
    void EffectsDown();
    void EffectsUp();
    void MusicBarMoved(float level);
    void EffectsBarMoved(float level);
    void SwitchFullscreen();
    void SwitchReducedMotion();
    void SwitchTapHints();

    static constexpr float kVolumeStep = 0.1f;

    // Puts `language` (0 Spanish, 1 English) into the saved state and every text of the open scenes.
    static void applyLanguageEverywhere(qm::Engine& engine, int language);

    void start() override;

  private:
    // The level shown for a kind of sound: 0 while muted, else its saved level.
    void setMusicLevel(float level);
    void setEffectsLevel(float level);
    void refresh();
    bool refreshing_ = false;
};

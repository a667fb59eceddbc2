#pragma once
// The settings panel, the same in the main menu and over the pause panel, and the gear button that opens it.
//
//   SettingsPanel (dimmer, hidden) / Window: Title, SettingsCloseButton,
//     rows: LanguageLabel with LanguageSystem, LanguageSpanish, LanguageEnglish (each with its "Chosen"
//     mark);
//           MusicLabel with MusicDown, MusicBar, MusicUp; EffectsLabel with EffectsDown, EffectsBar,
//           EffectsUp; FullscreenLabel with FullscreenSwitch, ReducedMotionLabel with ReducedMotionSwitch,
//           TapHintsLabel with TapHintsSwitch (each switch's caption reads On or Off)
#include "content/kit/widgets.h"

class SceneAudio;
class SettingsCtrl;

namespace qm {
class Button;
class Engine;
class GameObject;
}  // namespace qm

namespace scenes {

// A round gear button (settingspanel::kSettingsButton) under `parent`, for buildSettingsPanel to wire (made first, so
// that the panel, made later, draws over it).
qm::Button& settingsButton(qm::Engine& e, qm::GameObject& parent, const kit::Place& place, SceneAudio& audio);
// Builds the panel under `ui` (hidden) with its controller, opened by `opener`, and returns the controller.
SettingsCtrl& buildSettingsPanel(qm::Engine& e, qm::GameObject& ui, SceneAudio& audio, qm::Button& opener);

}  // namespace scenes

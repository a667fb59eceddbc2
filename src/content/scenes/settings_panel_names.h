#pragma once
// The objects of the settings panel (the same in the main menu and over the pause panel) that other code
// finds by name: the tests, the screenshot tool's --tap and --where.

namespace scenes::settingspanel {

inline constexpr char kSettingsButton[] = "SettingsButton";  // the gear that opens it
inline constexpr char kSettingsPanel[] = "SettingsPanel";
inline constexpr char kSettingsCloseButton[] = "SettingsCloseButton";
inline constexpr char kLanguageSystem[] = "LanguageSystem";
inline constexpr char kLanguageSpanish[] = "LanguageSpanish";
inline constexpr char kLanguageEnglish[] = "LanguageEnglish";
inline constexpr char kMusicDown[] = "MusicDown";
inline constexpr char kMusicBar[] = "MusicBar";
inline constexpr char kMusicUp[] = "MusicUp";
inline constexpr char kEffectsDown[] = "EffectsDown";
inline constexpr char kEffectsBar[] = "EffectsBar";
inline constexpr char kEffectsUp[] = "EffectsUp";
inline constexpr char kFullscreenSwitch[] = "FullscreenSwitch";
inline constexpr char kReducedMotionSwitch[] = "ReducedMotionSwitch";
inline constexpr char kTapHintsSwitch[] = "TapHintsSwitch";

}  // namespace scenes::settingspanel

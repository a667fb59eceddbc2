#pragma once
// The names of the sound and music buttons (mute_buttons.h) that the main menu and the pause panel both
// carry, for the builders that make them and the tests that look them up; a test over the sources fails on a
// literal of one of these names anywhere but here.

namespace mutebuttons {

inline constexpr char kSfxButtonOn[] = "SfxButtonOn";
inline constexpr char kSfxButtonOff[] = "SfxButtonOff";
inline constexpr char kMusicButtonOn[] = "MusicButtonOn";
inline constexpr char kMusicButtonOff[] = "MusicButtonOff";

}  // namespace mutebuttons

#pragma once
// The objects of the level map ("LevelSelection") that other code finds by name: the bot, the screenshot
// tool's --tap and --where, the tests. The builder names them with these constants and every look-up uses
// them, so a renamed object is a compile error, not a bot stuck at run time; a test over the sources fails on
// a literal of one of these names anywhere but here.
#include <string>

namespace scenes::levelmap {

// A level's button on its world's page: kLevelButton + the level's number ("LevelButton7"), the form the
// catalogue holder reads back (core/level/level_controller.h).
inline constexpr char kLevelButton[] = "LevelButton";
inline std::string levelButton(int number) {
    return std::string(kLevelButton).append(std::to_string(number));
}

inline constexpr char kBackButton[] = "BackButton";  // to the main menu
inline constexpr char kButtonNext[] = "ButtonNext";  // the next world
inline constexpr char kButtonPrev[] = "ButtonPrev";  // the previous world

// The two info panels, each with its play and close button.
inline constexpr char kPanelInfoSelectedLevel[] = "PanelInfoSelectedLevel";
inline constexpr char kPanelInfoFinalLevel[] = "PanelInfoFinalLevel";
inline constexpr char kPlayButton[] = "PlayButton";
inline constexpr char kCloseButton[] = "CloseButton";

// The line a locked level or a shut final's Play shows when tapped, on a canvas of its own.
inline constexpr char kLockedCanvas[] = "LockedCanvas";
inline constexpr char kLockedLine[] = "LockedLine";

}  // namespace scenes::levelmap

#pragma once
// The scenes this folder builds, registered by name: "MainScene" (the main menu), "ArtGallery" (every art
// item on a sheet), "TileGallery" (every tile kind large, as world sprites) and "BusyScene" (a full board
// with its interface and effects, for the drawing benchmark and the pixel tests).
#include <functional>
#include <string_view>

#include "platform/engine/input_event.h"
#include "platform/math/vec2.h"

namespace qm {
class Engine;
class Gamepads;
class Scene;
}  // namespace qm

namespace scenes {

inline constexpr std::string_view kMainScene = "MainScene";
// Opens and closes the main menu's hidden debug panel (progress tools for testing).
inline constexpr qm::KeyChord kDebugChord{.key = 'd', .ctrl = true, .shift = true};

// The main menu's opening picture: its fade panel, opaque, before it fades away. The window shows it the
// moment it opens, while the menu is built behind it.
qm::Color openingColor();

// Registers every scene of the game: those above, the level map and the game scene.
void registerScenes(qm::Engine& engine);

// A gamepad unplugged during a level in play pauses it, as leaving the window does.
void pauseWhenAGamepadGoes(qm::Gamepads& pads, qm::Engine& engine);

void buildMainScene(qm::Engine& engine, qm::Scene& scene);
void buildArtGallery(qm::Engine& engine, qm::Scene& scene);
void buildTileGallery(qm::Engine& engine, qm::Scene& scene);
void buildBusyScene(qm::Engine& engine, qm::Scene& scene);

// The level a tool wants played ("--level W-L" of the screenshot tool): content code that can choose a
// current level installs a chooser; the tool calls chooseLevel once the scene's objects exist and before
// their first frame. The default chooser picks the catalogue level of that world and number as the current
// level, when the catalogue holder is there. Returns false (logged) when no level could be chosen.
using LevelChooser = std::function<bool(qm::Engine&, int world, int level)>;
void setLevelChooser(LevelChooser chooser);
bool chooseLevel(qm::Engine& engine, int world, int level);

}  // namespace scenes

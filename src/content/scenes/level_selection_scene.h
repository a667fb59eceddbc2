#pragma once
// The level map ("LevelSelection"): one page per world of the level catalogue (up to four) side by side on
// the world carousel's strip, thirty level buttons on each page along a winding path over the world's
// backdrop, the regular and the final level info panels, the page indicators, the next-world and
// previous-world buttons and the button back to the main menu.
//
// The places the level catalogue holder (core/level/level_controller.h), the world carousel
// (menus/ctrl_selector_mundo.h) and the navigation buttons (menus/ui_buttons.h) count on are named below;
// the builder makes them in this order and the scene's tests hold it to them.
#include <cstddef>
#include <string_view>

namespace qm {
class Engine;
class Scene;
}  // namespace qm

namespace scenes {

inline constexpr std::string_view kLevelSelection = "LevelSelection";

void buildLevelSelectionScene(qm::Engine& engine, qm::Scene& scene);

namespace levelmap {

// The carousel knows the strip positions of five worlds; the final info panel has characters for four.
inline constexpr int kMaxWorlds = 4;
inline constexpr int kButtonsPerWorld = 30;

// The strip: the page of world k is centred at minus the carousel's position k, so each authored strip
// position puts its world exactly in the middle of the screen. Worlds 2 to 4 are 1907 strip units apart, so a
// page is 1907 units wide and the strip's parent is scaled to make it one canvas width (1920). Where two
// positions lie further apart (1919 between worlds 1 and 2) the earlier page's backdrop reaches over the gap,
// which only shows during a slide.
inline constexpr float kPageWidth = 1907.0f;
inline constexpr float kStripScale = 1920.0f / kPageWidth;

// A level button's images in hierarchy order: the background (authored as the locked look), then the
// markers of zero to three stars, hidden. A final level's button carries no markers: its first child is the
// knight, with an Animation whose state "KnightFree" + world shows the freed picture.
inline constexpr size_t kButtonBackground = 0;
inline constexpr size_t kFirstStarMarker = 1;  // the marker of s stars is image kFirstStarMarker + s
inline constexpr size_t kFinalButtonKnight = 0;

// The regular info panel: child kInfoWindow holds six authored children (in this order) and receives the
// star display as its seventh; its second text in hierarchy order is the title.
inline constexpr size_t kInfoWindow = 1;
inline constexpr size_t kInfoGoalsLabel = 0;
inline constexpr size_t kInfoRibbon = 1;  // holds the title
inline constexpr size_t kInfoStars = 2;   // the empty stars under the star display
inline constexpr size_t kInfoGoalsGrid = 3;
inline constexpr size_t kInfoPlayButton = 4;
inline constexpr size_t kInfoCloseButton = 5;
inline constexpr size_t kInfoAuthoredChildren = 6;
inline constexpr size_t kInfoTitleText = 1;

// The final info panel: child kFinalWindow holds the play button at 2 and the characters of worlds 1 to 4 at
// 5 to 8; its texts in hierarchy order are the title, the requirement's label and the star count.
inline constexpr size_t kFinalWindow = 0;
inline constexpr size_t kFinalRibbon = 0;
inline constexpr size_t kFinalRequirement = 1;
inline constexpr size_t kFinalPlayButton = 2;
inline constexpr size_t kFinalCloseButton = 3;
inline constexpr size_t kFinalSpotlight = 4;
inline constexpr size_t kFinalFirstCharacter = 5;  // world w at kFinalFirstCharacter - 1 + w
inline constexpr size_t kFinalTitleText = 0;
inline constexpr size_t kFinalCountText = 2;

}  // namespace levelmap
}  // namespace scenes

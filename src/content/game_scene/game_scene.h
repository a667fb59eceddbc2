#pragma once
// The game scene ("GameScene"): the level play controller with its interface (time bar and star marks, goals
// panel, level indicator, tapped-tiles marker, power-up mode indicators, success and game-over panels), the
// pause button and panel, the per-world characters and backgrounds, the board and its spawner, the spiders,
// the scene's buttons and fade panels, and its texts in the player's language.
//
// The scene plays the current level of the catalogue (`actualLevel`); whoever loads it chooses that level
// first (the level map, the next-level button, the bot, the screenshot tool, a test). See level_start.h.
#include <string_view>

#include "platform/object/component.h"
#include "platform/object/handle.h"

namespace qm {
class Button;
class Camera;
class Engine;
class GameObject;
class Scene;
}  // namespace qm
class GameController;
class SpidersController;
class UIButtons;

namespace gamescene {

inline constexpr std::string_view kSceneName = "GameScene";

// Registers the scene's builder under "GameScene".
void registerGameScene(qm::Engine& engine);
// The builder itself: builds the whole scene into the engine's active scene.
void buildGameScene(qm::Engine& engine, qm::Scene& scene);

// What the navigation buttons, the tools and the tests reach in a built scene.
struct GameSceneParts {
    qm::Handle<GameController> controller;
    qm::Handle<qm::GameObject> interfaceCanvas;
    qm::Handle<qm::Button> extraTimeButton;     // game-over panel: asks for the extra-time video
    qm::Handle<qm::Button> retryButton;         // game-over panel (ordinary content)
    qm::Handle<qm::Button> specialRetryButton;  // game-over panel (special-level content)
    qm::Handle<qm::Button> successRetryButton;  // success panel
    qm::Handle<qm::Button> nextLevelButton;     // success panel
    // The way home (the level map) of each end panel; the back key presses the one shown.
    qm::Handle<qm::Button> homeButton;         // game-over panel (ordinary content)
    qm::Handle<qm::Button> specialHomeButton;  // game-over panel (special-level content)
    qm::Handle<qm::Button> successHomeButton;  // success panel
    qm::Handle<qm::Button> pauseButton;
    qm::Handle<qm::GameObject> pausePanel;  // with its resume, retry, map and sound buttons
    qm::Handle<UIButtons> buttons;          // the scene's navigation, wired to every button above
    qm::Handle<SpidersController> spiders;
    qm::Handle<qm::GameObject> spawner;
    qm::Handle<qm::GameObject> boardRoot;
    qm::Handle<qm::Camera> camera;
    int boardColumns = 0;  // the column count the board was built for
};

// The controller and its interface, the world decoration and the camera; no board, no spiders. The scene
// builder calls it first; tests of the controller use it alone with tiles of their own.
GameSceneParts buildLevelInterface(qm::Engine& engine);

// Hides the pause and guide buttons once the level has been won or lost, and shows them again when play
// goes on (a second chance).
class EndOfLevelControls : public qm::Behaviour<EndOfLevelControls> {
  public:
    qm::Handle<GameController> controller;
    qm::Handle<qm::GameObject> pauseButton;
    qm::Handle<qm::GameObject> guideButton;
    void update() override;

  private:
    bool hidden_ = false;
};

// The scene's navigation over an interface built by buildLevelInterface: the pause panel (above the end
// panels), the fade panels, the scene's UIButtons with every button wired to it, and the game music.
void buildNavigation(qm::Engine& engine, GameSceneParts& parts);

// The spiders, their cobweb holders and their controller, under `parent` (an object laid out in the spawner's
// local frame, placed so that a spider's start height is just above the board). `prefabTile3C` /
// `prefabTile4C` measure a column of a three- and a four-column level.
SpidersController& buildSpiders(qm::Engine& engine, qm::GameObject& parent,
                                const qm::GameObject* prefabTile3C, const qm::GameObject* prefabTile4C);

// The parts of the game scene that is active now (found again by name), or all-empty handles.
GameSceneParts findParts(qm::Engine& engine);

}  // namespace gamescene

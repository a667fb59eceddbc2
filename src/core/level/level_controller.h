#pragma once
// The holder of the level catalogue for the whole run, and the level map's dresser.
//
// The first instance made becomes `levelController` and survives scene loads; a later one (its scene loaded
// again) removes its own object when created and never listens for scene loads.
//
// Each load of "LevelSelection" copies the saved progress into the catalogue and dresses the map's level
// buttons, before any of that scene's components has its first frame. What the map must hold, all found by
// tag, name and child place:
//   - world containers tagged "World", named with a 5-character prefix and the world number ("World1");
//   - level buttons (active Button widgets) inside a container, named with an 11-character prefix and the
//     level number ("LevelButton7"); on each, its images in hierarchy order (hidden ones included): the
//     background first, then the zero- to three-star markers (authored hidden). A final level's button shows
//     no marker; its first child carries an Animation with "KnightFree1".."KnightFree3".
//   - the regular info panel: child 1 holds six authored children and receives the star display as its
//     seventh; its second text (hierarchy order, hidden ones included) is the title; a grid layout inside
//     receives the goal entries.
//   - the final info panel: child 0 holds the play button at index 2 and the world characters at 5 to 8;
//     its first text is the title, its third the star count.
#include <span>
#include <vector>

#include "core/level/level.h"
#include "platform/object/component.h"
#include "platform/render/sprite.h"
#include "platform/ui/font.h"

namespace qm {
class Button;
class Scene;
}  // namespace qm

class LevelController : public qm::Behaviour<LevelController> {
  public:
    static inline qm::Handle<LevelController> levelController;

    // Scene: the star displays of the regular info panel, the level buttons' backgrounds, the goal counts'
    // font.
    qm::Handle<qm::GameObject> prefabStar1;
    qm::Handle<qm::GameObject> prefabStar2;
    qm::Handle<qm::GameObject> prefabStar3;
    qm::SpriteRef spriteGreen;  // a completed level
    qm::SpriteRef spriteRed;    // the next level to play
    qm::FontRef superMario;

    // The catalogue, in play order. Filled once at start-up, before anything keeps a pointer into it.
    std::vector<Level> levels;
    // The current level: an entry of `levels`, or null until a level is first chosen.
    Level* actualLevel = nullptr;

    // Runs UpdateStatus then BuildLevelSelectionScene when the loaded scene is "LevelSelection".
    void OnSceneLoaded(qm::Scene& scene);
    // Gives each stored status of the saved state to the first catalogue level with the same world and
    // number; stored entries with no such level are skipped.
    void UpdateStatus();
    // Dresses every level button of the map: locked, next to play (red) or completed (green, with its
    // marker or its freed knight).
    void BuildLevelSelectionScene();
    // The tapped level becomes current; the regular info panel gets its star display, title and goals and
    // is shown.
    void OpenInfoLevelButton(qm::Button& button, qm::GameObject& panel);
    // The tapped final level becomes current; the final info panel gets its title, the star count against
    // the world's threshold and a play button that works only at or above it, and is shown. `character`,
    // when given, plays its freed-knight state once the level is won.
    void OpenInfoFinalLevelButton(qm::Button& button, qm::GameObject& panel, qm::GameObject* character);
    // One picture (the goal tile's sprite) with its count under it, per goal, into the grid.
    void SpawnGoals(std::span<const Goal> goals, qm::GameObject& grid);

    // Total stars a final level of this world needs to be played: 60, 130, 220, 340 for worlds 1 to 4.
    static int FinalLevelThreshold(int numWorld);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    // The catalogue level a map button stands for (world from its "World" ancestor, number from its
    // name), or null with a log line.
    Level* levelOfButton(const qm::Button& button, int& numWorld, int& numLevel);

    // The engine's id of the scene-loaded listener while enabled; a copy of the component starts without one.
    struct ListenerId {
        int value = 0;
        ListenerId() = default;
        ListenerId(const ListenerId&) {}
        ListenerId& operator=(const ListenerId&) { return *this; }
    };
    ListenerId sceneLoadedListener_;
};

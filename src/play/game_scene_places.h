#pragma once
// The places of the game scene that GameController finds by position rather than by a field: child indices
// under the objects the scene builder hands it, and the goals panel's lower edge. The builder makes its
// objects in this order and the controller counts with the same constants, so the two cannot drift apart.
#include <cstddef>

namespace places {

// The worlds the scene has pictures for. A list of one child per world (the characters under
// GameController::personajes, the backgrounds under backgroundContainer, the game-over panel's world
// pictures) holds a world's entry at worldChild(world), world 1 first; worlds below 1 take the first.
inline constexpr int kSceneWorlds = 4;
constexpr size_t worldChild(int world) {
    return world > 1 ? static_cast<size_t>(world - 1) : 0;
}

// Time bar (GameController::timeSlider). Its child kTimeBarMarks holds the star slots and ticks first, then
// the caged knight shown on a final level: world 1's at kFirstKnightMark, worlds 2 to kKnightWorlds after it.
inline constexpr size_t kTimeBarMarks = 3;
inline constexpr size_t kFirstKnightMark = 6;
inline constexpr int kKnightWorlds = 3;
constexpr size_t knightMark(int world) {
    return kFirstKnightMark + worldChild(world);
}

// Game-over panel (GameController::panelGameOver): the ordinary content and the special-level content. Under
// the special content, child kSpecialWorldPictures holds one picture per world (worldChild); the completion
// step of a final level met without three stars also shows the special content's own child worldChild(world).
inline constexpr size_t kGameOverOrdinary = 0;
inline constexpr size_t kGameOverSpecial = 1;
inline constexpr size_t kSpecialWorldPictures = 0;

// Goals panel (the parent of GameController::goalsGrid): its lower edge, in interface canvas units from the
// canvas's bottom, fits the number of goals; the builder places it for one goal.
inline constexpr float kGoalsPanelBottomForNoGoal = 925.8f;
inline constexpr float kGoalsPanelHeightPerGoal = 260.0f;
constexpr float goalsPanelBottom(size_t goals) {
    return kGoalsPanelBottomForNoGoal - kGoalsPanelHeightPerGoal * static_cast<float>(goals);
}

}  // namespace places

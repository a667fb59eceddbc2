#pragma once
// One goal entry of a goals grid: a picture of the goal's tile ("Goal Game Object - Image") with its count
// under it ("Goal Game Object - Text"). The level info panel of the map and the game scene's goals panel make
// the same entries, so both use this.
#include "core/level/level.h"
#include "platform/ui/font.h"

namespace qm {
class Engine;
class GameObject;
class UiText;
}  // namespace qm

struct GoalEntry {
    qm::GameObject* picture;
    qm::UiText* count;
};

GoalEntry makeGoalEntry(qm::Engine& engine, qm::GameObject& grid, const Goal& goal, const qm::FontRef& font);

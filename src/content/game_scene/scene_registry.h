#pragma once
// Where the scene builder leaves the parts of the game scene it built last in each engine, for findParts.
#include "content/game_scene/game_scene.h"

namespace gamescene {

void rememberParts(qm::Engine& engine, const GameSceneParts& parts);

}  // namespace gamescene

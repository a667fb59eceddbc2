#pragma once
// Opening the game scene on a chosen level, for whoever loads it without the level map: the bot, the
// benchmarks, the tools and the tests. Makes the single instances the scene relies on (saved state, sound
// player, catalogue holder with the shipped catalogue) when they are missing, registers the scene, chooses
// the level and loads the scene at once. The level's components start at the next frame.
#include <string>

namespace qm {
class Engine;
}

namespace gamescene {

// False, with the reason, when the catalogue is bad or holds no such level.
bool openLevel(qm::Engine& engine, int world, int level, std::string& error);

}  // namespace gamescene

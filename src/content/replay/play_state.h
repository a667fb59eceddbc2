#pragma once
// What replays compare and restore of a level in play.
//
// The state hash folds, in hierarchy order (the order the level data made them), every live body's name,
// place, turn and velocities, then the level's countdown, goals left, taps, start/over/result flags and
// power-up modes, then the game generator's state. Floats go in bit for bit: one differing bit, a different
// hash.
#include <cstdint>

#include "content/replay/recording.h"

namespace qm {
class Engine;
}

namespace replay {

uint64_t stateHash(qm::Engine& engine);

// The saved state's fields that play reads (see PlayerRecord), from the game's single instances.
PlayerRecord capturePlayer();
// Puts them back into the single instances (the saved state and the catalogue's level statuses), in memory
// only: nothing is saved.
void applyPlayer(const PlayerRecord& p);

}  // namespace replay

#pragma once
// The replay player: plays a recorded level again in an engine, headless, with the recorded seed, clocks,
// player state and input at their ticks, and reports the state hash every `kCheckpointTicks` ticks and at
// the end, as the recorder took them.
//
// The engine may be fresh or may have played other levels: the game's single instances (saved state, sound
// player, catalogue) are made when missing and set to the recorded state in memory. The game's scenes are
// registered, so the buttons that leave a level work as in the game; the replay ends at that unload. The
// saved state is never written: the engine's data folder should be one nothing can be written to (see
// kNoDataFolder); a save attempted there fails and play goes on from memory.
//
// Refused before any frame, with the reason: a level the catalogue lacks, or a recording longer than the
// level's countdown plus kMostExtraTicks. A replay runs exactly the recorded ticks, so it always ends.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/replay/recording.h"

namespace qm {
class Engine;
}

namespace replay {

// A data folder path under which no file can be made (a path through a device file), for replay engines.
inline constexpr const char* kNoDataFolder = "/dev/null/quillmoor-replay";

struct ReplayOutcome {
    std::string error;  // set when the recording was refused (no frame was run)
    std::vector<Checkpoint> checkpoints;
    uint64_t endHash = 0;
    int ticksPlayed = 0;
    int leftAtTick = -1;  // the level scene was left before the recording's end (the replay went another way)
    // Compared with the hashes in the recording, when it has them: the first tick whose hash differs, or -1.
    int firstDifferingTick = -1;
    bool compared = false;
};

using HashSink = std::function<void(const Checkpoint&, bool end)>;

// Checks `r` against the catalogue of `engine` (made when missing): false, with the reason, when refused.
bool acceptable(qm::Engine& engine, const Recording& r, std::string& error);

// Plays `r` in `engine` (which must have a physics world). `onHash` sees each checkpoint and the end.
ReplayOutcome playRecording(qm::Engine& engine, const Recording& r, const HashSink& onHash = {});

// A fresh headless engine (its data folder kNoDataFolder, with a physics world) playing `r`.
ReplayOutcome playRecordingFresh(const Recording& r, const HashSink& onHash = {});

}  // namespace replay

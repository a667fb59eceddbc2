#pragma once
// The level recorder: records every level played in an engine, from the load of the game scene to the
// frame that leaves it (or the end of the run), and hands each recording to a sink when it is complete.
//
// At the load it gives the game generator a fresh seed (by default drawn from the generator itself, so no
// clock is read), notes the clocks and the player's saved state, then notes every pointer event (through the
// engine's pointer watchers), back key and focus change with the tick it came in, and the state hash every
// `kCheckpointTicks` ticks and at the end. It only records: the frames must be `kTickSec` long for the
// recording to replay (the game's window loop and the bot's recording runs make them so); a level played
// with other frames is not recorded. A level longer than the longest a replay takes is dropped.
#include <cstdint>
#include <functional>
#include <string>

#include "content/replay/recording.h"
#include "platform/engine/engine_system.h"

namespace qm {
class Engine;
class Scene;
struct PointerEvent;
}  // namespace qm

namespace replay {

class LevelRecorder : public qm::EngineSystem {
  public:
    using Sink = std::function<void(const Recording&)>;
    using SeedSource = std::function<uint64_t()>;

    // Adds itself to `engine`'s systems and watchers; removed again when destroyed.
    LevelRecorder(qm::Engine& engine, Sink sink, SeedSource seeds = {});
    ~LevelRecorder() override;
    LevelRecorder(const LevelRecorder&) = delete;
    LevelRecorder& operator=(const LevelRecorder&) = delete;

    // The window gained or lost the focus (the game pauses a level on a loss): called where the window
    // reports it, before the frame's input is delivered.
    void noteFocus(bool hasFocus);
    // Ends the recording in progress now (the game is closing), handing it to the sink.
    void finish();
    bool recording() const { return active_; }

    void render(qm::Engine& engine) override;
    void sceneUnloading(qm::Engine& engine) override;

  private:
    void levelSceneLoaded(qm::Scene& scene);
    void pointer(const qm::PointerEvent& e);
    void end(uint64_t hash);

    qm::Engine& engine_;
    Sink sink_;
    SeedSource seeds_;
    int loadListener_ = 0;
    int watcher_ = 0;
    bool active_ = false;
    bool framesFit_ = true;
    int mostTicks_ = 0;
    Recording current_;
};

// Keeps the recordings in `folder` (made when missing), the newest `keep` of them: each saved as
// "level-NNNNNN-W-L.json", NNNNNN one more than the highest there. The oldest beyond `keep` are removed.
// False, with the reason, when the file could not be written.
bool keepInFolder(const std::string& folder, const Recording& r, int keep, std::string& error);
inline constexpr int kRecordingsKept = 20;

}  // namespace replay

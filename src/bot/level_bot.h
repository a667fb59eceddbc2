#pragma once
// The level bot: plays one level of the game scene headless, with the taps of LevelTaps (level_taps.h),
// until the level is won or lost, and reports how it went.
#include <array>
#include <cstdint>
#include <string>

#include "bot/level_taps.h"
#include "platform/math/vec2.h"

namespace qm {
class Engine;
}  // namespace qm

namespace bot {

struct BotOptions {
    uint64_t seed = 1;
    float tapIntervalSec = 0.3f;  // the shortest wait between two taps
    float hesitationSec = 0.1f;   // up to this much more, drawn per tap
    PlayerProfile player{};       // a person's pace and slips (player_model.h); the machine's by default
    float frameSec = 1.0f / 60.0f;
    float maxSimSec = 900.0f;  // a level that runs longer is given up (reported as lost)
    bool idle = false;         // never tap (the level runs out: the game-over panel)
    bool powerUps = false;     // uses the power-up bar as well (power_choice.h)
    // With 0 or more: the four power-up stocks the saved state starts the level with (written to the fresh
    // data folder's save file before the level opens); below 0 the level gives what a first play gives.
    int startStock = -1;

    // A picture of the screen, for people to look at: taken `shotAtSec` seconds of play after the level
    // opened, or, with a negative value, three seconds after the level ended (its end panel is up by then).
    std::string shotPath;
    float shotAtSec = -1.0f;
    int shotWidth = 1280, shotHeight = 720;

    // When set, the level is recorded into this file for a replay (frames must then be replay ticks).
    std::string recordPath;
};

struct BotResult {
    int world = 0;
    int level = 0;
    uint64_t seed = 0;
    bool won = false;
    int stars = 0;
    float timeLeft = 0.0f;
    double simSeconds = 0.0;
    double playSeconds = 0.0;  // from the countdown's start to the level's end
    long frames = 0;
    int taps = 0;
    int missTaps = 0;         // taps that landed beside their target
    double meanTapSec = 0.0;  // the mean time between two taps
    std::string error;  // set when the level could not be played at all
    bool shotTaken = false;
    bool powerUpsOn = false;            // played with the power-up bar
    std::array<int, 4> powerUpsUsed{};  // colour bomb, cross bomb, magic touch, freeze touch
    bool recorded = false;

    // One JSON line: {"level":"W-L","seed":N,"won":...,"stars":...,"timeLeft":...,"simSeconds":...,
    // "meanTapSec":...,"missTaps":N}, with
    // the power-ups used at its end when played with them: ...,"powerUps":{"colorBomb":N,...}}
    std::string json() const;
};

// Plays the game scene that is open in `engine` (on its current level) until the level is won or lost. A
// guide page that opens with the level is closed first, with its button, as a player would.
class LevelBot {
  public:
    LevelBot(qm::Engine& engine, const BotOptions& options);

    // One frame: maybe a tap (queued for this frame), then the frame itself. False once the level is over.
    bool step();
    bool finished() const { return finished_; }
    BotResult result() const { return result_; }
    // Called after every frame (the benchmark counts what a frame costs).
    long framesRun() const { return result_.frames; }

  private:
    void checkEnd();
    // While a guide page stands in the way: presses (or releases) its close button; true when it did.
    bool closeGuidePage();

    qm::Engine& engine_;
    BotOptions options_;
    LevelTaps taps_;
    BotResult result_;
    bool finished_ = false;
    double playStartedAt_ = -1.0;  // game time at which the countdown started
    bool guideClosePressed_ = false;
    float guideWaitSec_ = 0.0f;  // how long a page has stood with its button out of reach
    qm::Vec2 guideClosePoint_{};
};

// Writes a first run's saved state with every power-up stock at `stock` into the data folder `folder`, for a
// level opened there next. False, with the reason, when it could not be saved.
bool writeStartStock(const std::string& folder, int stock, std::string& error);

// A fresh headless engine with a physics world, the game scene open on level W-L, played to its end.
BotResult playLevel(int world, int level, const BotOptions& options);

}  // namespace bot

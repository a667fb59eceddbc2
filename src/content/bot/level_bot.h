#pragma once
// The level bot: plays one level of the game scene headless through the taps a player makes.
//
// It sees what a player sees: the tiles in the board with their kind and place, which of them are dimmed
// (tapped), which are reachable by a tap (nothing drawn over them takes it: a cobweb does), the spiders
// hanging on the board, the goal counters and the clock. It knows nothing of what the spawner will bring
// next. It taps at a quick human pace: at least `tapIntervalSec` of game time between two taps, plus a small
// random hesitation.
//
// Its way of playing: finish a started chain; else tap a hanging spider when spiders are a goal; else match a
// kind whose goal is not met yet (the one furthest from done first), preferring tiles that would soon leave
// the top and, for ice goals, tiles low in columns that carry ice; with no goal it can serve, any match, for
// the time it gives back. Tiles under a cobweb are seen but cannot be reached, so they are left alone.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/math/vec2.h"
#include "platform/object/handle.h"

namespace qm {
class Engine;
class GameObject;
class HeadlessDriver;
}  // namespace qm
class GameController;

namespace bot {

struct BotOptions {
    uint64_t seed = 1;
    float tapIntervalSec = 0.3f;  // the shortest wait between two taps
    float hesitationSec = 0.1f;   // up to this much more, drawn per tap
    float frameSec = 1.0f / 60.0f;
    float maxSimSec = 900.0f;  // a level that runs longer is given up (reported as lost)
    bool idle = false;         // never tap (the level runs out: the game-over panel)

    // A picture of the screen, for people to look at: taken `shotAtSec` seconds of play after the level
    // opened, or, with a negative value, three seconds after the level ended (its end panel is up by then).
    std::string shotPath;
    float shotAtSec = -1.0f;
    int shotWidth = 1280, shotHeight = 720;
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
    std::string error;  // set when the level could not be played at all
    bool shotTaken = false;

    // One JSON line: {"level":"W-L","seed":N,"won":...,"stars":...,"timeLeft":...,"simSeconds":...}
    std::string json() const;
};

// Plays the game scene that is open in `engine` (on its current level) until the level is won or lost.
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
    struct Seen {
        qm::GameObject* tile;
        int kind;  // index of its kind word, -1 for kinds taps ignore
        int column;
        float height;    // world y
        float exitSec;   // seconds until it leaves the board at the top
        int reach = -1;  // -1 not looked at yet, 0 hidden (a cobweb over it), 1 reachable at `canvas`
        qm::Vec2 canvas{};
    };

    // What is on the board, as a glance shows it; whether a tile can be reached is found out only for the
    // tiles the bot considers (a tap test per point looked at).
    void look();
    bool reachable(qm::GameObject& target, qm::Vec2& canvasPoint) const;
    bool reachable(Seen& s) const;
    Seen* seenOf(const qm::GameObject* tile);
    void decide();
    bool pickChain();
    void tap(qm::Vec2 canvasPoint);
    int goalLeft(const std::string& kind) const;
    void checkEnd();

    qm::Engine& engine_;
    BotOptions options_;
    std::mt19937_64 rng_;
    BotResult result_;
    bool finished_ = false;
    bool released_ = true;  // the last press has been released
    double nextTapAt_ = 0.0;
    std::vector<Seen> seen_;
    std::vector<Seen*> candidates_[9];  // by kind word, reused
    std::vector<Seen*> best_;
    std::vector<qm::Handle<qm::GameObject>> plan_;  // the tiles of the chain being tapped, in order
    size_t plannedTaps_ = 0;                        // how many of them have been tapped
    double playStartedAt_ = -1.0;                   // game time at which the countdown started
    qm::Vec2 lastTapPoint_{};
};

// A fresh headless engine with a physics world, the game scene open on level W-L, played to its end.
BotResult playLevel(int world, int level, const BotOptions& options);

}  // namespace bot

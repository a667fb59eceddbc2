#pragma once
// The level bot's way of playing: taps on the tiles and spiders of the game scene that is open, through the
// engine's pointer input, at a quick human pace. The level bot and the campaign player both play levels
// with it; it never runs frames itself, so whoever drives the engine decides what else happens around it.
//
// It sees what a player sees: the tiles in the board with their kind and place, which of them are dimmed
// (tapped), which are reachable by a tap (nothing drawn over them takes it: a cobweb does), the spiders
// hanging on the board, the goal counters and the clock. It knows nothing of what the spawner will bring
// next. It taps at least `tapIntervalSec` of game time after the last tap, plus a small random hesitation.
//
// Its way of playing: finish a started chain; else tap a hanging spider when spiders are a goal; else match a
// kind whose goal is not met yet (the one furthest from done first), preferring tiles that would soon leave
// the top and, for ice goals, tiles low in columns that carry ice; with no goal it can serve, any match, for
// the time it gives back. Tiles under a cobweb are seen but cannot be reached, so they are left alone.
//
// With a person's profile (player_model.h) it plays as that person: each tap waits for the time the model
// gives it (choice and search on a chain's first tap, the movement to the target on every tap), the target
// chosen when the wait begins and tapped where it is when the wait ends, or given up when it is gone by
// then. A tap may land beside its target; a chain may be begun on a kind it cannot finish; the chain the
// game holds is finished when it can be; new chains are the first good triple found near the last tap
// (the expert still picks the best), on a goal only part of the time.
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bot/player_model.h"
#include "platform/math/vec2.h"
#include "platform/object/handle.h"

class Spider;

namespace qm {
class Engine;
class GameObject;
}  // namespace qm

namespace bot {

class PowerUpChoice;

// A tile on the board as the bot sees it.
struct SeenTile {
    qm::GameObject* tile;
    int kind;  // index of its kind word, -1 for kinds taps ignore
    int column;
    float height;    // world y
    float exitSec;   // seconds until it leaves the board at the top
    int reach = -1;  // -1 not looked at yet, 0 hidden (a cobweb over it), 1 reachable at `canvas`
    qm::Vec2 canvas{};
    float speed = 0.0f;  // world units a second, upwards
};

struct TapPace {
    uint64_t seed = 1;            // the hesitations drawn
    float tapIntervalSec = 0.3f;  // the shortest wait between two taps
    float hesitationSec = 0.1f;   // up to this much more, drawn per tap
    bool idle = false;            // never tap
    bool powerUps = false;        // uses the power-up bar (power_choice.h)
    PlayerProfile player{};       // the machine's pace unless a person's profile is given
};

class LevelTaps {
  public:
    LevelTaps(qm::Engine& engine, const TapPace& pace);
    ~LevelTaps();
    LevelTaps(const LevelTaps&) = delete;
    LevelTaps& operator=(const LevelTaps&) = delete;

    // Before each frame: lets go of the press made before the last frame, or, while the level is in play and
    // its clock runs, maybe presses on a tile or a spider. At most one pointer event per frame.
    void beforeFrame();
    // A press is down (it is let go before the next frame).
    bool pressing() const { return !released_; }
    int taps() const { return taps_; }
    // Taps that landed beside their target (a person's slips).
    int missTaps() const { return missTaps_; }
    // The mean time between two taps so far (0 before the second).
    double meanTapSec() const { return taps_ > 1 ? (lastTapAt_ - firstTapAt_) / (taps_ - 1) : 0.0; }
    // The power-ups used so far (all 0 without TapPace::powerUps).
    std::array<int, 4> powerUpsUsed() const;

    // What the last look at the board saw, for the power-up choice.
    std::vector<SeenTile>& seen() { return seen_; }
    // Whether a tap can reach the tile (found out once per look).
    bool canReach(SeenTile& s) const { return reachable(s); }
    // What the goal counter of that kind shows (0 when it is no goal).
    int goalLeft(const std::string& kind) const;
    // The shortest time a tile must stay on the board to be worth a tap.
    float tapMarginSec() const;

  private:
    using Seen = SeenTile;

    // What is on the board, as a glance shows it; whether a tile can be reached is found out only for the
    // tiles the bot considers (a tap test per point looked at).
    void look();
    bool reachable(qm::GameObject& target, qm::Vec2& canvasPoint) const;
    bool reachable(Seen& s) const;
    // The first spider that hangs in place (not still coming down) and can be tapped, when spiders are a goal;
    // `canvasPoint` is where to tap it.
    Spider* hangingSpiderToTap(qm::Vec2& canvasPoint) const;
    Seen* seenOf(const qm::GameObject* tile);
    void decide();
    // Drops the plan unless its tapped tiles are still dimmed and the rest still in reach.
    void checkPlan();
    bool pickChain(float needSec, bool serveGoals);
    void tap(qm::Vec2 canvasPoint);
    void noteTap();

    // A person's way (player_model.h).
    void decideAsPerson();
    bool pickChainAsPerson();
    // The nearest reachable tiles of `list` from `from`, one after the other, up to `count`, into best_.
    size_t nearestChain(std::vector<Seen*>& list, size_t count, qm::Vec2 from);
    // Aims at `target` (a tile or a spider): true when the wait for it is over and it is tapped now.
    bool aimAt(qm::GameObject& target, qm::Vec2 point, float speedCanvas, bool firstOfChain);
    float tileWidthCanvas(const qm::GameObject& target) const;

    qm::Engine& engine_;
    TapPace pace_;
    std::mt19937_64 rng_;
    int taps_ = 0;
    bool released_ = true;  // the last press has been released
    double nextTapAt_ = 0.0;
    std::vector<Seen> seen_;
    std::vector<Seen*> candidates_[9];  // by kind word, reused
    std::vector<Seen*> best_;
    std::vector<qm::Handle<qm::GameObject>> plan_;  // the tiles of the chain being tapped, in order
    size_t plannedTaps_ = 0;                        // how many of them have been tapped
    qm::Vec2 lastTapPoint_{};
    std::unique_ptr<PowerUpChoice> powerUps_;

    std::unique_ptr<PlayerModel> person_;  // none at the machine's pace
    float expectedChainSec_ = 0.0f;        // how long a person's chain of four taps takes, roughly
    qm::Handle<qm::GameObject> aimed_;     // the target of the tap being made
    qm::Handle<qm::GameObject> lastTapped_;
    int missTaps_ = 0;
    double firstTapAt_ = 0.0, lastTapAt_ = 0.0;
};

}  // namespace bot

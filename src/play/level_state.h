#pragma once
// LevelState: the rules of one level as plain data and functions on it, with no scene behind them: the
// countdown and its three star marks, the goals left per kind and their remaining total, the kinds of the tap
// chain, the armed power-up, and the result. GameController is this state shown in the game scene: it holds
// it (so the fields keep the names the rest of the game reads), asks it what a tap, a clear or a frame
// changes, and writes the labels, the tiles' alpha and the effects from the answer.
//
// The steps are kept as small as the scene needs them: a match counts its goals before it gives its time
// bonus, and the level completion step reads the bar in between, so the adapter calls them in that order.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "play/power_up.h"
#include "play/tap_chain.h"

// One goal of the level in play: the kind it asks for and how many are still to clear (never below 0).
struct GoalLeft {
    tapchain::TileKind kind = tapchain::TileKind::None;
    int left = 0;
};

class LevelState {
  public:
    // The star marks' fractions of the full countdown, third star first.
    static constexpr float kStar3Threshold = 0.791f;
    static constexpr float kStar2Threshold = 0.412f;
    static constexpr float kStar1Threshold = 0.029f;
    static constexpr std::array<float, 3> kStarThresholds = {kStar3Threshold, kStar2Threshold,
                                                             kStar1Threshold};

    // --- the countdown
    float timerMax = 0.0f;   // seconds of the full countdown
    float timeToAdd = 0.0f;  // seconds a match gives back (half of it a single clear)
    bool isGameStarted = false;
    bool gameOver = false;
    float timeRemaining = 0.0f;
    // The star marks shown, third star first; a mark shows while the bar is at or above its fraction.
    std::array<bool, 3> starMarks = {true, true, true};
    // Freeze touch: the countdown stands still. It runs beside any armed power-up.
    bool clockFrozen = false;

    // --- the goals
    std::vector<GoalLeft> goalsLeft;
    int totalTaps = 0;            // the sum of what the goals still ask for
    bool isSpecialLevel = false;  // won only with the third star still shown

    // --- the tap chain: the kinds of the tiles in it, in tap order
    std::vector<tapchain::TileKind> chain;

    // --- the power-up that takes the next tap: an armed bomb, or magic touch while it runs
    std::optional<powerups::PowerUp> mode;

    // --- the result: the stars of a won level (0 to 3), -1 while it is not won
    int starsWon = -1;
    // A special level whose goals were met without its third star: the stars it had then; -1 otherwise.
    int starsShortOfThree = -1;

    // Set-up: the full countdown, then one goal at a time.
    void begin(float fullSec, float bonusSec);
    void addGoal(tapchain::TileKind kind, int count);

    // One frame of `dt` game seconds.
    struct Tick {
        bool running = false;   // the countdown runs (the level has started)
        bool showsBar = false;  // `fraction` is set: the bar shows it
        float fraction = 0.0f;  // the time left at the start of the frame, a fraction of the full countdown
        bool timeUp = false;    // the time ran out in this frame: the game over begins
    };
    Tick tick(float dt);

    // A tap on a tile of `kind`; `levelOver`: the level in play has been won or lost.
    enum class TapAction {
        Ignore,          // dropped: during a game over, or a box or ice tile with no power-up armed
        FireColorBomb,   // the armed colour bomb goes off on the tile (and is no longer armed)
        FireCrossBomb,   // the same for the cross bomb
        DropMagicTouch,  // a magic-touch area drops where the tile is; magic touch goes on
        BurstAway,       // the level is over: the tile bursts and goes
        Select,          // the tile joins the chain
        Restart,         // the chain is dropped; the tile begins a new one
        Match,           // the tile completes the chain
    };
    struct Tap {
        TapAction action = TapAction::Ignore;
        int points = 0;         // Match: what the goals count for the last tile
        float bonusSec = 0.0f;  // Match: the time it gives back once the goals are counted
    };
    Tap tap(tapchain::TileKind kind, bool levelOver);

    // The chain: a tile of `kind` joins it at the end; the tile at `i` leaves it; all of it is dropped. A
    // chain that makes a whole match (tapchain::completesMatch) is shown for a moment before its tiles leave
    // it.
    void join(tapchain::TileKind kind) { chain.push_back(kind); }
    void leave(size_t i);
    void dropChain() { chain.clear(); }

    // `points` cleared of `kind`: each goal of that kind loses them, down to 0 (the surplus is dropped and
    // the remaining total loses only what the goal had).
    struct Cleared {
        uint32_t goalsChanged = 0;  // bit i: goal i's count changed
        bool levelDone = false;     // a count brought the remaining total to 0 or below
    };
    Cleared clear(tapchain::TileKind kind, int points);

    // Seconds back on the countdown, never above the full countdown.
    void addTime(float seconds);
    // A single clear: half a match's bonus.
    float singleClearBonus() const { return timeToAdd * 0.5f; }

    // Power-up modes: one begins (a bomb armed, a touch started) or ends.
    void startPowerUp(powerups::PowerUp p);
    void endPowerUp(powerups::PowerUp p);
    // Power-up p is armed (bombs) or running (touches) as far as the level is concerned.
    bool powerUpOn(powerups::PowerUp p) const {
        return p == powerups::kFreezeTouch ? clockFrozen : mode == p;
    }

    // The star marks for the bar at `fraction` of the full countdown.
    void markStars(float fraction);
    // The fraction of the full countdown left, for the bar (meaningful when timerMax is above 0).
    float fractionLeft() const { return timeRemaining / timerMax; }

    // The end of the level. The goals are met: false when that loses the level instead (a special level
    // without its third star, which puts the clock at -30 s); otherwise the level is won with the stars the
    // marks show once the bar is updated to the time left (`starsWon`, set once).
    bool metGoals();
    // A special level whose third star is gone: meeting its goals now loses it.
    bool lacksThirdStar() const { return isSpecialLevel && !starMarks[0]; }
    // A second chance after a game over: play goes on with five sixths of the full countdown.
    void secondChance();
};

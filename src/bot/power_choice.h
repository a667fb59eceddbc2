#pragma once
// The level bot's use of the power-up bar: when to press which slot and which tile to tap next, as a player
// who reads the bar (its slots, their counts and in-use highlights), the goal counters, the time bar and the
// board decides it. Every move is a tap at a canvas point that the level bot makes through the engine's
// pointer input, as it makes its tile taps; nothing here calls the power-ups' controller.
//
// Its way of using them, only with a count above 0 and while no chain is half tapped:
//  - the colour bomb on the goal kind with the most tiles on the board, when that clears four goal points or
//    more or two that finish a goal, two or more that finish the level or come while the time bar runs low,
//    or any at all while the goals are stalled (their counters still for four seconds with three points or
//    fewer left, or with only ice or boxes left, which taps alone never clear). The last unit of a bomb is
//    kept for those ends of a level unless it clears six points or more;
//  - the cross bomb on the tile whose row and column hold the most tiles of unfinished goals, on the same
//    terms;
//  - when the time bar runs low (under 0.3 of it, or near a star mark: just above it, the star about to go,
//    or just below, where the clears can win it back): the freeze touch while more than a match is left of
//    the goals, else the magic touch (also when stalled) while a tile of an open goal is in reach. While the
//    magic touch runs, every tap goes to a tile of an unfinished goal, the soonest to leave first, or to any
//    tile for the time it gives back.
// One power-up at a time: nothing is pressed while a highlight shows one in use. An armed bomb's tile is
// chosen at the moment of its tap, on the board as it is then.
#include <array>
#include <string>
#include <vector>

#include "bot/screen_buttons.h"
#include "platform/math/vec2.h"
#include "platform/object/handle.h"

namespace qm {
class Engine;
class UiText;
}  // namespace qm

namespace bot {

class LevelTaps;
struct SeenTile;

// Power-ups used in one level, by power-up (colour bomb, cross bomb, magic touch, freeze touch): how often
// its count went down while the level was played.
using PowerUpsUsed = std::array<int, 4>;

// {"colorBomb":N,"crossBomb":N,"magicTouch":N,"freezeTouch":N}
std::string powerUpsJson(const PowerUpsUsed& used);

class PowerUpChoice {
  public:
    explicit PowerUpChoice(qm::Engine& engine) : engine_(engine), buttons_(engine) {}

    // Called when the level bot may tap (the level in play, its clock running, the pause between taps over),
    // after it has looked the board over. `midChain`: some tiles of a chain are tapped already. True, with
    // the canvas point, when the next tap is a power-up's: a slot of the bar, or the tile an armed bomb or
    // the running magic touch goes to.
    bool next(LevelTaps& taps, bool midChain, qm::Vec2& point);

    // The power-ups used so far, the counts read once more (a bomb that won the level went off after the
    // last look).
    const PowerUpsUsed& used() {
        tally();
        return used_;
    }

    // A goal not met yet, as its counter shows it: its kind's name and what is left.
    struct OpenGoal {
        const std::string* kind;
        int left;
    };

  private:
    struct Slot {
        qm::Handle<qm::Button> button;
        qm::Handle<qm::UiText> count;
        qm::Handle<qm::GameObject> highlight;
        bool shown = false;  // on the bar
        int stock = 0;       // as its count shows it
        bool inUse = false;  // its highlight is shown
    };

    void findBar();
    void readBar();
    void readGoals(const LevelTaps& taps);
    void tally();
    bool pickTarget(LevelTaps& taps, int powerUp, bool anyValue, qm::Vec2& point);
    bool colourBombTarget(LevelTaps& taps, bool anyValue, qm::Vec2& point);
    bool crossBombTarget(LevelTaps& taps, bool anyValue, qm::Vec2& point);
    bool touchTarget(LevelTaps& taps, qm::Vec2& point);
    bool goalTileInReach(LevelTaps& taps);
    float timeShown() const;
    bool timeLow() const;
    // Worth a bomb: any point while the goals are stalled; two or more with the time low or that finish the
    // level; otherwise four or more, or two that finish a goal, and for the last unit six or more.
    bool worthABomb(int powerUp, int points, bool finishesAGoal) const;

    qm::Engine& engine_;
    ScreenButtons buttons_;
    std::array<Slot, 4> slots_{};
    bool barFound_ = false;
    std::vector<OpenGoal> goals_;  // at this glance
    std::vector<SeenTile*> order_;
    std::array<int, 4> lastStock_{-1, -1, -1, -1};
    PowerUpsUsed used_{};
    int pointsLeft_ = 0;  // of every open goal, at this glance
    int lastPointsLeft_ = -1;
    double lastProgressAt_ = 0.0;
    bool stalled_ = false;
};

}  // namespace bot

#include "bot/power_choice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "bot/level_taps.h"
#include "content/game_scene/game_scene.h"
#include "content/game_scene/game_scene_names.h"
#include "core/level/level_controller.h"
#include "platform/engine/engine.h"
#include "platform/object/game_object.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "play/game_controller.h"
#include "play/tap_chain.h"

namespace bot {

namespace {

enum : int { kColourBomb = 1, kCrossBomb = 2, kMagicTouch = 3, kFreezeTouch = 4 };

// The bar's slot buttons, by power-up, as the game scene names them.
constexpr std::string_view kSlotNames[] = {gamescene::kColorBombSlot, gamescene::kCrossBombSlot,
                                           gamescene::kMagicTouchSlot, gamescene::kFreezeTouchSlot};
constexpr const char* kJsonNames[] = {"colorBomb", "crossBomb", "magicTouch", "freezeTouch"};

// The time bar is low: a touch is worth it. Below this much of the bar, or near a star mark: just above it
// (the star is about to go) or just below it (the clears of a touch can win it back). The stars a won level
// gets are the marks still shown at its end.
constexpr float kLowTime = 0.3f;
constexpr float kAboveStarMark = 0.06f;
constexpr float kBelowStarMark = 0.08f;
// A bomb's points when it is worth its two taps in any case (a match of three gives three).
constexpr int kBombPoints = 4;
// The last unit of a bomb is kept for the level's end (a stall, the time bar low, the last points), unless
// it clears this many at once.
constexpr int kLastBombPoints = 6;
// The goal counters standing still this long (seconds of game time) is a stall.
constexpr double kStallSec = 4.0;
// Tiles in one row of the board lie within this much of each other's height (world units).
constexpr float kRowHalfHeight = 0.45f;

bool undimmed(const SeenTile& s) {
    const auto* sprite = s.tile->getComponent<qm::SpriteRenderer>();
    return sprite && sprite->color.a == 1.0f;
}

using OpenGoal = PowerUpChoice::OpenGoal;

bool ofAnOpenGoal(const std::vector<OpenGoal>& goals, const SeenTile& s) {
    return std::any_of(goals.begin(), goals.end(),
                       [&](const OpenGoal& g) { return *g.kind == s.tile->name; });
}

// Goal points a clear of these tiles counts: per open goal, its tiles among them, at most what is left.
template <class Pred>
int pointsOf(const std::vector<SeenTile>& seen, const std::vector<OpenGoal>& goals, Pred cleared,
             bool& finishesAGoal) {
    int points = 0;
    finishesAGoal = false;
    for (const OpenGoal& g : goals) {
        int n = 0;
        for (const SeenTile& s : seen)
            if (s.tile->name == *g.kind && cleared(s)) ++n;
        points += std::min(n, g.left);
        if (n >= g.left) finishesAGoal = true;
    }
    return points;
}

// The reachable tile a bomb is best dropped on: the most goal points cleared, then the most tiles.
// `areaOf(s)` gives the test of the tiles a bomb on `s` clears. Null when no tile can be tapped.
template <class AreaOf>
const SeenTile* bestBombTile(LevelTaps& taps, const std::vector<OpenGoal>& goals, AreaOf areaOf,
                             int& bestPoints, bool& bestFinishes) {
    std::vector<SeenTile>& seen = taps.seen();
    const float margin = taps.tapMarginSec();
    const SeenTile* best = nullptr;
    int bestCount = -1;
    bestPoints = -1;
    bestFinishes = false;
    for (SeenTile& s : seen) {
        if (s.exitSec < margin || !undimmed(s)) continue;
        const auto cleared = areaOf(s);
        bool finishes = false;
        const int points = pointsOf(seen, goals, cleared, finishes);
        const int count = static_cast<int>(std::count_if(seen.begin(), seen.end(), cleared));
        if (points < bestPoints || (points == bestPoints && count <= bestCount)) continue;
        if (!taps.canReach(s)) continue;
        best = &s;
        bestPoints = points;
        bestCount = count;
        bestFinishes = finishes;
    }
    return best;
}

}  // namespace

std::string powerUpsJson(const PowerUpsUsed& used) {
    std::string out = "{";
    for (size_t i = 0; i < used.size(); ++i) {
        if (i > 0) out.append(",");
        out.append("\"").append(kJsonNames[i]).append("\":").append(std::to_string(used[i]));
    }
    out.append("}");
    return out;
}

void PowerUpChoice::findBar() {
    // Once per level: the slots by their names, with their counts and highlights. Afterwards the bar is only
    // read, and a slot is looked at closely (is a tap on it ready to work?) just before it is pressed.
    barFound_ = true;
    engine_.forEachLiveObject([&](qm::GameObject& o) {
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (o.name != kSlotNames[i]) continue;
            auto* button = o.getComponent<qm::Button>();
            qm::GameObject* countObject = o.find("Count");
            qm::UiText* count = countObject ? countObject->getComponent<qm::UiText>() : nullptr;
            if (!button || !count) continue;
            slots_[i].button = qm::Handle<qm::Button>(button);
            slots_[i].count = qm::Handle<qm::UiText>(count);
            slots_[i].highlight = qm::Handle<qm::GameObject>(countObject->child(0));
        }
    });
}

void PowerUpChoice::readBar() {
    if (!barFound_) findBar();
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        const qm::Button* button = slot.button.get();
        const qm::UiText* count = slot.count.get();
        slot.shown = button && count && button->gameObject().activeInHierarchy();
        slot.stock = count ? std::max(0, std::atoi(count->text.c_str())) : 0;
        const qm::GameObject* highlight = slot.highlight.get();
        slot.inUse = slot.shown && highlight && highlight->activeInHierarchy();
        // A count that went down is a power-up spent: a bomb gone off, a touch started.
        if (count) {
            if (lastStock_[i] > slot.stock) used_[i] += lastStock_[i] - slot.stock;
            lastStock_[i] = slot.stock;
        }
    }
}

void PowerUpChoice::readGoals(const LevelTaps& taps) {
    goals_.clear();
    const LevelController* c = LevelController::levelController.get();
    if (!c || !c->actualLevel) return;
    for (const Goal& g : c->actualLevel->goals) {
        const qm::GameObject* prefab = g.prefab.get();
        if (!prefab) continue;
        const int left = taps.goalLeft(prefab->name);
        if (left > 0) goals_.push_back({&prefab->name, left});
    }
}

void PowerUpChoice::tally() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        const qm::UiText* text = slots_[i].count.get();
        if (!text) continue;
        const int stock = std::max(0, std::atoi(text->text.c_str()));
        if (lastStock_[i] > stock) used_[i] += lastStock_[i] - stock;
        lastStock_[i] = stock;
    }
}

float PowerUpChoice::timeShown() const {
    const GameController* gc = gamescene::findParts(engine_).controller.get();
    const qm::Slider* bar = gc ? gc->timeSlider.get() : nullptr;
    return bar ? bar->value() : 1.0f;
}

bool PowerUpChoice::timeLow() const {
    const float t = timeShown();
    if (t < kLowTime) return true;
    for (float mark : {GameController::kStar3Threshold, GameController::kStar2Threshold})
        if (t >= mark - kBelowStarMark && t < mark + kAboveStarMark) return true;
    return false;
}

bool PowerUpChoice::worthABomb(int powerUp, int points, bool finishesAGoal) const {
    if (stalled_ && points >= 1) return true;
    if (points >= 2 && (timeLow() || points >= pointsLeft_)) return true;
    if (slots_[static_cast<size_t>(powerUp - 1)].stock <= 1) return points >= kLastBombPoints;
    return points >= kBombPoints || (points >= 2 && finishesAGoal);
}

bool PowerUpChoice::colourBombTarget(LevelTaps& taps, bool anyValue, qm::Vec2& point) {
    // Every tile of the tapped kind in the board goes: the kinds are judged by their tiles on the board.
    int points = 0;
    bool finishes = false;
    const SeenTile* best = bestBombTile(
        taps, goals_,
        [](const SeenTile& s) { return [&s](const SeenTile& t) { return t.tile->name == s.tile->name; }; },
        points, finishes);
    if (!best || (!anyValue && !worthABomb(kColourBomb, points, finishes))) return false;
    point = best->canvas;
    return true;
}

bool PowerUpChoice::crossBombTarget(LevelTaps& taps, bool anyValue, qm::Vec2& point) {
    // The cones run along the tile's column and its row: what lies there is cleared.
    int points = 0;
    bool finishes = false;
    const SeenTile* best = bestBombTile(
        taps, goals_,
        [](const SeenTile& s) {
            return [&s](const SeenTile& t) {
                return t.column == s.column || std::fabs(t.height - s.height) < kRowHalfHeight;
            };
        },
        points, finishes);
    if (!best || (!anyValue && !worthABomb(kCrossBomb, points, finishes))) return false;
    point = best->canvas;
    return true;
}

bool PowerUpChoice::goalTileInReach(LevelTaps& taps) {
    for (SeenTile& s : taps.seen()) {
        if (s.exitSec < taps.tapMarginSec() || !undimmed(s)) continue;
        if (ofAnOpenGoal(goals_, s) && taps.canReach(s)) return true;
    }
    return false;
}

bool PowerUpChoice::touchTarget(LevelTaps& taps, qm::Vec2& point) {
    // Each tap clears its tile: a tile of an open goal, the soonest to leave first; else any, for its time.
    std::vector<SeenTile*>& order = order_;
    order.clear();
    for (SeenTile& s : taps.seen())
        if (s.exitSec >= taps.tapMarginSec() && undimmed(s)) order.push_back(&s);
    std::sort(order.begin(), order.end(), [&](const SeenTile* a, const SeenTile* b) {
        const bool ga = ofAnOpenGoal(goals_, *a), gb = ofAnOpenGoal(goals_, *b);
        if (ga != gb) return ga;
        return a->exitSec < b->exitSec;
    });
    for (SeenTile* s : order)
        if (taps.canReach(*s)) {
            point = s->canvas;
            return true;
        }
    return false;
}

bool PowerUpChoice::next(LevelTaps& taps, bool midChain, qm::Vec2& point) {
    readBar();
    readGoals(taps);
    // A bomb armed (its highlight shows): its tile, chosen on the board as it is now.
    for (int n : {kColourBomb, kCrossBomb})
        if (slots_[static_cast<size_t>(n - 1)].inUse)
            return n == kColourBomb ? colourBombTarget(taps, true, point)
                                    : crossBombTarget(taps, true, point);
    // The magic touch running: every tap clears a tile.
    if (slots_[kMagicTouch - 1].inUse) return touchTarget(taps, point);
    if (midChain) return false;
    if (std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.inUse; })) return false;
    if (goals_.empty()) return false;
    int pointsLeft = 0;
    for (const OpenGoal& g : goals_) pointsLeft += g.left;
    pointsLeft_ = pointsLeft;

    auto usable = [&](int n) {
        const Slot& s = slots_[static_cast<size_t>(n - 1)];
        return s.shown && s.stock > 0;
    };
    // The press, once the slot is seen ready for a tap (nothing over it, interactable).
    auto press = [&](int n) {
        qm::Button* button = slots_[static_cast<size_t>(n - 1)].button.get();
        if (!button) return false;
        const ButtonSight sight = buttons_.lookAt(*button);
        if (!sight.ready()) return false;
        point = sight.point;
        return true;
    };
    // Stalled: the goal counters have not moved for a while (what is left may be ice or boxes, which taps
    // alone do not clear, or kinds that do not come up in threes).
    const double now = engine_.time().time;
    if (pointsLeft != lastPointsLeft_) {
        lastPointsLeft_ = pointsLeft;
        lastProgressAt_ = now;
    }
    // Only near the end, or when what is left is of kinds taps never clear: a stall in the middle of a level
    // is a wait for the next tiles, which a power-up spent on one point would not shorten by much.
    const bool onlyPowerUpsServe = std::all_of(
        goals_.begin(), goals_.end(), [](const OpenGoal& g) { return tapchain::ignoresTaps(*g.kind); });
    stalled_ = now - lastProgressAt_ > kStallSec && (pointsLeft <= 3 || onlyPowerUpsServe);
    const bool low = timeLow();
    // The touches when time runs short: the freeze touch while more than a match is still to do, the magic
    // touch (also when stalled) while a tile of an open goal is in reach.
    if (low && pointsLeft > 3 && usable(kFreezeTouch)) return press(kFreezeTouch);
    if ((low || stalled_) && usable(kMagicTouch) && goalTileInReach(taps)) return press(kMagicTouch);
    qm::Vec2 target;
    for (int n : {kColourBomb, kCrossBomb}) {
        if (!usable(n)) continue;
        const bool worth =
            n == kColourBomb ? colourBombTarget(taps, false, target) : crossBombTarget(taps, false, target);
        if (worth) return press(n);
    }
    return false;
}

}  // namespace bot

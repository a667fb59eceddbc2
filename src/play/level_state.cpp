/*
 * Keeps a level's countdown, goals, tap judgement, armed power-up and final stars as plain state,
 * and returns what changed instead of acting on it. `tick` moves the clock and refreshes the star
 * marks that `metGoals` later turns into the result. `tap` judges against the chain but leaves it
 * unaltered, so the caller has to join or drop tiles itself.
 */
#include "play/level_state.h"

#include <algorithm>

#include "core/level/level_terms.h"

using tapchain::TileKind;

void LevelState::begin(float fullSec, float bonusSec) {
    timerMax = fullSec;
    timeToAdd = bonusSec;
    timeRemaining = timerMax;
    goalsLeft.clear();
}

void LevelState::addGoal(TileKind kind, int count) {
    totalTaps += count;
    goalsLeft.push_back({kind, count});
}

LevelState::Tick LevelState::tick(float dt) {
    Tick t;
    if (!isGameStarted) return t;
    t.running = true;
    t.showsBar = timerMax > 0.0f;
    if (t.showsBar) t.fraction = fractionLeft();
    // Tested before the subtraction, so a frame that takes the clock below zero still ends
    // normally and the next one reports the time up.
    if (timeRemaining <= 0.0f) {
        timeRemaining = 0.0f;
        // `timeUp` is reported once; only after `secondChance` clears `gameOver` can it come
        // again.
        if (gameOver) return t;
        gameOver = true;
        t.timeUp = true;
        return t;
    }
    if (!clockFrozen) timeRemaining -= dt;
    // The marks follow the bar as the frame began; without a bar to show there is nothing to follow.
    if (t.showsBar) markStars(t.fraction);
    return t;
}

void LevelState::markStars(float fraction) {
    // With 30 of 60 seconds left the fraction is 0.5: the third star is off, the other two on.
    // Time added later can light a mark again.
    for (size_t i = 0; i < starMarks.size(); ++i) starMarks[i] = fraction >= kStarThresholds[i];
}

LevelState::Tap LevelState::tap(TileKind kind, bool levelOver) {
    using enum TapAction;
    if (gameOver) return {Ignore};
    // Bombs are tested before `levelOver`, so an armed one still goes off once the level has
    // ended.
    if (mode == powerups::kColorBomb) {
        mode.reset();
        return {FireColorBomb};
    }
    if (mode == powerups::kCrossBomb) {
        mode.reset();
        return {FireCrossBomb};
    }
    if (mode == powerups::kMagicTouch) return {DropMagicTouch};
    if (levelOver) return {BurstAway};
    if (tapchain::ignoresTaps(kind)) return {Ignore};
    switch (tapchain::judge(chain, kind)) {
        case tapchain::Outcome::Select:
            return {Select};
        case tapchain::Outcome::Restart:
            return {Restart};
        case tapchain::Outcome::Match:
            break;
    }
    return {Match, tapchain::matchPoints(kind), timeToAdd};
}

void LevelState::leave(size_t i) {
    if (i < chain.size()) chain.erase(chain.begin() + static_cast<std::ptrdiff_t>(i));
}

LevelState::Cleared LevelState::clear(TileKind kind, int points) {
    Cleared c;
    if (kind == TileKind::None) return c;
    for (size_t i = 0; i < goalsLeft.size(); ++i) {
        GoalLeft& g = goalsLeft[i];
        // A finished goal is skipped; otherwise `std::min` would cut `points` to 0 for a later
        // goal of the same kind.
        if (g.kind != kind || g.left <= 0) continue;
        points = std::min(points, g.left);
        g.left -= points;
        c.goalsChanged |= 1u << i;
        totalTaps -= points;
        if (totalTaps <= 0) c.levelDone = true;
    }
    return c;
}

void LevelState::addTime(float seconds) {
    timeRemaining = std::min(timerMax, timeRemaining + seconds);
}

void LevelState::startPowerUp(powerups::PowerUp p) {
    if (p == powerups::kFreezeTouch) {
        // Freeze touch puts an armed bomb away but lets magic touch run on beside it.
        clockFrozen = true;
        if (mode && powerups::isBomb(*mode)) mode.reset();
        return;
    }
    mode = p;
}

void LevelState::endPowerUp(powerups::PowerUp p) {
    if (p == powerups::kFreezeTouch)
        clockFrozen = false;
    else if (mode == p)
        mode.reset();
}

bool LevelState::metGoals() {
    if (lacksThirdStar()) {
        starsShortOfThree = starsFromMarks(starMarks[2], starMarks[1], starMarks[0]);
        // Far enough below zero that a match bonus under 30 seconds, paid after the goals are
        // counted, cannot revive the clock; the next `tick` ends the game.
        timeRemaining = -30.0f;
        return false;
    }
    if (starsWon >= 0) return true;
    // `tick` marks from the time at the frame's start, so the marks are brought up to date before
    // they are counted.
    if (timerMax > 0.0f) markStars(fractionLeft());
    isGameStarted = false;
    starsWon = starsFromMarks(starMarks[2], starMarks[1], starMarks[0]);
    return true;
}

void LevelState::secondChance() {
    gameOver = false;
    // A 60-second countdown resumes at 50.
    timeRemaining = timerMax / 1.2f;
}

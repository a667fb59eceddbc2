// The level's rules on their own: taps, clears, the countdown and its stars, the power-up modes, the end.
#include "play/level_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tapchain::TileKind;
using Action = LevelState::TapAction;
using enum TileKind;
using namespace powerups;

// Checks a level's rules by calling LevelState directly, with no scene or notifications, so inputs
// are set by hand and answers are read from return values and fields. begin() sets the full
// countdown and the match bonus, but time stands still until isGameStarted is set, which this
// helper does for tests that need a running level. Taps and clears report what came of them, while
// tick() moves the time, the star marks and the game over. Rules that must hold only once are
// checked by repeating the call on the same state.
LevelState level(float full = 60.0f, float bonus = 4.0f) {
    LevelState s;
    s.begin(full, bonus);
    s.isGameStarted = true;
    return s;
}

TEST(LevelState, ATapIsJudgedAgainstTheChainAfterTheEndAndThePowerUps) {
    // Points count the whole match with the tapped tile in it: two reds and a third give 3, three
    // cookies and a fourth give 4. Selecting, restarting and ignoring give 0.
    struct Case {
        const char* what;
        std::vector<TileKind> chain;
        TileKind tapped;
        Action action;
        int points = 0;
    } cases[] = {
        {"first tile", {}, Red, Action::Select},
        {"second of a kind", {Red}, Red, Action::Select},
        {"another kind", {Red}, Blue, Action::Restart},
        {"third of a kind", {Red, Red}, Red, Action::Match, 3},
        {"third of another", {Red, Red}, Blue, Action::Restart},
        {"third cookie only selects", {Cookie, Cookie}, Cookie, Action::Select},
        {"fourth cookie", {Cookie, Cookie, Cookie}, Cookie, Action::Match, 4},
        {"a red after three cookies", {Cookie, Cookie, Cookie}, Red, Action::Restart},
        {"box", {Red}, Box, Action::Ignore},
        {"ice", {}, Ice, Action::Ignore},
    };
    for (const Case& c : cases) {
        LevelState s = level();
        s.chain = c.chain;
        const LevelState::Tap t = s.tap(c.tapped, false);
        EXPECT_EQ(t.action, c.action) << c.what;
        EXPECT_EQ(t.points, c.points) << c.what;
        // The bonus passed to begin() comes with a match only; other taps add no time.
        EXPECT_FLOAT_EQ(t.bonusSec, c.points > 0 ? 4.0f : 0.0f) << c.what;
        EXPECT_EQ(s.chain, c.chain) << "judging leaves the chain to the caller: " << c.what;
    }
}

TEST(LevelState, GameOverThenPowerUpsThenTheLevelsEndTakeTheTapFirst) {
    // Each row sets up what should win. The cross bomb row also has the level over, so firing the
    // bomb shows that a power-up goes before the end of the level. Bombs are used up by the tap,
    // while magic touch stays on.
    struct Case {
        const char* what;
        bool gameOver;
        std::optional<PowerUp> mode;
        bool levelOver;
        TileKind tapped;
        Action action;
        std::optional<PowerUp> modeAfter;
    } cases[] = {
        {"game over drops it", true, kColorBomb, false, Red, Action::Ignore, kColorBomb},
        {"colour bomb, even on a box", false, kColorBomb, false, Box, Action::FireColorBomb, std::nullopt},
        {"cross bomb", false, kCrossBomb, true, Red, Action::FireCrossBomb, std::nullopt},
        {"magic touch stays on", false, kMagicTouch, false, Ice, Action::DropMagicTouch, kMagicTouch},
        {"the won level bursts its tiles", false, std::nullopt, true, Box, Action::BurstAway, std::nullopt},
    };
    for (const Case& c : cases) {
        LevelState s = level();
        s.gameOver = c.gameOver;
        s.mode = c.mode;
        // With two reds waiting, a tap on red would be a match in plain play, so a different
        // action can come only from the conditions of the row.
        s.chain = {Red, Red};
        EXPECT_EQ(s.tap(c.tapped, c.levelOver).action, c.action) << c.what;
        EXPECT_EQ(s.mode, c.modeAfter) << c.what;
    }
}

TEST(LevelState, AWholeMatchIsThreeTilesOrFourCookies) {
    EXPECT_FALSE(tapchain::completesMatch(2, Red));
    EXPECT_TRUE(tapchain::completesMatch(3, Red));
    EXPECT_FALSE(tapchain::completesMatch(3, Cookie));
    EXPECT_TRUE(tapchain::completesMatch(4, Cookie));
    LevelState s = level();
    s.join(Red);
    s.join(Blue);
    s.join(Red);
    // Tiles leave by their place in the chain, counted from zero: place 1 takes out the blue one
    // and the two reds close up.
    s.leave(1);
    s.leave(7);  // no such place: nothing leaves
    EXPECT_EQ(s.chain, (std::vector<TileKind>{Red, Red}));
}

TEST(LevelState, ClearsCountForTheirKindDownToZeroAndReportTheEnd) {
    LevelState s = level();
    s.addGoal(Red, 2);
    s.addGoal(Spider, 1);
    ASSERT_EQ(s.totalTaps, 3);

    LevelState::Cleared c = s.clear(Red, 3);
    // Each goal has one bit, in the order the goals were added: red is bit 0 and the spider is bit
    // 1.
    EXPECT_EQ(c.goalsChanged, 0b01u);
    EXPECT_EQ(s.goalsLeft[0].left, 0) << "the surplus is dropped";
    // Three reds are cleared but the goal had only 2 left, so the total goes from 3 to 1 and not
    // to 0. Otherwise a surplus of one kind could end the level with another goal still open.
    EXPECT_EQ(s.totalTaps, 1) << "the total loses only what the goal had";
    EXPECT_FALSE(c.levelDone);

    EXPECT_EQ(s.clear(Red, 3).goalsChanged, 0u) << "a met goal takes nothing";
    EXPECT_EQ(s.clear(Blue, 1).goalsChanged, 0u) << "no goal of that kind";
    EXPECT_EQ(s.clear(None, 1).goalsChanged, 0u);
    EXPECT_EQ(s.totalTaps, 1);

    c = s.clear(Spider, 1);
    EXPECT_EQ(c.goalsChanged, 0b10u);
    EXPECT_TRUE(c.levelDone);
    EXPECT_EQ(s.totalTaps, 0);
}

TEST(LevelState, TheCountdownRunsOnceStartedStandsStillWhenFrozenAndEndsOnce) {
    LevelState s;
    s.begin(10.0f, 2.0f);
    // Not started yet: the tick reports that nothing runs and takes no time.
    EXPECT_FALSE(s.tick(1.0f).running);
    EXPECT_FLOAT_EQ(s.timeRemaining, 10.0f);

    s.isGameStarted = true;
    LevelState::Tick t = s.tick(1.0f);
    EXPECT_TRUE(t.showsBar);
    EXPECT_FLOAT_EQ(t.fraction, 1.0f) << "the bar shows the time left as the frame began";
    EXPECT_FLOAT_EQ(s.timeRemaining, 9.0f);

    // A frozen clock ignores the tick's full second, and the time stays at 9.
    s.startPowerUp(kFreezeTouch);
    s.tick(1.0f);
    EXPECT_FLOAT_EQ(s.timeRemaining, 9.0f);
    s.endPowerUp(kFreezeTouch);

    // 9 + 5 would be 14, so the time is cut to the full 10.
    s.addTime(5.0f);
    EXPECT_FLOAT_EQ(s.timeRemaining, 10.0f) << "never above the full countdown";
    EXPECT_FLOAT_EQ(s.singleClearBonus(), 1.0f);

    // The first tick spends the last half second without ending the level; the second finds no
    // time left, reports it and holds the time at 0. A third tick must not report it again.
    s.timeRemaining = 0.5f;
    EXPECT_FALSE(s.tick(1.0f).timeUp);
    EXPECT_TRUE(s.tick(1.0f).timeUp);
    EXPECT_TRUE(s.gameOver);
    EXPECT_FLOAT_EQ(s.timeRemaining, 0.0f);
    EXPECT_FALSE(s.tick(1.0f).timeUp) << "the game over begins once";

    s.secondChance();
    EXPECT_FALSE(s.gameOver);
    // The new time comes from the full countdown, not from what was left: 10 / 1.2 is about 8.33
    // s.
    EXPECT_FLOAT_EQ(s.timeRemaining, 10.0f / 1.2f);
}

// With 60 s on the clock the marks go out below 47.46 s, 24.72 s and 1.74 s.
TEST(LevelState, StarMarksFollowTheirFractionsOfTheBar) {
    struct Case {
        float timeLeft;
        std::array<bool, 3> marks;  // third, second, first
    } cases[] = {{47.47f, {true, true, true}},   {47.45f, {false, true, true}},
                 {24.71f, {false, false, true}}, {1.75f, {false, false, true}},
                 {1.73f, {false, false, false}}, {-0.5f, {false, false, false}},
                 {59.0f, {true, true, true}}};
    // One state serves all cases, so the marks must light up again at 59 s after the cases in
    // which they were out.
    LevelState s = level(60.0f);
    for (const Case& c : cases) {
        s.timeRemaining = c.timeLeft;
        // A tick of no length works the marks out anew without using up time, so the limits can be
        // tested closely on both sides.
        s.tick(0.0f);
        EXPECT_EQ(s.starMarks, c.marks) << c.timeLeft;
    }
}

TEST(LevelState, PowerUpModes) {
    // A step starts or ends a power-up and gives the state expected right after it. Freeze touch
    // is held as the frozen clock and not as the mode, which is why the two are listed apart and
    // can be on together.
    struct Step {
        bool start;
        PowerUp p;
        std::optional<PowerUp> mode;
        bool frozen;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"a later start takes over",
         {{true, kColorBomb, kColorBomb, false}, {true, kCrossBomb, kCrossBomb, false}}},
        {"freeze touch puts a bomb away",
         {{true, kColorBomb, kColorBomb, false}, {true, kFreezeTouch, std::nullopt, true}}},
        {"magic touch runs on beside freeze touch",
         {{true, kMagicTouch, kMagicTouch, false},
          {true, kFreezeTouch, kMagicTouch, true},
          {false, kMagicTouch, std::nullopt, true},
          {false, kFreezeTouch, std::nullopt, false}}},
        {"a bomb after freeze touch leaves the clock frozen",
         {{true, kFreezeTouch, std::nullopt, true}, {true, kCrossBomb, kCrossBomb, true}}},
        {"the end of another mode ends nothing",
         {{true, kCrossBomb, kCrossBomb, false}, {false, kColorBomb, kCrossBomb, false}}},
    };
    for (const Case& c : cases) {
        LevelState s = level();
        for (const Step& step : c.steps) {
            // Ending a power-up clears the mode only if that power-up is the one in force; ending
            // a colour bomb while a cross bomb is on changes nothing.
            step.start ? s.startPowerUp(step.p) : s.endPowerUp(step.p);
            EXPECT_EQ(s.mode, step.mode) << c.what;
            EXPECT_EQ(s.clockFrozen, step.frozen) << c.what;
            // Freeze touch has to be reported as on even while the mode is empty or holds another
            // power-up.
            EXPECT_EQ(s.powerUpOn(kFreezeTouch), step.frozen) << c.what;
        }
    }
}

TEST(LevelState, MeetingTheGoalsWinsOnceWithTheStarsOfTheTimeLeft) {
    LevelState s = level(60.0f);
    // No tick follows, so the stars must come from the time itself: 30 of 60 s is above the second
    // mark's 24.72 s and below the third's 47.46 s, which makes two.
    s.timeRemaining = 30.0f;  // between the second and the third mark
    EXPECT_TRUE(s.metGoals());
    EXPECT_EQ(s.starsWon, 2);
    EXPECT_FALSE(s.isGameStarted);
    // A full clock would be worth three stars, so the second call shows that the first result is
    // kept.
    s.timeRemaining = 60.0f;
    EXPECT_TRUE(s.metGoals());
    EXPECT_EQ(s.starsWon, 2) << "won once";

    LevelState special = level(60.0f);
    special.isSpecialLevel = true;
    // The third mark is put out by hand while the clock still holds 60 s, so the refusal follows
    // the marks and not the time.
    special.starMarks = {false, true, true};
    EXPECT_FALSE(special.metGoals()) << "a special level needs its third star";
    // Time below zero makes the next tick of a started level find the time up, which leads to the
    // game over.
    EXPECT_FLOAT_EQ(special.timeRemaining, -30.0f);
    EXPECT_EQ(special.starsWon, -1);
}

TEST(LevelState, KindsAreNamedExactly) {
    EXPECT_EQ(tapchain::kindNamed("Cookie"), Cookie);
    EXPECT_EQ(tapchain::kindNamed("Spider"), Spider);
    // The whole name has to match, including its capitals: neither a name that begins with a kind
    // nor one in small letters is accepted.
    EXPECT_EQ(tapchain::kindNamed("RedIce"), None);
    EXPECT_EQ(tapchain::kindNamed("red"), None);
    EXPECT_EQ(tapchain::burstOf(Ice), 8);
    EXPECT_EQ(tapchain::burstOf(Spider), -1);
}

}  // namespace

// The level half of the play controller: set-up, countdown and stars, game over, second chance, completion.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/game_scene/level_moments.h"
#include "core/bus/notification_names.h"
#include "core/level/level_terms.h"
#include "level_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace leveltest {
namespace {

// Plays levels through the real play controller in the game scene and checks what appears on
// screen and what is kept afterwards. Tests add a level to the catalogue, open the scene on it and
// move time by frames, often writing timeRemaining directly to reach a moment quickly. Goals are
// met by posting clear notifications, not by tapping. Results are read from the controller, the
// level's status, the saved state and the recorder. open() makes a new recorder with each scene,
// so its counts start at zero whenever a test opens a level again.
class LevelPlay : public LevelTest {
  protected:
    bool shown(const qm::Handle<qm::GameObject>& o) { return o && o->activeSelf(); }
    // Meets every goal of a level with a single goal of `count` red tiles.
    void meetRedGoal(int count) {
        // Each post carries a new red tile and takes one off the goal, so a smaller count leaves
        // the rest open: 2 posts on a goal of 9 leave 7.
        for (int i = 0; i < count; ++i)
            Bus().PostNotification(nullptr, msg::OneTapOnePoint, qm::Handle<qm::GameObject>(&tile("Red")));
    }
};

TEST_F(LevelPlay, SetUpFillsTheIndicatorGoalsAndDecoration) {
    Level& level = addLevel(2, 12, {{"Red", 9}, {"Blue", 6}, {"Cookie", 4}});
    open(level, false);
    auto* text = gc().levelActualIndicator->getComponentInChildren<qm::UiText>(true);
    // The level number stands before the world: number 12 of world 2 reads 12-2.
    EXPECT_EQ(text->text, "Level\n<size=250>12-2</size>");
    EXPECT_TRUE(shown(gc().levelActualIndicator));

    ASSERT_EQ(gc().goalImages.size(), 3u);
    EXPECT_EQ(gc().goalImages[1]->sprite.get(), spriteOf("Blue"));
    EXPECT_EQ(counter(2), "4");
    // The total is the sum of the goals: 9 + 6 + 4 = 19.
    EXPECT_EQ(gc().totalTaps, 19);
    auto* panel = gc().goalsGrid->parent()->getComponent<qm::RectTransform>();
    EXPECT_NEAR(panel->offsetMin().y, 145.8f, 1e-3f) << "925.8 - 260 x 3";

    // Characters and backgrounds are picked by world number less one, so world 2 shows child 1 and
    // leaves child 0 hidden.
    EXPECT_TRUE(gc().personajes->child(1)->activeSelf());
    EXPECT_TRUE(gc().backgroundContainer->child(1)->activeSelf());
    EXPECT_FALSE(gc().personajes->child(0)->activeSelf());
    // The game counts as played once the level is opened; StartGame has not been posted at this
    // point.
    EXPECT_EQ(state().gamesPlayed, 1);

    // An indicator text that already holds a second line keeps only what precedes the first line feed.
    open(level, false, [](GameController& c) {
        c.levelActualIndicator->getComponentInChildren<qm::UiText>(true)->text = "Nivel\nold\nolder";
    });
    EXPECT_EQ(gc().levelActualIndicator->getComponentInChildren<qm::UiText>(true)->text,
              "Nivel\n<size=250>12-2</size>");
}

TEST_F(LevelPlay, NoTimeRunsBeforeTheFirstRowReachesTheBoard) {
    Level& level = addLevel(1, 1, {{"Red", 9}});
    open(level, false);
    // Read after the opening frame, so that two seconds without StartGame must leave both the bar
    // and the clock where they were.
    const float bar = gc().timeSlider->value();
    driver->runFor(2.0f);
    EXPECT_FLOAT_EQ(gc().timeRemaining, 60.0f);
    EXPECT_FLOAT_EQ(gc().timeSlider->value(), bar);
    Bus().PostNotification(nullptr, msg::StartGame);
    EXPECT_EQ(analytics.count("Inicio de Partida"), 1);
    EXPECT_EQ(analytics.events.back().params, (qm::AnalyticsParams{{"Nivel jugado: ", "1-1"}}));
    driver->runFor(1.0f);
    EXPECT_NEAR(gc().timeRemaining, 59.0f, 0.05f);
}

// With 60 s on the clock the marks go out below 47.46 s, 24.72 s and 1.74 s; the bar shows the time left at
// the start of each frame.
TEST_F(LevelPlay, StarMarksFollowTheirFractionsOfTheBar) {
    Level& level = addLevel(1, 1, {{"Red", 9}}, 60.0f);
    open(level);
    struct Case {
        float timeLeft;
        bool third, second, first;
    } cases[] = {{47.47f, true, true, true},   {47.45f, false, true, true}, {24.73f, false, true, true},
                 {24.71f, false, false, true}, {1.75f, false, false, true}, {1.73f, false, false, false},
                 {59.0f, true, true, true}};
    // The cases share one running level. The last goes back to 59 s after every mark has gone out,
    // so the marks have to follow the current time and light up again.
    for (const Case& c : cases) {
        gc().timeRemaining = c.timeLeft;
        driver->frame();
        EXPECT_EQ(shown(gc().star3), c.third) << c.timeLeft;
        EXPECT_EQ(shown(gc().star2), c.second) << c.timeLeft;
        EXPECT_EQ(shown(gc().star1), c.first) << c.timeLeft;
    }
}

TEST_F(LevelPlay, FreezeTouchHoldsTheBarAndTheStars) {
    Level& level = addLevel(1, 1, {{"Red", 9}}, 60.0f);
    open(level);
    // Just above the 47.46 s limit of the third mark: a clock that kept running would put the mark
    // out within the three seconds below.
    gc().timeRemaining = 47.5f;
    driver->frame();
    Bus().PostNotification(nullptr, msg::StartFreezeTouch);
    driver->runFor(3.0f);
    // Only the frame run before the freeze is charged; the three frozen seconds cost nothing.
    EXPECT_FLOAT_EQ(gc().timeRemaining, 47.5f - engine->time().deltaTime);
    EXPECT_TRUE(shown(gc().star3));
    EXPECT_TRUE(shown(gc().efectoFreezeTimer));
    Bus().PostNotification(nullptr, msg::EndFreezeTouch);
    driver->runFor(1.0f);
    // A second after the freeze ends about 46.5 s are left, which is below the limit of the third
    // mark.
    EXPECT_FALSE(shown(gc().star3));
}

TEST_F(LevelPlay, TheAdCounterAsksForAVideoEveryFifthStartOnceTheGuideIsDone) {
    Level& level = addLevel(1, 1, {{"Red", 9}});
    state().guideCompleted = true;
    // Ten is already past the five at which a video is due, so it is the first start that holds
    // the request back. The start is still counted, giving 11.
    state().gamesPlayed = 10;
    open(level);
    EXPECT_EQ(recorder->rewardRequests, 0) << "the first start after a launch never asks";
    EXPECT_TRUE(state().notFirstTime);
    EXPECT_EQ(state().gamesPlayed, 11);

    // From 3, start 1 makes 4 and start 2 makes 5, which asks and puts the count back to 0. Starts
    // 3 to 6 then count 1 to 4, and start 7 reaches 5 again.
    state().gamesPlayed = 3;
    std::vector<int> asked;
    for (int start = 1; start <= 7; ++start) {
        const int coins = state().adCoins;
        open(level);
        driver->runFor(GameController::kSponsorCardSec + 0.1f);  // the card before the video
        asked.push_back(recorder->rewardRequests);
        // The recorder is new for each start, so this is the number of requests of this start
        // alone and not a running total.
        if (recorder->rewardRequests) {
            EXPECT_EQ(state().adCoins, coins + 10);
            EXPECT_EQ(state().gamesPlayed, 0);
            EXPECT_FALSE(recorder->rewardRequestHadData) << "no reward notification follows this video";
        }
    }
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 0, 0, 0, 0, 1})) << "at 5 played, then five starts later";
}

TEST_F(LevelPlay, GameOverStopsTheClockAndASecondChanceRestartsAtFiveSixths) {
    Level& level = addLevel(1, 1, {{"Red", 9}}, 60.0f);
    open(level);
    meetRedGoal(2);
    // One frame uses up this last hundredth of a second and the next finds no time left, which is
    // why the game over takes two frames.
    gc().timeRemaining = 0.01f;
    driver->frames(2);
    EXPECT_TRUE(gc().gameOver);
    EXPECT_TRUE(GameController::isGameFinished);
    EXPECT_EQ(recorder->gameOvers, 1);
    EXPECT_TRUE(shown(gc().panelGameOver));
    EXPECT_TRUE(gc().panelGameOver->child(0)->activeSelf());
    EXPECT_EQ(analytics.count("Game Over"), 1);
    EXPECT_TRUE(std::filesystem::exists(state().rutaArchivo)) << "a game over saves";
    // Just past the second that lies between the game over and the stop of the clock. With the
    // time scale at 0, the panel's closing below can advance on real time only.
    driver->runFor(1.05f);
    EXPECT_EQ(engine->timeScale(), 0.0f);
    EXPECT_EQ(level.status(), -1) << "a game over changes no status";

    const int coins = state().adCoins;
    Bus().PostNotification(nullptr, msg::AddExtraTime);
    driver->runFor(0.5f);
    EXPECT_TRUE(gc().gameOver) << "the panel closes on real time first";
    // The cap of 60 frames makes a second chance that never comes fail instead of hanging the
    // test. Half a second has already run, so about half a second more means the closing takes
    // roughly one second.
    int frames = 0;
    while (gc().gameOver && frames++ < 60) driver->frame();
    EXPECT_FALSE(gc().gameOver);
    EXPECT_NEAR(frames * qm::HeadlessDriver::kFrameSec, 0.5f, 0.05f);
    EXPECT_FALSE(GameController::isGameFinished);
    // The second chance gives the full countdown divided by 1.2: 60 / 1.2 = 50.
    EXPECT_FLOAT_EQ(gc().timeRemaining, 50.0f);
    EXPECT_EQ(engine->timeScale(), 1.0f);
    EXPECT_FALSE(shown(gc().panelGameOver));
    EXPECT_EQ(state().adCoins, coins + 20);
    EXPECT_EQ(counter(0), "7") << "goals stay as they were";
    driver->frame();
    EXPECT_LT(gc().timeRemaining, 50.0f) << "the countdown goes on";
}

// In the second between the time running out and the clock stopping, tiles can still be cleared (cracked ice
// landing). Meeting the last goal then completes the level at once, with the stars then shown: the game over
// gives way to the success panel and the clock is never stopped.
TEST_F(LevelPlay, GoalsMetInTheSecondAfterTheTimeRanOutCompleteTheLevelAtOnce) {
    // The bonus of 0 s keeps cleared tiles from putting time back on the clock, so no star can
    // light up again before the last goal is met.
    Level& level = addLevel(1, 3, {{"Red", 2}}, 60.0f, 0.0f);
    open(level);
    meetRedGoal(1);
    gc().timeRemaining = 0.01f;
    driver->frames(2);
    ASSERT_TRUE(gc().gameOver);
    // Still inside the one-second wait before the clock stops, so the last goal can be met.
    driver->runFor(0.5f);
    meetRedGoal(1);
    EXPECT_EQ(counter(0), "0");
    EXPECT_EQ(gc().result(), 0) << "no star is shown at no time left";
    EXPECT_EQ(level.status(), 0) << "completed";
    EXPECT_FALSE(gc().gameOver);
    EXPECT_FALSE(shown(gc().panelGameOver));
    // Brings the total to 1.5 s after the game over, past the moment at which the stop was due.
    driver->runFor(1.0f);
    EXPECT_EQ(engine->timeScale(), 1.0f) << "the game over's clock stop was called off";
    driver->runFor(2.0f);
    EXPECT_TRUE(shown(gc().panelSuccess));
    EXPECT_FALSE(shown(gc().panelGameOver));
}

TEST_F(LevelPlay, CompletionFixesTheResultRaisesTheStatusAndSaves) {
    // The status set beforehand and the result compete, and the higher one stays. At 10 s one star
    // is earned but a status of 3 remains 3, while at 1 s no star is earned and -1 still rises to
    // 0, completed.
    struct Case {
        float timeLeft;
        int status, result;
        int rank;  // shown rank display, 0 for none
    } cases[] = {{59.0f, -1, 3, 3}, {30.0f, -1, 2, 2}, {10.0f, 3, 1, 1}, {1.0f, -1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeLeft);
        Level& level = addLevel(1, 7, {{"Red", 3}}, 60.0f, 0.0f);
        level.setStatus(c.status);
        open(level);
        gc().timeRemaining = c.timeLeft;
        // Lets the star marks catch up with the time just written before the goals are met.
        driver->frame();
        // With the old file gone, finding one after the goals are met proves that this completion
        // saved.
        std::filesystem::remove(state().rutaArchivo);
        meetRedGoal(3);
        EXPECT_EQ(gc().result(), c.result);
        EXPECT_EQ(level.status(), std::max(c.status, c.result));
        EXPECT_TRUE(std::filesystem::exists(state().rutaArchivo));
        bool saved = false;
        for (const LevelStatus& s : state().levels)
            saved = saved || (s.numLevel == 7 && s.status == level.status());
        EXPECT_TRUE(saved) << "the raised status is in the saved progress";
        const qm::Handle<qm::GameObject>* ranks[] = {&gc().rank1, &gc().rank2, &gc().rank3};
        // At most one display may show: the one whose number equals the stars won, and none at all
        // for 0.
        for (int r = 1; r <= 3; ++r) EXPECT_EQ(shown(*ranks[r - 1]), r == c.rank) << "rank " << r;
        EXPECT_FALSE(gc().isGameStarted);
        EXPECT_TRUE(GameController::isGameFinished);

        EXPECT_EQ(recorder->levelEnded, 0);
        driver->runFor(0.3f);
        EXPECT_EQ(recorder->levelEnded, 1) << "the tiles are told 0.25 s after";
        EXPECT_FALSE(shown(gc().panelSuccess));
        // The success panel comes later than the notice to the tiles: it is still hidden at 0.3 s
        // and must be up by 2.9 s.
        driver->runFor(2.6f);
        EXPECT_TRUE(shown(gc().panelSuccess));
    }
}

// The final level of world 2, met with the third star: won. Met with two: the special-level content shows at
// once (child 1 and its child 1) and the game over follows at the next frame with the world's caged knight.
TEST_F(LevelPlay, AFinalLevelCountsAsWonOnlyWithThreeStars) {
    Level& level = addLevel(2, 30, {{"Red", 3}}, 60.0f);
    open(level);
    EXPECT_TRUE(gc().isSpecialLevel);
    qm::GameObject* knights = gc().timeSlider->gameObject().child(3);
    EXPECT_TRUE(knights->child(7)->activeSelf()) << "world 2's knight on the time bar";
    // Hardly any time has passed since the start, so all three marks are still lit.
    meetRedGoal(3);
    EXPECT_EQ(gc().result(), 3);
    EXPECT_EQ(level.status(), 3);
    // The success panel celebrates the freed knight and counts the three stars in one by one.
    LevelController::levelController->actualLevel = &level;
    // The frame cap ends the wait if the panel never shows, and the assertion after it then
    // reports the failure.
    for (int i = 0; i < 600 && !shown(gc().panelSuccess); ++i) driver->frame();
    ASSERT_TRUE(shown(gc().panelSuccess));
    const auto* moments = gc().panelSuccess->getComponent<gamescene::SuccessMoments>();
    ASSERT_NE(moments, nullptr);
    EXPECT_EQ(moments->starsShown(), 1);
    EXPECT_TRUE(shown(gc().rank1));
    EXPECT_FALSE(shown(gc().rank3));
    // Two more steps after the first star make three. Each display replaces the one before it, so
    // the display for one star must be gone by then.
    driver->runFor(gamescene::SuccessMoments::kStarStepSec * 2.0f + 0.05f);
    EXPECT_EQ(moments->starsShown(), 3);
    EXPECT_TRUE(shown(gc().rank3));
    EXPECT_FALSE(shown(gc().rank1));
    qm::GameObject* freed = gc().panelSuccess->find("KnightFreed");
    ASSERT_NE(freed, nullptr);
    EXPECT_TRUE(freed->activeSelf());
    EXPECT_TRUE(freed->child(1)->activeSelf()) << "world 2's knight";
    EXPECT_FALSE(freed->child(0)->activeSelf());

    // A separate entry with the same world and number starts with a status of its own, untouched
    // by the win above. The bonus of 0 s keeps the time near 40 s while the tiles are cleared.
    Level& again = addLevel(2, 30, {{"Red", 3}}, 60.0f, 0.0f);
    open(again);
    gc().timeRemaining = 40.0f;
    // This frame puts the third mark out, as 40 s is below 47.46 s; the second stays lit, as 40 s
    // is above 24.72 s.
    driver->frame();
    meetRedGoal(3);
    // Meeting the goals without the third star is no win, so the result stays at -1 and the
    // level's status is not raised, not even to 0.
    EXPECT_EQ(gc().result(), -1);
    EXPECT_EQ(again.status(), -1);
    qm::GameObject* panel = gc().panelGameOver.get();
    EXPECT_FALSE(panel->child(0)->activeSelf());
    EXPECT_TRUE(panel->child(1)->activeSelf());
    EXPECT_TRUE(panel->child(1)->child(1)->activeSelf());
    // The special content is already switched on here, but the game over itself waits for the next
    // frame, so the two are checked on either side of it.
    EXPECT_FALSE(gc().gameOver);
    driver->frame();
    EXPECT_TRUE(gc().gameOver);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(panel->child(1)->child(0)->child(1)->activeSelf()) << "world 2 - 1";
    // It says what was missing: met at 40 of 60 s, with two stars.
    EXPECT_EQ(gc().starsWhenGoalsMet(), 2);
    // The text and the star picture both have to match the two stars held when the goals were met,
    // and the text for one star must stay hidden.
    EXPECT_TRUE(panel->child(1)->find("Hadtwo")->activeSelf());
    EXPECT_FALSE(panel->child(1)->find("Hadone")->activeSelf());
    EXPECT_TRUE(panel->child(1)->find("Stars2")->activeSelf());
}

}  // namespace
}  // namespace leveltest

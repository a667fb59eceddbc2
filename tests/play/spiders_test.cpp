// Spiders: when and where they come down, how they die, and what they count.
#include <gtest/gtest.h>

#include <set>

#include "content/game_scene/scene_assets.h"
#include "core/bus/notification_names.h"
#include "level_fixture.h"
#include "play/spider.h"
#include "play/spiders_controller.h"

namespace leveltest {
namespace {

// Opens levels with two spiders under one controller, advances the clock, and checks when they
// descend, which columns they hold and what a kill counts. The controller keeps the free columns
// in posibleColumns; a spider that comes down takes one out and gives it back once it is put away.
// Three taps kill a spider and count for the goal, while the end of the level kills without
// counting. Each call of openWithSpiders opens a new scene, so spiders from an earlier call must
// not be used afterwards.
class Spiders : public LevelTest {
  protected:
    // A game scene whose spiders hang under a holder at the origin, in the spawner's units.
    SpidersController& openWithSpiders(int numColumns, int prob, float interval, bool multi) {
        Level& level = addLevel(1, 20, {{"Red", 9}});
        level.numColumns = numColumns;
        level.spiderProb = prob;
        level.spiderTimeInterval = interval;
        level.multiSpider = multi;
        // Added after the red goal, so the spider goal is the second one and tests read it as
        // counter(1). It starts at 3, and one kill leaves 2.
        level.goals.push_back(Goal{3, gamescene::sceneTemplates(*engine).spiderGoal});
        // Tiles one world unit wide, measured under a holder of the spawner's scale, as the board's are.
        qm::GameObject& holder = engine->createTemplate("Tile Holder");
        // The holder's 1/296 and the tile's own 296 cancel out, and 160 pixels at 160 per unit
        // make one unit. The tile is thus 1 wide in the world and 296 wide in the holder's units,
        // the tileWidth a later test expects.
        holder.transform().localScale = {1.0f / 296.0f, 1.0f / 296.0f};
        qm::GameObject& t = engine->createTemplate("Column Tile");
        t.setParent(&holder);
        t.transform().localScale = {296.0f, 296.0f};
        auto sprite = std::make_shared<qm::Sprite>();
        sprite->widthPx = sprite->heightPx = 160;
        sprite->pixelsPerUnit = 160;
        t.addComponent<qm::SpriteRenderer>().sprite = sprite;

        SpidersController* made = nullptr;
        open(level, true, [&](GameController&) {
            qm::GameObject& frame = engine->createObject("Spiders");
            frame.transform().localScale = {1.0f / 296.0f, 1.0f / 296.0f};
            made = &gamescene::buildSpiders(*engine, frame, &t, &t);
            // With a spiderProb of 0 the controller is gone after its first frame; the handle lets
            // a test see that without touching the returned reference.
            controller = qm::Handle<SpidersController>(made);
        });
        return *made;
    }
    qm::Handle<SpidersController> controller;
    // A spider that has been put away is inactive. One that is dying or climbing back still counts
    // as out.
    static bool out(const Spider* s) { return s->gameObject().activeSelf(); }
};

TEST_F(Spiders, OnlyTheFirstSpiderComesDownUnlessTwoAreAllowed) {
    for (bool multi : {false, true}) {
        SCOPED_TRACE(multi);
        SpidersController& c = openWithSpiders(3, 100, 2.0f, multi);
        Spider* s1 = c.spider1.get();
        Spider* s2 = c.spider2.get();
        // The runs add up to 1.9, 2.1 and 4.1 s, which brackets the first attempt at 2 s and
        // passes the second at 4 s. A spiderProb of 100 makes each attempt succeed.
        driver->runFor(1.9f);
        EXPECT_FALSE(out(s1)) << "the first attempt comes one interval after the first frame";
        driver->runFor(0.2f);
        EXPECT_TRUE(out(s1));
        driver->runFor(2.0f);
        EXPECT_EQ(out(s2), multi) << "the second spider is tried one interval after the first";
        // By now 10.1 s have passed, so a single-spider level has had several more chances to send
        // the second one by mistake.
        driver->runFor(6.0f);
        EXPECT_EQ(out(s2), multi);
    }
}

// Spiders come down, are killed, climb back and come down again many times: at no frame do two share a
// column, and a column is either free or held by exactly one spider.
TEST_F(Spiders, TwoSpidersNeverShareAColumn) {
    SpidersController& c = openWithSpiders(3, 70, 0.4f, true);
    Spider* spiders[] = {c.spider1.get(), c.spider2.get()};
    std::set<int> columnsUsed;
    int descents = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        driver->frame();
        for (Spider* s : spiders) {
            if (!out(s)) continue;
            columnsUsed.insert(s->spawnColumn);
            // Only a living spider that has come down to its target height is tapped, and the
            // random draw spreads the kills over time so that the two spiders' cycles drift
            // against each other.
            if (!s->dead && s->transform().localPosition.y <= s->targetY &&
                engine->random().range(0, 40) == 0) {
                for (int i = 0; i < 3; ++i) s->Tap();
                ++descents;
            }
        }
        // A multiset keeps duplicates, which a set would hide. With one spider in column 1 the
        // free list must be 0 and 2; if both spiders held column 1, or a column were lost or
        // returned twice, the union would differ from {0, 1, 2}.
        std::multiset<int> all(c.posibleColumns.begin(), c.posibleColumns.end());
        for (Spider* s : spiders)
            if (out(s)) all.insert(s->spawnColumn);
        ASSERT_EQ(all, (std::multiset<int>{0, 1, 2})) << "frame " << frame;
    }
    // Guards against a run in which too little happened for the column check to mean anything.
    EXPECT_GT(descents, 20);
    EXPECT_EQ(columnsUsed, (std::set<int>{0, 1, 2}));
}

TEST_F(Spiders, ThreeTapsKillAndCountForTheSpiderGoal) {
    SpidersController& c = openWithSpiders(3, 100, 1.0f, false);
    Spider& s = *c.spider1;
    driver->runFor(2.5f);
    ASSERT_TRUE(out(&s));
    s.Tap();
    s.Tap();
    EXPECT_EQ(recorder->spiderDead, 0);
    EXPECT_FALSE(s.dead);
    s.Tap();
    EXPECT_EQ(recorder->spiderDead, 1);
    EXPECT_TRUE(s.dead);
    EXPECT_EQ(counter(1), "2") << "the spider goal counts the kill";
    s.Tap();
    EXPECT_EQ(recorder->spiderDead, 1) << "a dying spider takes no taps";

    driver->runFor(2.0f);
    EXPECT_FALSE(out(&s)) << "back up and put away";
    // Taps and cobweb index start over, so the next descent again needs three taps.
    EXPECT_EQ(s.taps, 0);
    EXPECT_EQ(s.actualIndexTelarana, 0);
    for (size_t i = 0; i < s.telaranas->childCount(); ++i)
        EXPECT_FALSE(s.telaranas->child(i)->activeSelf()) << "the cobweb went with it";
}

TEST_F(Spiders, TheEndOfTheLevelKillsWithoutCountingAndStopsTheDescents) {
    SpidersController& c = openWithSpiders(3, 100, 1.0f, true);
    // Two intervals of 1 s fit in, one for each spider.
    driver->runFor(2.5f);
    ASSERT_TRUE(out(c.spider1.get()));
    ASSERT_TRUE(out(c.spider2.get()));
    Bus().PostNotification(nullptr, msg::nivelTerminado);
    EXPECT_TRUE(c.spider1->dead);
    EXPECT_TRUE(c.spider2->dead);
    EXPECT_EQ(recorder->spiderDead, 0);
    // Ten intervals at a spiderProb of 100 would bring spiders down again if the attempts had not
    // stopped.
    driver->runFor(10.0f);
    EXPECT_FALSE(out(c.spider1.get()));
    EXPECT_FALSE(out(c.spider2.get()));
}

TEST_F(Spiders, FourColumnLevelsShrinkSpidersAndCobwebs) {
    struct Case {
        int columns;
        float spider, cobweb;
    } cases[] = {{4, 220.0f, 148.65f}, {3, 280.0f, 190.0f}};
    // The four-column case runs first, so the three-column case also shows that the smaller sizes
    // do not carry over into the next level.
    for (const Case& k : cases) {
        SpidersController& c = openWithSpiders(k.columns, 100, 1.0f, true);
        for (Spider* s : {c.spider1.get(), c.spider2.get()}) {
            EXPECT_FLOAT_EQ(s->transform().localScale.x, k.spider) << k.columns;
            for (size_t i = 0; i < s->telaranas->childCount(); ++i)
                EXPECT_FLOAT_EQ(s->telaranas->child(i)->transform().localScale.y, k.cobweb) << k.columns;
        }
        EXPECT_EQ(c.posibleColumns.size(), static_cast<size_t>(k.columns));
    }
}

TEST_F(Spiders, StopsAtOneOfFiveHeightsEachEquallyLikely) {
    SpidersController& c = openWithSpiders(3, 100, 1.0f, false);
    const float w = c.tileWidth;
    ASSERT_NEAR(w, 296.0f, 0.5f);
    std::map<int, int> seen;
    for (int i = 0; i < 2000; ++i) {
        Spider& s = *c.spider1;
        s.Spawn(1);
        // Doubling turns the half-tile heights into whole numbers that can serve as keys: a target
        // of -444 at a width of 296 is -1.5 widths and gives -3.
        ++seen[static_cast<int>(std::lround(s.targetY / w * 2.0f))];  // in half widths
    }
    // Checked before the loop below, because operator[] would add an entry for a missing height.
    ASSERT_EQ(seen.size(), 5u);
    // 2000 spawns over five heights give 400 each. The standard deviation is about 18, so a margin
    // of 80 leaves chance failures very unlikely.
    for (int halves : {1, -1, -3, -5, -7}) EXPECT_NEAR(seen[halves], 400, 80) << halves << " half widths";
}

TEST_F(Spiders, TheyNeitherMoveNorComeDownWhileTheClockIsStopped) {
    SpidersController& c = openWithSpiders(3, 100, 1.0f, false);
    engine->setTimeScale(0.0f);
    driver->runFor(5.0f);
    EXPECT_FALSE(out(c.spider1.get()));
    engine->setTimeScale(1.0f);
    // Just over one interval from the restart: the 5 s spent stopped must not have counted, yet
    // the first attempt must have come.
    driver->runFor(1.05f);
    ASSERT_TRUE(out(c.spider1.get()));
    const float y = c.spider1->transform().localPosition.y;
    engine->setTimeScale(0.0f);
    driver->runFor(1.0f);
    EXPECT_FLOAT_EQ(c.spider1->transform().localPosition.y, y);
}

TEST_F(Spiders, ALevelWithoutSpidersHasNoController) {
    openWithSpiders(3, 0, 1.0f, false);
    // The two checks tell a controller that was built and then removed from one that was never
    // built.
    EXPECT_TRUE(controller.isSet());
    EXPECT_FALSE(controller) << "removed at the end of its first frame";
}

}  // namespace
}  // namespace leveltest

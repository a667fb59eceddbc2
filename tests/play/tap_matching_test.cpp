// Tap matching and goal counting of the level play controller, driven by the taps a tile posts.
#include <gtest/gtest.h>

#include "core/bus/notification_names.h"
#include "level_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace leveltest {
namespace {

using Names = std::vector<std::string>;

// Plays tap sequences against the level controller and reads the outcome from its chain, marker
// sprites, goal counters, countdown and the tiles posted back. The fixture's addLevel sets goals
// and times, open starts the level, and tap or a posted notification drives the tiles. A tap takes
// effect at once, without a frame running, while the marker empties only after driver has advanced
// a tenth of a second. So the order of taps, checks and runFor decides what a test sees.
class TapMatching : public LevelTest {};

// Each row: the kinds tapped in order, then what must hold once the taps (and the marker's 0.1 s) are over.
TEST_F(TapMatching, OutcomeOfATapSequence) {
    // dimmed holds indexes into taps: in "red red blue" the value 2 is the blue tile, and the two
    // reds must be back at full opacity.
    struct Case {
        const char* what;
        Names taps;
        size_t cleared;              // tiles posted back to the pool
        Names chain;                 // what the chain holds afterwards
        std::vector<size_t> dimmed;  // the taps whose tiles stay marked
        std::string redGoal;         // the counters afterwards (goals of 9 red, 8 cookies)
        std::string cookieGoal;
    } cases[] = {
        {"red red red", {"Red", "Red", "Red"}, 3, {}, {}, "6", "8"},
        {"red red blue", {"Red", "Red", "Blue"}, 0, {"Blue"}, {2}, "9", "8"},
        {"red blue: a restart", {"Red", "Blue"}, 0, {"Blue"}, {1}, "9", "8"},
        {"three cookies only select",
         {"Cookie", "Cookie", "Cookie"},
         0,
         {"Cookie", "Cookie", "Cookie"},
         {0, 1, 2},
         "9",
         "8"},
        {"four cookies match", {"Cookie", "Cookie", "Cookie", "Cookie"}, 4, {}, {}, "9", "4"},
        {"box and ice are ignored", {"Box", "Ice", "Red", "Box"}, 0, {"Red"}, {2}, "9", "8"},
        {"a match of no goal kind clears", {"Yellow", "Yellow", "Yellow"}, 3, {}, {}, "9", "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level& level = addLevel(1, 1, {{"Red", 9}, {"Cookie", 8}});
        open(level);
        // Sounds are compared as a difference because the count may carry over from earlier rows,
        // whereas resets is compared as a plain total and so must start empty for each row.
        const int soundsBefore = sfx->oneShotsPlayed();
        std::vector<qm::GameObject*> tiles;
        for (const std::string& kind : c.taps) {
            tiles.push_back(&tile(kind));
            tap(*tiles.back());
        }
        driver->runFor(0.2f);
        EXPECT_EQ(recorder->resets.size(), c.cleared);
        EXPECT_EQ(chainNames(), c.chain);
        for (size_t i = 0; i < tiles.size(); ++i) {
            const bool marked = std::find(c.dimmed.begin(), c.dimmed.end(), i) != c.dimmed.end();
            EXPECT_FLOAT_EQ(alpha(*tiles[i]), marked ? 0.6f : 1.0f)
                << "tap " << i << " on " << tiles[i]->name;
        }
        int heard = 0;
        // Each accepted tap adds 1: four cookies give 4, plus 1 for the match, so 5; box, ice,
        // red, box gives 1.
        for (const std::string& kind : c.taps) heard += (kind != "Box" && kind != "Ice");
        EXPECT_EQ(sfx->oneShotsPlayed() - soundsBefore, heard + (c.cleared > 0 ? 1 : 0))
            << "every accepted tap sounds, a match once more; boxes and ice are silent";
        // Only tiles of a goal's own kind lower it: three reds take 9 to 6, four cookies take 8 to
        // 4, and three yellows leave both alone.
        EXPECT_EQ(counter(0), c.redGoal);
        EXPECT_EQ(counter(1), c.cookieGoal);
    }
}

TEST_F(TapMatching, AMatchAddsTimeUpToTheFullCountdownAndEmptiesTheMarkerAfterATenth) {
    Level& level = addLevel(1, 1, {{"Red", 9}}, 60.0f, 4.0f);
    open(level);
    // Set well under the 60 s cap so that the whole 4 s bonus shows; no frame runs before the
    // check, so the result is exactly 30 + 4 = 34.
    gc().timeRemaining = 30.0f;
    qm::GameObject& a = tile("Red");
    qm::GameObject& b = tile("Red");
    qm::GameObject& c = tile("Red");
    tap(a);
    tap(b);
    EXPECT_EQ(markerSprites(), (std::vector<const qm::Sprite*>{spriteOf("Red"), spriteOf("Red"),
                                                               gc().spriteActualTappedTilesMarker.get()}));
    tap(c);
    EXPECT_FLOAT_EQ(gc().timeRemaining, 34.0f);
    EXPECT_EQ(recorder->resets, (std::vector<qm::GameObject*>{&a, &b, &c}))
        << "chain in order, the last tile last";
    EXPECT_EQ(markerSprites()[2], spriteOf("Red")) << "the marker shows the whole match for a moment";
    EXPECT_EQ(gc().totalTaps, 6);

    driver->runFor(0.12f);
    EXPECT_TRUE(gc().tappedTiles.empty());
    for (const qm::Sprite* s : markerSprites()) EXPECT_EQ(s, gc().spriteActualTappedTilesMarker.get());

    // 58 + 4 would be 62, so this match shows the cap.
    gc().timeRemaining = 58.0f;
    for (int i = 0; i < 3; ++i) tap(tile("Red"));
    EXPECT_FLOAT_EQ(gc().timeRemaining, 60.0f) << "capped at timerMax";
}

TEST_F(TapMatching, ARestartUnmarksTheOldChainEvenForTheTileFlags) {
    Level& level = addLevel(1, 1, {{"Red", 9}});
    open(level);
    qm::GameObject& a = tile("Red");
    qm::GameObject& b = tile("Red");
    tap(a);
    tap(b);
    qm::GameObject& blue = tile("Blue");
    tap(blue);
    // The outcome table looks at opacity; the flag in each tile's own controller is separate state
    // and has to be reset with it.
    EXPECT_FALSE(a.getComponent<TileController>()->tappedTile);
    EXPECT_FALSE(b.getComponent<TileController>()->tappedTile);
    EXPECT_EQ(markerSprites()[0], spriteOf("Blue"));
    EXPECT_EQ(markerSprites()[1], gc().spriteActualTappedTilesMarker.get()) << "the marker closes up";
}

// A tap that lands between a match and the marker's clearing must stay a live selection: the tile is dimmed,
// so if the clearing dropped it from the chain it could never be tapped again.
TEST_F(TapMatching, ATapJustAfterAMatchStartsAChainThatSurvivesTheMarkerClearing) {
    Level& level = addLevel(1, 1, {{"Blue", 9}});
    open(level);
    // Nothing advances the clock between these taps and the blue one, so the marker's clearing is
    // still pending when the new chain starts.
    for (int i = 0; i < 3; ++i) tap(tile("Red"));
    qm::GameObject& b1 = tile("Blue");
    tap(b1);  // same frame as the match
    driver->runFor(0.15f);
    EXPECT_EQ(chainNames(), Names{"Blue"});
    EXPECT_FLOAT_EQ(alpha(b1), 0.6f);
    EXPECT_EQ(markerSprites()[0], spriteOf("Blue"));
    // b1 counts as the first of three, so two more blues complete the match and 9 drops to 6. Had
    // the clearing removed b1, the counter would still read 9.
    tap(tile("Blue"));
    tap(tile("Blue"));
    EXPECT_EQ(counter(0), "6") << "the chain begun in the window goes on to a match";
}

TEST_F(TapMatching, PointsBeyondAGoalAreDroppedAndOnlyMatchingSpritesCount) {
    Level& level = addLevel(1, 1, {{"Red", 2}, {"Blue", 6}});
    open(level);
    ASSERT_EQ(gc().totalTaps, 8);
    // Three reds meet a goal of 2: the counter stops at 0 instead of -1, and the total loses 2,
    // not 3, going from 8 to 6.
    for (int i = 0; i < 3; ++i) tap(tile("Red"));
    EXPECT_EQ(counter(0), "0");
    EXPECT_EQ(gc().totalTaps, 6) << "the remaining total drops by what the counter had";
    for (int i = 0; i < 3; ++i) tap(tile("Red"));
    EXPECT_EQ(gc().totalTaps, 6) << "a goal at 0 takes nothing";
    EXPECT_EQ(recorder->resets.size(), 6u) << "tiles are cleared all the same";
}

TEST_F(TapMatching, ASingleClearEndsTheSelectionAndGivesHalfTheBonus) {
    // Half of the 4 s bonus is 2 s: 10 becomes 12, while 59 would become 61 and is held at 60.
    struct Case {
        float before, after;
    } cases[] = {{10.0f, 12.0f}, {59.0f, 60.0f}};
    for (const Case& c : cases) {
        Level& level = addLevel(1, 1, {{"Red", 9}}, 60.0f, 4.0f);
        open(level);
        qm::GameObject& marked = tile("Blue");
        tap(marked);
        gc().timeRemaining = c.before;
        qm::GameObject& cleared = tile("Red");
        // Posted directly, for a tile outside the chain. The red is returned and counted, 9 to 8,
        // while the marked blue is only released and does not appear among the resets.
        Bus().PostNotification(nullptr, msg::OneTapOnePoint, qm::Handle<qm::GameObject>(&cleared));
        EXPECT_FLOAT_EQ(gc().timeRemaining, c.after) << c.before;
        EXPECT_TRUE(gc().tappedTiles.empty());
        EXPECT_FLOAT_EQ(alpha(marked), 1.0f);
        EXPECT_EQ(recorder->resets, std::vector<qm::GameObject*>{&cleared});
        EXPECT_EQ(counter(0), "8");
    }
}

TEST_F(TapMatching, AMarkedTileLeavingTheBoardLeavesTheChain) {
    Level& level = addLevel(1, 1, {{"Red", 9}});
    open(level);
    qm::GameObject& a = tile("Red");
    qm::GameObject& b = tile("Red");
    tap(a);
    tap(b);
    // Removes the first of two entries, so b moves up to slot 0 and slot 1 shows the placeholder
    // again.
    Bus().PostNotification(nullptr, msg::UntappedTile, qm::Handle<qm::GameObject>(&a));
    EXPECT_EQ(gc().tappedTiles.size(), 1u);
    EXPECT_FLOAT_EQ(alpha(a), 1.0f);
    EXPECT_EQ(markerSprites()[1], gc().spriteActualTappedTilesMarker.get());
}

TEST_F(TapMatching, PowerUpModesTakeTheTapInsteadOfTheChain) {
    Level& level = addLevel(1, 1, {{"Red", 9}});
    open(level);
    // Receives the bomb message for the test: declareHandlers ties the message to the method,
    // which keeps the object of the latest post. It has to be registered with AddObserver before
    // the tap, or target stays null.
    struct BombWatch : qm::Behaviour<BombWatch> {
        static void declareHandlers(qm::HandlerTable::Builder<BombWatch>& t) {
            t.on(msg::InstanciaColorBomb, &BombWatch::InstanciaColorBomb);
        }
        void InstanciaColorBomb(const Notification& n) { target = n.object(); }
        qm::GameObject* target = nullptr;
    };
    auto& watch = engine->createObject("Watch").addComponent<BombWatch>();
    Bus().AddObserver(&watch, msg::InstanciaColorBomb);

    Bus().PostNotification(nullptr, msg::UsingColorBomb);
    EXPECT_TRUE(gc().efectoColorBombGeneral->activeSelf());
    qm::GameObject& box = tile("Box");
    tap(box);
    EXPECT_EQ(watch.target, &box) << "the bomb goes off even on a box";
    EXPECT_FALSE(gc().colorBombEnabled());
    EXPECT_FALSE(gc().efectoColorBombGeneral->activeSelf());

    // Freeze touch starts second and leaves magic touch on, but the general magic touch effect
    // must not be showing.
    Bus().PostNotification(nullptr, msg::StartMagicTouch);
    Bus().PostNotification(nullptr, msg::StartFreezeTouch);
    EXPECT_TRUE(gc().magicTouchEnabled()) << "freeze touch runs beside magic touch";
    EXPECT_FALSE(gc().efectoMagicTouchGeneral->activeSelf());
    tap(tile("Red"));
    EXPECT_TRUE(gc().tappedTiles.empty()) << "magic touch selects nothing";
    Bus().PostNotification(nullptr, msg::EndMagicTouch);
    Bus().PostNotification(nullptr, msg::EndFreezeTouch);
    EXPECT_FALSE(gc().freezeTouchEnabled());
    EXPECT_FALSE(gc().efectoFreezeTimer->activeSelf());
}

TEST_F(TapMatching, TilesBurstByTheirKindAndIceSoundsWhileTheLevelRuns) {
    Level& level = addLevel(1, 1, {{"Red", 9}});
    open(level);
    auto copies = [&](size_t burst) {
        const std::string& name = gc().particlesTiles[burst]->name;
        int n = 0;
        engine->forEachLiveObject([&](qm::GameObject& o) { n += (o.name == name); });
        return n;
    };
    const int soundsBefore = sfx->oneShotsPlayed();
    gc().efectoTile(tile("Ice"));
    gc().efectoTile(tile("Cookie"));
    EXPECT_EQ(copies(8), 1);
    EXPECT_EQ(copies(7), 1);
    EXPECT_EQ(copies(0), 0);
    EXPECT_EQ(sfx->oneShotsPlayed() - soundsBefore, 1) << "the ice sound only";
    // Named like a tile, but no tile: no kind, no burst.
    qm::GameObject& odd = engine->createObject("Red");
    // It has a sprite renderer but no TileController, so the name Red alone must not set off burst
    // 0.
    odd.addComponent<qm::SpriteRenderer>();
    gc().efectoTile(odd);
    EXPECT_EQ(copies(0), 0);
}

}  // namespace
}  // namespace leveltest

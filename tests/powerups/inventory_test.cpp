// The power-up bar: which slots a level shows and the free first units, arming and starting, the offers
// and their videos, the presses that must change nothing, and the level's end with a bomb armed.
#include <gtest/gtest.h>

#include "platform/object/scene.h"
#include "play/a_destruir.h"
#include "power_ups_fixture.h"
#include "powerups/pending_power_up_rewards.h"

namespace poweruptest {
namespace {

using namespace powerups;

// Helpers shared by the tests below. Progress and stock are reached through the catalogue and
// stockOf(), which hand out references, so what a test writes there before open() is what the
// opened level finds. The tests lean on that order: set progress and stock, then open(), then
// press.
class PowerUpBar : public PowerUpsTest {
  protected:
    // Every level back to "not completed" and every stock to 0.
    void freshProgress() {
        for (Level& l : catalogue->levels) l.setStatus(kStatusNotCompleted);
        // Relies on the four power-ups being consecutive integers from kColorBomb to kFreezeTouch,
        // as every such loop here does. stockOf() yields a reference, so the assignment changes
        // the stock itself.
        for (int n = kColorBomb; n <= kFreezeTouch; ++n) stockOf(n) = 0;
    }
    int objectsNamed(const std::string& name) {
        int found = 0;
        // Adds 1 for each exact name match. Counting, instead of looking up one object, lets the
        // tests tell "removed" (0) from "two by mistake" (2).
        engine->forEachLiveObject([&](qm::GameObject& o) { found += o.name == name; });
        return found;
    }
    // Meets the level's goals with one single clear of a tile of its first goal's kind.
    void winLevel() {
        // The order matters: CompletaNivel() prepares the goals, then one posted clear of a
        // matching tile brings the win. The ASSERTs leave only this helper when they fail, so a
        // test that needs the win must still check what follows from it.
        gc().CompletaNivel();
        std::vector<qm::GameObject*> tiles = inBoardOfKind(gc().goals.front().prefab->name);
        ASSERT_FALSE(tiles.empty());
        Bus().PostNotification(nullptr, msg::OneTapOnePoint, qm::Handle<qm::GameObject>(tiles.front()));
        ASSERT_GE(gc().result(), 0) << "the level is won";
    }
};

TEST_F(PowerUpBar, EachUnlockLevelShowsItsSlotsAndGivesOneFreeFirstUnitOnlyWhenNeverWonAndEmpty) {
    struct Case {
        const char* what;
        int world, number;
        int reachWorld, reachNumber;  // the first level not completed; 0: every level completed
        bool won;                     // the level itself completed before
        int powerUp, stockBefore, stockAfter;
        // Slots are numbered from 1, the array from 0, so slot s is read at s - 1. Slots 4 and 5
        // are never both shown in the table: 3-4 shows slot 4, 3-5 shows slot 5 in its place.
        std::array<bool, 5> slots;  // slots 1 to 5 shown
        bool bar;
    };
    // The three 1-2 rows separate the conditions for the gift. Not won and empty gives 0 to 1; not
    // won with two held stays at 2; won and empty stays at 0. The 1-1 row expects four slots shown
    // under a hidden bar, so a slot's own state is checked apart from the bar's.
    const Case cases[] = {
        {"1-2 first time", 1, 2, 1, 2, false, kColorBomb, 0, 1, {true, false, false, false, false}, true},
        {"1-2 with two held", 1, 2, 1, 2, false, kColorBomb, 2, 2, {true, false, false, false, false}, true},
        {"1-2 replayed after a win",
         1,
         2,
         1,
         5,
         true,
         kColorBomb,
         0,
         0,
         {true, false, false, false, false},
         true},
        {"1-3 first time", 1, 3, 1, 3, false, kCrossBomb, 0, 1, {true, true, false, false, false}, true},
        {"1-4 first time", 1, 4, 1, 4, false, kMagicTouch, 0, 1, {true, true, true, false, false}, true},
        {"3-4 (freeze still locked)",
         3,
         4,
         3,
         4,
         false,
         kFreezeTouch,
         0,
         0,
         {true, true, true, true, false},
         true},
        {"3-5 first time", 3, 5, 3, 5, false, kFreezeTouch, 0, 1, {true, true, true, false, true}, true},
        {"2-2 gives nothing", 2, 2, 2, 2, false, kColorBomb, 0, 0, {true, true, true, true, false}, true},
        {"1-1 keeps the bar hidden",
         1,
         1,
         1,
         1,
         false,
         kColorBomb,
         0,
         0,
         {true, true, true, true, false},
         false},
        {"everything completed", 1, 5, 0, 0, true, kFreezeTouch, 0, 0, {true, true, true, false, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshProgress();
        if (c.reachWorld == 0) {
            for (Level& l : catalogue->levels) l.setStatus(2);
        } else {
            reachLevel(c.reachWorld, c.reachNumber);
        }
        Level& l = level(c.world, c.number);
        // Set after the progress above, so the case's own won flag has the last word on this
        // level. In the replay row progress reaches 1-5 and 1-2 is then marked as won with status
        // 2.
        l.setStatus(c.won ? 2 : kStatusNotCompleted);
        // Must come before open(): the gift is decided while the level opens, and the stock is
        // checked straight afterwards without running a frame.
        stockOf(c.powerUp) = c.stockBefore;
        open(l);
        EXPECT_EQ(stockOf(c.powerUp), c.stockAfter);
        EXPECT_EQ(count(c.powerUp), std::to_string(c.stockAfter));
        for (size_t s = 1; s <= 5; ++s) EXPECT_EQ(slotShown(s), c.slots[s - 1]) << "slot " << s;
        EXPECT_EQ(pu.bar->activeSelf(), c.bar);
        // Derived from the stocks, so the table needs no column for the mark: 0 to 1 is a gift and
        // lights it, while 2 to 2 or 0 to 0 leaves it dark.
        const bool gift = c.stockAfter > c.stockBefore;
        EXPECT_EQ(pu.newPowerUpMarks[index(c.powerUp)]->gameObject().activeSelf(), gift);
        // freshProgress() emptied these stocks and the case filled only its own, so anything above
        // 0 here was given by opening the level.
        for (int n = kColorBomb; n <= kFreezeTouch; ++n)
            if (n != c.powerUp) {
                EXPECT_EQ(stockOf(n), 0) << "only the level's own power-up is given";
            }
    }

    // One unit per start: the level opened again (a retry) with the gift still held gives no second one.
    freshProgress();
    reachLevel(1, 2);
    open(level(1, 2));
    // The level is still not completed at the second opening, so the unit already held is the only
    // thing that holds back another gift.
    open(level(1, 2));
    EXPECT_EQ(stockOf(kColorBomb), 1);
}

// No stock is set here: the mark appears because 1-3 is opened for the first time with no cross
// bomb held. The test then follows the clock through the panel, from 1 to 0 on opening and back to
// 1 on closing.
TEST_F(PowerUpBar, TheNewPowerUpMarkOpensItsPageAndStopsTheClockUntilClosed) {
    reachLevel(1, 3);
    Level& l = level(1, 3);
    endless(l);
    open(l);
    qm::Button& mark = *pu.newPowerUpMarks[index(kCrossBomb)];
    ASSERT_TRUE(mark.gameObject().activeInHierarchy());
    tapWidget(mark.gameObject());
    ASSERT_TRUE(pu.newPowerUpPanel->activeSelf());
    EXPECT_EQ(engine->timeScale(), 0.0f);
    qm::GameObject* window = pu.newPowerUpPanel->child(kNewPowerUpWindow);
    // Goes through all four pages, so a page left active beside the right one fails as well as a
    // missing one.
    for (int n = kColorBomb; n <= kFreezeTouch; ++n)
        EXPECT_EQ(window->child(newPowerUpPageOf(n))->activeSelf(), n == kCrossBomb);
    EXPECT_FALSE(mark.gameObject().activeSelf()) << "seen once";
    tapWidget(pu.closeNewPowerUp->gameObject());
    EXPECT_FALSE(pu.newPowerUpPanel->activeSelf());
    EXPECT_EQ(engine->timeScale(), 1.0f);
}

// Follows one bomb from the free unit to the empty slot. Arming changes the slot, the level
// controller's mode and the highlight; stock, count text and analytics change only when the tapped
// tile sets the bomb off.
TEST_F(PowerUpBar, ArmingABombSpendsNothingTheNextTappedTileSetsItOffAndSpendsOne) {
    reachLevel(1, 2);
    Level& l = level(1, 2);
    endless(l);
    open(l);
    untilBoardHolds(6);
    // This unit is the gift for the first opening of 1-2. The rest of the test counts from 1, so
    // it stops here if the gift is absent.
    ASSERT_EQ(stockOf(kColorBomb), 1);

    pressSlot(kColorBomb);
    EXPECT_TRUE(pc().slot(kColorBomb).inUse);
    EXPECT_TRUE(gc().colorBombEnabled());
    EXPECT_TRUE(highlighted(kColorBomb));
    ASSERT_TRUE(pc().slot(kColorBomb).armedBomb);
    const powerupbar::WorldPoint place = powerupbar::armedBombPlace(kColorBomb);
    EXPECT_NEAR(worldX(*pc().slot(kColorBomb).armedBomb), place.x, 1e-4f);
    EXPECT_NEAR(worldY(*pc().slot(kColorBomb).armedBomb), place.y, 1e-4f);
    // A full second passes before the stock is read, so a cost charged some frames after arming
    // would show too.
    driver->runFor(1.0f);
    EXPECT_EQ(stockOf(kColorBomb), 1) << "arming spends nothing";
    EXPECT_EQ(count(kColorBomb), "1");
    EXPECT_EQ(analytics.count("PowerUp:BombaColor"), 0);

    qm::GameObject* target = restingInBoard().front();
    // Collected before the tap, because the bomb takes these tiles off the board and they could
    // not be found there afterwards. The same list then gives the expected number of resets and
    // the tiles to look for in the pool.
    const std::vector<qm::GameObject*> sameKind = inBoardOfKind(target->name);
    // Empties the record so that the resets counted below come from this bomb alone.
    clears->clear();
    tapScreen(*target);
    EXPECT_EQ(stockOf(kColorBomb), 0);
    EXPECT_EQ(count(kColorBomb), "0");
    EXPECT_FALSE(pc().slot(kColorBomb).inUse);
    EXPECT_FALSE(gc().colorBombEnabled());
    EXPECT_FALSE(highlighted(kColorBomb));
    EXPECT_FALSE(pc().slot(kColorBomb).armedBomb);
    EXPECT_EQ(objectsNamed("ColorBomb"), 0) << "the bomb object is removed once it has gone off";
    EXPECT_EQ(analytics.count("PowerUp:BombaColor"), 1);
    EXPECT_EQ(clears->resets.size(), sameKind.size());
    for (qm::GameObject* t : sameKind) EXPECT_TRUE(freeInPool(*t));

    // Empty now: the button opens the offer instead of arming anything.
    pressSlot(kColorBomb);
    EXPECT_TRUE(offerShown(kColorBomb));
    EXPECT_FALSE(pc().slot(kColorBomb).inUse);
    EXPECT_EQ(engine->timeScale(), 0.0f);
}

// Each touch is spent when it starts and runs for seven seconds of game time; a paused clock does not count.
TEST_F(PowerUpBar, ATouchIsSpentWhenStartedAndEndsAfterSevenSecondsOfGameTimeNotCountingPauses) {
    struct Case {
        int powerUp;
        const char* event;
        // A pointer to the controller's query for this touch, called as (gc().*c.mode)(). It lets
        // one loop body test both touches.
        bool (GameController::*mode)() const;
    } cases[] = {{kMagicTouch, "PowerUp:MagicTouch", &GameController::magicTouchEnabled},
                 {kFreezeTouch, "PowerUp:FreezeTouch", &GameController::freezeTouchEnabled}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // 3-6 lies past the freeze touch's unlock at 3-5, so both touches can be pressed and the
        // opening adds no unit to the one set below.
        reachLevel(3, 6);
        Level& l = level(3, 6);
        endless(l);
        stockOf(c.powerUp) = 1;
        open(l);
        untilBoardHolds(3);

        pressSlot(c.powerUp);
        // Read in game time right after the press, with no frame in between, so the waits below
        // measure from the touch's real start.
        const double started = engine->time().time;
        EXPECT_EQ(stockOf(c.powerUp), 0);
        EXPECT_EQ(count(c.powerUp), "0");
        EXPECT_TRUE(highlighted(c.powerUp));
        EXPECT_TRUE((gc().*c.mode)());
        EXPECT_EQ(analytics.count(c.event), 1);
        EXPECT_EQ(objectsNamed("CrossBombBurst"), 1) << "the burst at the count";

        // Pressed again while it runs: nothing, and no offer either. The board goes on meanwhile.
        const qm::Handle<qm::GameObject> lowest(restingInBoard().front());
        const float lowestY = worldY(*lowest);
        driver->runFor(1.0f);
        // The handle is tested before the position is read, since the tile may have left the board
        // during that second. The tag check makes sure that it is still a tile in play.
        ASSERT_TRUE(lowest && lowest->tag == "Respawn");
        EXPECT_GT(worldY(*lowest), lowestY + 0.5f) << "the tiles rise as ever";
        pressSlot(c.powerUp);
        EXPECT_FALSE(pu.offerPanel->activeSelf());
        EXPECT_EQ(stockOf(c.powerUp), 0);

        const float timeLeft = gc().timeRemaining;
        // The ten paused seconds are longer than the touch itself. If they counted, the mode would
        // already be off at the next check; game time stands still, so the touch keeps what it had
        // left.
        engine->setTimeScale(0.0f);
        driver->runFor(10.0f);
        engine->setTimeScale(1.0f);
        EXPECT_TRUE((gc().*c.mode)()) << "paused time is not counted";
        while (engine->time().time - started < PowerUpsController::kTouchSec - 0.1) driver->frame();
        // The loop above stops about 0.1 s before the end and the later one 0.05 s after it. With
        // seven seconds that means on at about 6.9 and off at about 7.05, which leaves room for
        // the length of a frame.
        EXPECT_TRUE((gc().*c.mode)());
        if (c.powerUp == kFreezeTouch) {
            EXPECT_FLOAT_EQ(gc().timeRemaining, timeLeft) << "the countdown stood still";
        }
        while (engine->time().time - started < PowerUpsController::kTouchSec + 0.05) driver->frame();
        EXPECT_FALSE((gc().*c.mode)());
        EXPECT_FALSE(highlighted(c.powerUp));
        EXPECT_FALSE(pc().slot(kMagicTouch).inUse || pc().slot(kFreezeTouch).inUse);
        if (c.powerUp == kFreezeTouch) {
            driver->runFor(1.0f);
            // One second of play should take about 1 off the countdown; asking for more than 0.9
            // leaves a margin for frame steps.
            EXPECT_LT(gc().timeRemaining, timeLeft - 0.9f) << "the countdown runs again";
        }
        pressSlot(c.powerUp);
        EXPECT_TRUE(offerShown(c.powerUp)) << "spent: the button offers a video";
    }
}

TEST_F(PowerUpBar, AnEmptyStockOpensItsOfferAWatchedVideoGivesOneUnitAndTenCoinsASkippedOneNothing) {
    const char* rewards[] = {"RewardedColorBomb", "RewardedCrossBomb", "RewardedMagicTouch",
                             "RewardedFreezeTouch"};
    const char* events[] = {"Anuncio: Bomba de Color Request", "Anuncio: Bomba en Cruz Request",
                            "Anuncio: Magic Touch Request", "Anuncio: Freeze Touch Request"};
    reachLevel(3, 6);
    Level& l = level(3, 6);
    endless(l);
    open(l);
    untilBoardHolds(3);
    // The expected total, raised by kVideoCoins after each watched video. Checking it again after
    // a skipped one shows that no coins came with it: four rounds add 40 in all.
    int coins = state().adCoins;
    for (int n = kColorBomb; n <= kFreezeTouch; ++n) {
        SCOPED_TRACE(rewards[index(n)]);
        ASSERT_EQ(stockOf(n), 0);
        pressSlot(n);
        ASSERT_TRUE(offerShown(n));
        for (int k = kColorBomb; k <= kFreezeTouch; ++k)
            if (k != n) {
                EXPECT_FALSE(offerShown(k));
            }
        EXPECT_EQ(engine->timeScale(), 0.0f);
        EXPECT_FALSE(gc().colorBombEnabled() || gc().crossBombEnabled() || gc().magicTouchEnabled() ||
                     gc().freezeTouchEnabled());

        // Skipped: no reward comes; the offer stays open.
        tapWidget(pu.videoButtons[index(n)]->gameObject());
        // Each round asks twice, once skipped and once watched, and the list keeps growing. The
        // first request of a round therefore makes it 1, 3, 5 and 7 long for indexes 0 to 3.
        ASSERT_EQ(video->requests.size(), 2u * index(n) + 1);
        EXPECT_EQ(video->requests.back(), rewards[index(n)]);
        EXPECT_EQ(analytics.count(events[index(n)]), 1);
        // A skipped video is played by giving no answer: frames pass and watch() is not called.
        driver->frames(5);
        EXPECT_EQ(stockOf(n), 0);
        EXPECT_EQ(state().adCoins, coins);
        EXPECT_TRUE(offerShown(n));

        // Watched to the end.
        tapWidget(pu.videoButtons[index(n)]->gameObject());
        video->watch();
        EXPECT_EQ(stockOf(n), 1);
        EXPECT_EQ(count(n), "1");
        coins += PowerUpsController::kVideoCoins;
        EXPECT_EQ(state().adCoins, coins);
        EXPECT_FALSE(pu.offerPanel->activeSelf());
        // The offer inside the window must be switched off along with the panel. Left on, it would
        // appear beside the next power-up's offer, which the inner loop of the next round checks.
        EXPECT_FALSE(pu.offerPanel->child(kOfferWindow)->child(offerOf(n))->activeSelf());
        EXPECT_EQ(engine->timeScale(), 1.0f);
        // The coin popup is looked for as the last child beside the offer panel, so it has to be
        // added after the others there.
        qm::GameObject* popup = pu.offerPanel->parent()->children().back().get();
        ASSERT_EQ(popup->name, "AdCoinObtained");
        EXPECT_EQ(popup->getComponentInChildren<qm::UiText>()->text, "+10");
        EXPECT_FALSE(pc().slot(kColorBomb).inUse || pc().slot(kCrossBomb).inUse ||
                     pc().slot(kMagicTouch).inUse || pc().slot(kFreezeTouch).inUse)
            << "the unit waits for the player to press again";
    }

    // Closed without a video: nothing changes, the clock runs again.
    stockOf(kCrossBomb) = 0;
    pressSlot(kCrossBomb);
    ASSERT_TRUE(offerShown(kCrossBomb));
    tapWidget(pu.closeOffer->gameObject());
    EXPECT_FALSE(pu.offerPanel->activeSelf());
    EXPECT_FALSE(pu.offerPanel->child(kOfferWindow)->child(offerOf(kCrossBomb))->activeSelf());
    EXPECT_EQ(engine->timeScale(), 1.0f);
    EXPECT_EQ(stockOf(kCrossBomb), 0);
    EXPECT_EQ(state().adCoins, coins);
}

// Calls CheckPowerUp() directly, so that several presses can fall in one frame. The frames run
// between the steps matter: without them a press could be dropped for sharing a frame and not for
// the reason being tested.
TEST_F(PowerUpBar, PressesThatMustNotCountSpendNothingAndTwoPowerUpsNeverRunAtOnce) {
    reachLevel(3, 6);
    Level& l = level(3, 6);
    endless(l);
    for (int n = kColorBomb; n <= kFreezeTouch; ++n) stockOf(n) = 3;
    open(l);
    untilBoardHolds(6);

    // The clock stopped (a panel of another part, the guide): nothing.
    engine->setTimeScale(0.0f);
    pc().CheckPowerUp(kMagicTouch);
    pc().CheckPowerUp(kColorBomb);
    EXPECT_EQ(stockOf(kMagicTouch), 3);
    EXPECT_FALSE(pc().slot(kColorBomb).inUse || pc().slot(kMagicTouch).inUse);
    engine->setTimeScale(1.0f);

    // Two presses in one frame: the first counts.
    driver->frame();
    pc().CheckPowerUp(kMagicTouch);
    pc().CheckPowerUp(kMagicTouch);
    pc().CheckPowerUp(kFreezeTouch);
    // Of three presses in this frame one is paid: the magic touch goes from 3 to 2, and the freeze
    // touch stays at 3 although it is a different power-up.
    EXPECT_EQ(stockOf(kMagicTouch), 2);
    EXPECT_EQ(stockOf(kFreezeTouch), 3);
    EXPECT_TRUE(pc().slot(kMagicTouch).inUse);

    // Pressed again while it runs: nothing.
    driver->frame();
    pc().CheckPowerUp(kMagicTouch);
    EXPECT_EQ(stockOf(kMagicTouch), 2);

    // Another power-up takes over: one in use at a time, here and in the level controller.
    driver->frame();
    pc().CheckPowerUp(kColorBomb);
    EXPECT_TRUE(pc().slot(kColorBomb).inUse);
    EXPECT_FALSE(pc().slot(kMagicTouch).inUse);
    EXPECT_TRUE(gc().colorBombEnabled());
    EXPECT_FALSE(gc().magicTouchEnabled());
    EXPECT_TRUE(highlighted(kColorBomb));
    EXPECT_FALSE(highlighted(kMagicTouch));
    driver->frame();
    pc().CheckPowerUp(kCrossBomb);
    EXPECT_TRUE(pc().slot(kCrossBomb).inUse);
    EXPECT_FALSE(pc().slot(kColorBomb).inUse);
    EXPECT_FALSE(gc().colorBombEnabled());
    EXPECT_TRUE(pc().slot(kColorBomb).armedBomb) << "the other bomb's object stays where it waits";
    // The cross bomb goes off on the tap; the colour bomb is not spent.
    clears->clear();
    // Both bombs have an object on screen, but only the cross bomb is in use. The tap must follow
    // the slot in use and not the objects: cross goes from 3 to 2, colour stays at 3.
    tapScreen(*restingInBoard().front());
    EXPECT_EQ(clears->crossBombs, 1);
    EXPECT_EQ(clears->colorBombs, 0);
    EXPECT_EQ(stockOf(kCrossBomb), 2);
    EXPECT_EQ(stockOf(kColorBomb), 3);
    // Armed again, the colour bomb takes up its waiting object: never two on screen.
    driver->frame();
    pc().CheckPowerUp(kColorBomb);
    EXPECT_TRUE(pc().slot(kColorBomb).inUse);
    EXPECT_EQ(objectsNamed("ColorBomb"), 1);

    // Once the level is over (won or lost), no press counts.
    driver->frame();
    GameController::isGameFinished = true;
    pc().CheckPowerUp(kFreezeTouch);
    EXPECT_EQ(stockOf(kFreezeTouch), 3);
    // The flag is static and outlives the level, so it is put back before the next opening and the
    // tests that follow.
    GameController::isGameFinished = false;

    // A stock below zero (never from a loaded save) shows as 0 and counts as empty.
    for (int n = kColorBomb; n <= kFreezeTouch; ++n) stockOf(n) = 0;
    stockOf(kCrossBomb) = -4;
    open(l);
    untilBoardHolds(3);
    EXPECT_EQ(count(kCrossBomb), "0");
    pc().CheckPowerUp(kCrossBomb);
    EXPECT_TRUE(offerShown(kCrossBomb));
    pc().RewardedRequest(kCrossBomb);
    video->watch();
    // The reward counts from empty and not from the stored number: -4 becomes 1, not -3.
    EXPECT_EQ(stockOf(kCrossBomb), 1);
}

TEST_F(PowerUpBar, TheLockedFreezeTouchTakesNoPress) {
    reachLevel(1, 8);
    Level& l = level(1, 8);
    endless(l);
    // Two units are held, so an empty stock cannot be what refuses the press. Both ways in are
    // tried, the controller's call and a tap on the locked slot itself.
    stockOf(kFreezeTouch) = 2;
    open(l);
    untilBoardHolds(3);
    ASSERT_TRUE(slotShown(kLockedFreezeSlot));
    ASSERT_FALSE(slotShown(kFreezeSlot));
    pc().CheckPowerUp(kFreezeTouch);
    tapWidget(*pu.bar->child(kLockedFreezeSlot));
    EXPECT_EQ(stockOf(kFreezeTouch), 2);
    EXPECT_FALSE(gc().freezeTouchEnabled());
    EXPECT_FALSE(pu.offerPanel->activeSelf());
}

TEST_F(PowerUpBar, ABombArmedWhenTheLevelIsWonIsPutAwayUnspentAndTheTilesBurstAsUsual) {
    reachLevel(1, 3);
    Level& l = level(1, 3);
    endless(l);
    stockOf(kColorBomb) = 2;
    open(l);
    untilBoardHolds(6);
    pressSlot(kColorBomb);
    ASSERT_TRUE(pc().slot(kColorBomb).inUse);
    // Handles and not plain pointers, because these tiles go away during the level's end and a
    // handle can still be asked afterwards whether its object exists.
    std::vector<qm::Handle<qm::GameObject>> onBoard;
    for (qm::GameObject* t : restingInBoard()) onBoard.emplace_back(t);
    winLevel();
    driver->runFor(0.5f);  // the completion sequence posts the level's end
    // Checked early in the end sequence, before the longer wait for the tiles' burst: the bomb has
    // to be gone by then, or a bursting tile could set it off.
    EXPECT_FALSE(pc().slot(kColorBomb).armedBomb);
    EXPECT_EQ(objectsNamed("ColorBomb"), 0);
    EXPECT_FALSE(pc().slot(kColorBomb).inUse);
    EXPECT_FALSE(gc().colorBombEnabled());
    driver->runFor(2.0f);
    EXPECT_EQ(clears->colorBombs, 0) << "no tile's burst set the bomb off";
    EXPECT_EQ(stockOf(kColorBomb), 2);
    int burst = 0;
    // An empty handle means that its tile is gone. One tile may remain: of six on the board, five
    // gone is enough.
    for (const auto& t : onBoard) burst += !t;
    EXPECT_GE(burst, static_cast<int>(onBoard.size()) - 1) << "the tiles on the board burst one by one";
}

TEST_F(PowerUpBar, ABombArmedAtGameOverIsPutAwayUnspentAndASecondChanceStartsWithPlainTaps) {
    reachLevel(1, 3);
    Level& l = level(1, 3);
    endless(l);
    stockOf(kCrossBomb) = 1;
    open(l);
    untilBoardHolds(6);
    pressSlot(kCrossBomb);
    ASSERT_TRUE(pc().slot(kCrossBomb).armedBomb);
    // Leaves almost nothing on the countdown, so the level ends by the normal route of time
    // running out.
    gc().timeRemaining = 0.001f;
    driver->runFor(1.5f);
    ASSERT_TRUE(gc().gameOver);
    EXPECT_FALSE(pc().slot(kCrossBomb).armedBomb);
    EXPECT_FALSE(pc().slot(kCrossBomb).inUse);
    EXPECT_FALSE(gc().crossBombEnabled());
    EXPECT_EQ(objectsNamed("CrossBomb"), 0);
    EXPECT_EQ(stockOf(kCrossBomb), 1);

    Bus().PostNotification(nullptr, msg::AddExtraTime);
    driver->runFor(1.5f);
    ASSERT_FALSE(gc().gameOver);
    qm::GameObject* t = restingInBoard().front();
    tapScreen(*t);
    // The tap after the extra time must act as a plain selection. If the cross bomb mode had
    // survived the game over, this tap would set off a bomb and spend the unit.
    EXPECT_EQ(clears->crossBombs, 0);
    EXPECT_EQ(stockOf(kCrossBomb), 1);
    EXPECT_FLOAT_EQ(t->getComponent<qm::SpriteRenderer>()->color.a, 0.6f) << "the tap selected the tile";
}

TEST_F(PowerUpBar, AVideoThatEndsAfterTheLevelPaysTheSavedStateOnceAndLeavesTheClockAlone) {
    reachLevel(3, 6);
    Level& l = level(3, 6);
    endless(l);
    open(l);
    untilBoardHolds(3);

    // Asked for, the offer closed, the level lost: the clock stands still behind the game-over panel.
    pressSlot(kMagicTouch);
    pc().RewardedRequest(kMagicTouch);
    // Closes the offer but not the request: the video asked for just before can still pay later.
    pc().CloseRewardedPanel();
    gc().timeRemaining = 0.001f;
    driver->runFor(1.5f);
    ASSERT_EQ(engine->timeScale(), 0.0f);
    video->watch();
    EXPECT_EQ(stockOf(kMagicTouch), 1);
    EXPECT_EQ(state().adCoins, 10);
    // A reward during play sets the clock going again, as the offer test shows. Here another panel
    // holds it at 0, so paying must leave it as it is.
    EXPECT_EQ(engine->timeScale(), 0.0f) << "the game over keeps the clock stopped";

    // Asked for, then the scene changed before the video ended: the saved state is paid once.
    Bus().PostNotification(nullptr, msg::AddExtraTime);
    driver->runFor(1.5f);
    pressSlot(kFreezeTouch);
    pc().RewardedRequest(kFreezeTouch);
    pc().CloseRewardedPanel();
    loadScene("Elsewhere", [](qm::Engine&, qm::Scene&) {});
    driver->frames(3);
    ASSERT_EQ(PowerUpsController::inPlay(), nullptr);
    const int coins = state().adCoins;
    // No controller is in play in this empty scene, so the reward message has to reach the saved
    // state by a way that outlasts the level. It is posted directly to stand for the late answer.
    Bus().PostNotification(nullptr, msg::RewardedFreezeTouch);
    EXPECT_EQ(stockOf(kFreezeTouch), 1);
    EXPECT_EQ(state().adCoins, coins + 10);
    // The first message used up the one open request. This repeat, and the cross bomb that had no
    // request, find nothing to pay, so the coins stay at one reward of 10.
    Bus().PostNotification(nullptr, msg::RewardedFreezeTouch);
    Bus().PostNotification(nullptr, msg::RewardedCrossBomb);
    EXPECT_EQ(stockOf(kFreezeTouch), 1) << "one video, one unit";
    EXPECT_EQ(stockOf(kCrossBomb), 0) << "never asked for";
    EXPECT_EQ(state().adCoins, coins + 10);

    // The next level shows it, and the next save stores it.
    open(l);
    EXPECT_EQ(count(kFreezeTouch), "1");
    state().Guardar();
    // Wiped in memory between saving and loading, so the 1 read back can only come from the save.
    state().toquesHelados = 0;
    state().Cargar();
    EXPECT_EQ(state().toquesHelados, 1);
}

TEST_F(PowerUpBar, BarTapsThroughTheLevelsEndSpendNothingOpenNoOfferAndLeaveTheClockRunning) {
    reachLevel(3, 6);
    Level& l = level(3, 6);
    endless(l);
    stockOf(kColorBomb) = 1;
    stockOf(kCrossBomb) = 2;
    stockOf(kMagicTouch) = 0;  // an empty slot, whose tap in play would open its offer and stop the clock
    stockOf(kFreezeTouch) = 1;
    open(l);
    untilBoardHolds(6);
    winLevel();
    // From the win through the tiles' burst to the success panel, every slot tapped, every frame (twice in
    // some): not a unit spent, nothing armed, no offer, and the end runs on to its panel.
    bool offerSeen = false, clockStopped = false;
    // Ends as soon as the success panel appears; the limit of 240 frames keeps a level end that
    // never arrives from hanging the test.
    for (int frame = 0; frame < 240 && !gc().panelSuccess->activeSelf(); ++frame) {
        for (int n = kColorBomb; n <= kFreezeTouch; ++n) {
            pressSlot(n);
            // On frames 0, 7, 14 and so on the slot is pressed twice in the same frame, to cover
            // double taps as well.
            if (frame % 7 == 0) pressSlot(n);
            offerSeen = offerSeen || pu.offerPanel->activeSelf();
            clockStopped = clockStopped || engine->timeScale() != 1.0f;
        }
        driver->frame();
    }
    EXPECT_TRUE(gc().panelSuccess->activeSelf()) << "the level's end reached its panel";
    EXPECT_FALSE(offerSeen);
    EXPECT_FALSE(clockStopped);
    EXPECT_EQ(stockOf(kColorBomb), 1);
    EXPECT_EQ(stockOf(kCrossBomb), 2);
    EXPECT_EQ(stockOf(kMagicTouch), 0);
    EXPECT_EQ(stockOf(kFreezeTouch), 1);
    EXPECT_FALSE(pc().slot(kColorBomb).inUse || pc().slot(kCrossBomb).inUse || pc().slot(kMagicTouch).inUse ||
                 pc().slot(kFreezeTouch).inUse);
    EXPECT_EQ(objectsNamed("ColorBomb") + objectsNamed("CrossBomb"), 0);
    EXPECT_EQ(clears->colorBombs + clears->crossBombs, 0);
}

TEST_F(PowerUpBar, AVideoThatEndsAfterItsLevelWasOpenedAgainIsPaidOnceByTheNewLevel) {
    reachLevel(3, 6);
    Level& l = level(3, 6);
    endless(l);
    open(l);
    untilBoardHolds(3);
    pressSlot(kColorBomb);
    ASSERT_TRUE(offerShown(kColorBomb));
    pc().RewardedRequest(kColorBomb);
    pc().CloseRewardedPanel();

    // The player retries: a new game scene, a new controller in play, when the video ends.
    open(l);
    driver->frame();
    ASSERT_NE(PowerUpsController::inPlay(), nullptr);
    const int coins = state().adCoins;
    video->requests.push_back("RewardedColorBomb");  // the service of the earlier scene answers
    video->watch();
    EXPECT_EQ(stockOf(kColorBomb), 1);
    EXPECT_EQ(state().adCoins, coins + 10);
    EXPECT_EQ(count(kColorBomb), "1") << "the bar of the level in play shows it";
    EXPECT_EQ(engine->timeScale(), 1.0f);

    // Paid by the level, the request is settled: the same answer again outside any level pays nothing.
    loadScene("Elsewhere", [](qm::Engine&, qm::Scene&) {});
    driver->frames(3);
    ASSERT_EQ(PowerUpsController::inPlay(), nullptr);
    // Paying through the level must also close the request kept for use outside levels. Otherwise
    // this second answer would raise the stock to 2 and add another 10 coins.
    Bus().PostNotification(nullptr, msg::RewardedColorBomb);
    EXPECT_EQ(stockOf(kColorBomb), 1);
    EXPECT_EQ(state().adCoins, coins + 10);
}

}  // namespace
}  // namespace poweruptest

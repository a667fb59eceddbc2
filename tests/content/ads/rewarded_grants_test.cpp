// The rewards paid for videos, through the real scenes: the game scene's RewardedVideo answers the power-up
// offers, the extra-time button and the video after every fifth start; the main menu's answers the ticket
// button. A scripted network stands for the ad network and says how each video ended; the last test runs the
// main menu on the desktop network itself, with the packaged clip.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "content/ads/ad_network.h"
#include "content/game_scene/game_scene_names.h"
#include "content/scenes/main_scene_names.h"
#include "content/scenes/scenes.h"
#include "core/save/save_codec.h"
#include "core/sound/sound_manager.h"
#include "menus/main_ctrl.h"
#include "platform/ads/engine_ads.h"
#include "platform/ui/text.h"
#include "powerups/power_ups_fixture.h"
#include "services/ads/ad_overlay_names.h"
#include "services/ads/desktop_ads.h"
#include "services/rewarded/rewarded_video.h"
#include "support/scripted_ads.h"

namespace {

using namespace powerups;
using qm::ShowResult;

class GameSceneGrants : public poweruptest::PowerUpsTest {
  protected:
    GameSceneGrants() {
        qm::plugRewardedAds(*engine, &ads);
        for (int n = kColorBomb; n <= kFreezeTouch; ++n) stockOf(n) = 0;
    }
    // The scenes' components leave the network when the engine goes; the scripted one goes first.
    ~GameSceneGrants() override { qm::plugRewardedAds(*engine, nullptr); }

    void untilStarted() {
        for (int i = 0; i < 60 * 20 && !gc().isGameStarted; ++i) driver->frame();
        ASSERT_TRUE(gc().isGameStarted);
    }
    void untilGameOver() {
        untilStarted();
        gc().timeRemaining = 0.0f;
        driver->runFor(1.5f);
        ASSERT_NE(engine->findByName(gamescene::kGameOverPanel), nullptr);
    }

    qmtest::ScriptedAds ads;
};

// Counts the components and the listeners separately: a second component in the scene would fail
// the first check, and a component registered twice would fail the second.
TEST_F(GameSceneGrants, TheGameSceneCarriesOneRewardedVideoRegisteredWithTheNetwork) {
    open(level(1, 1));
    std::vector<RewardedVideo*> services;
    engine->findObjectsOfType(services);
    ASSERT_EQ(services.size(), 1u);
    EXPECT_EQ(ads.listenerCount(), 1u);
    EXPECT_TRUE(ads.hasListener(services[0]));
    ASSERT_FALSE(ads.inits.empty());
    EXPECT_EQ(ads.inits.back().gameId, adGameId());
}

// Each power-up goes through a skipped and then a finished video on the same open offer, which
// shows that skipping neither pays nor closes it.
TEST_F(GameSceneGrants, EachPowerUpOfferPaysOneUnitAndTenCoinsForAWatchedVideoOnly) {
    reachLevel(3, 6);
    Level& l = level(3, 6);
    endless(l);
    open(l);
    untilBoardHolds(3);
    // The expected balance is carried from one power-up to the next, growing by 10 each time, so
    // after four of them it is 40 above the start.
    int coins = state().adCoins;
    for (int n = kColorBomb; n <= kFreezeTouch; ++n) {
        SCOPED_TRACE(n);
        pressSlot(n);
        ASSERT_TRUE(offerShown(n));
        for (ShowResult result : {ShowResult::Skipped, ShowResult::Finished}) {
            // Shows add up over the whole test, two for each power-up, so each tap is measured
            // against the count just before it.
            const std::size_t shows = ads.shows.size();
            tapWidget(pu.videoButtons[index(n)]->gameObject());
            ASSERT_EQ(ads.shows.size(), shows + 1) << "the game scene's service showed the video";
            ads.finish(result);
            driver->frames(2);
            if (result == ShowResult::Skipped) {
                EXPECT_EQ(stockOf(n), 0);
                EXPECT_EQ(state().adCoins, coins);
                EXPECT_TRUE(offerShown(n)) << "the offer stays open";
            }
        }
        EXPECT_EQ(stockOf(n), 1);
        coins += 10;
        EXPECT_EQ(state().adCoins, coins);
        EXPECT_FALSE(offerShown(n));
    }
    // One skipped video for each of the four power-ups.
    EXPECT_EQ(analytics.count("AD-Error: Skipped Ad"), 4);
}

TEST_F(GameSceneGrants, AWatchedExtraTimeVideoGivesTheLevelBackAndTwentyCoins) {
    open(level(1, 1));
    untilGameOver();
    const int coins = state().adCoins;
    driver->tapObject(*engine->findByName("ExtraTime"));
    ASSERT_EQ(ads.shows.size(), 1u);
    driver->runFor(2.0f);
    EXPECT_NE(engine->findByName(gamescene::kGameOverPanel), nullptr) << "nothing until the video ends";
    EXPECT_EQ(state().adCoins, coins);

    ads.finish(ShowResult::Finished);
    driver->runFor(1.5f);
    EXPECT_EQ(state().adCoins, coins + 20);
    EXPECT_FALSE(gc().gameOver);
    EXPECT_GT(gc().timeRemaining, 0.0f);
    EXPECT_EQ(engine->timeScale(), 1.0f);
    EXPECT_EQ(engine->findByName(gamescene::kGameOverPanel), nullptr);
}

TEST_F(GameSceneGrants, ASkippedExtraTimeVideoLeavesTheLevelLost) {
    open(level(1, 1));
    untilGameOver();
    const int coins = state().adCoins;
    driver->tapObject(*engine->findByName("ExtraTime"));
    ads.finish(ShowResult::Skipped);
    driver->runFor(1.5f);
    EXPECT_EQ(state().adCoins, coins);
    EXPECT_TRUE(gc().gameOver);
    EXPECT_NE(engine->findByName(gamescene::kGameOverPanel), nullptr);
    EXPECT_EQ(analytics.count("AD-Error: Skipped Ad"), 1);
}

TEST_F(GameSceneGrants, TheFifthStartsVideoComesBeforeTheLevelWithItsCardAndPaysNothingMoreThanItsTenCoins) {
    state().notFirstTime = true;
    state().guideCompleted = true;
    state().gamesPlayed = 4;
    const int coins = state().adCoins;
    reachLevel(1, 6);
    Level& l = level(1, 6);  // no guide page
    open(l);
    EXPECT_EQ(state().adCoins, coins + 10) << "paid before the video";
    EXPECT_EQ(state().gamesPlayed, 0);
    // First the card, with the level held: nothing rises and no time runs.
    const qm::GameObject* card = engine->findByName(gamescene::kSponsorCard);
    ASSERT_NE(card, nullptr);
    const auto* text = card->getComponentInChildren<qm::UiText>();
    EXPECT_EQ(text->text, "A word from our sponsor, then level 1-6");
    EXPECT_EQ(engine->timeScale(), 0.0f);
    EXPECT_TRUE(ads.shows.empty()) << "the card is read first";
    driver->runFor(GameController::kSponsorCardSec + 0.1f);
    ASSERT_EQ(ads.shows.size(), 1u);
    driver->runFor(20.0f);  // a long video
    EXPECT_FALSE(gc().isGameStarted);
    EXPECT_EQ(engine->timeScale(), 0.0f);
    driver->pressBack();  // the card holds the back key too: no pause over the video
    driver->frame();
    EXPECT_EQ(engine->findByName(gamescene::kPausePanel), nullptr);

    ads.finish(ShowResult::Finished);
    driver->frames(2);
    EXPECT_EQ(engine->findByName(gamescene::kSponsorCard), nullptr);
    EXPECT_EQ(engine->timeScale(), 1.0f);
    EXPECT_EQ(state().adCoins, coins + 10);
    EXPECT_EQ(logCount("Null name sent to PostNotification."), 1);
    // The countdown then starts from the level's full timer.
    for (int i = 0; i < 60 * 20 && !gc().isGameStarted; ++i) driver->frame();
    ASSERT_TRUE(gc().isGameStarted);
    EXPECT_NEAR(gc().timeRemaining, l.timerMax, qm::HeadlessDriver::kFrameSec + 1e-4f)
        << "at most the frame that started it has run";
}

// Each reward is on disk the moment it is paid, inside the level; the quit keeps the rest.
TEST_F(GameSceneGrants, EveryRewardPaidInALevelIsSavedAtOnceAndTheQuitSavesTheRest) {
    const auto onDisk = [this] {
        std::ifstream in(folder.path() / "datos.dat", std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        const SaveDecodeResult d = decodeSave(bytes);
        EXPECT_TRUE(d.ok());
        return d.record;
    };
    reachLevel(3, 6);
    state().notFirstTime = true;
    state().guideCompleted = true;
    state().gamesPlayed = 4;
    const int coins = state().adCoins;
    Level& l = level(3, 6);
    endless(l);
    open(l);
    driver->runFor(GameController::kSponsorCardSec + 0.1f);  // the card before the fifth start's video
    ads.finish(ShowResult::Finished);                        // the video, before the level begins
    driver->frames(2);
    untilBoardHolds(3);
    EXPECT_EQ(onDisk().adCoins, coins + 10) << "the fifth start's coins";

    pressSlot(kCrossBomb);
    tapWidget(pu.videoButtons[index(kCrossBomb)]->gameObject());
    ads.finish(ShowResult::Finished);
    driver->frames(2);
    EXPECT_EQ(onDisk().bombasEnCruz, 1) << "the power-up video's unit";
    EXPECT_EQ(onDisk().adCoins, coins + 20);

    gc().timeRemaining = 0.0f;
    driver->runFor(1.5f);
    driver->tapObject(*engine->findByName("ExtraTime"));
    ads.finish(ShowResult::Finished);
    driver->frame();
    EXPECT_EQ(onDisk().adCoins, coins + 40) << "the second chance's coins, before its panel has gone";

    state().toquesHelados = 7;  // anything else changed in the level reaches the file when the app quits
    qm::InputEvent quit;
    quit.kind = qm::InputEvent::Kind::Quit;
    engine->queueInput(quit);
    driver->frame();
    EXPECT_EQ(onDisk().toquesHelados, 7);
    EXPECT_EQ(onDisk().adCoins, coins + 40);
}

class MainMenuGrants : public qmtest::EngineTest {
  protected:
    ~MainMenuGrants() override {
        driver.reset();
        engine.reset();
        EstadoJuego::estadoJuego.reset();
        SoundManager::soundManager.reset();
        LevelController::levelController.reset();
    }
    // The menu of a player past its guide, so that the prize wheel and the ticket offer are there.
    void openMenu(qm::RewardedAds& network) {
        qm::plugRewardedAds(*engine, &network);
        scenes::registerScenes(*engine);
        engine->loadSceneNow(scenes::kMainScene);
        driver->frame();
        state().guideCompleted = true;
        engine->loadSceneNow(scenes::kMainScene);
        driver->frame();
        driver->frame();
    }
    void tap(const char* name) {
        qm::GameObject* o = engine->findByName(name);
        ASSERT_NE(o, nullptr) << name << " is not shown";
        driver->tapObject(*o);
    }
    EstadoJuego& state() { return *EstadoJuego::estadoJuego; }
};

TEST_F(MainMenuGrants, TheTicketVideoPaysATicketAndTenCoinsWhenWatched) {
    qmtest::ScriptedAds network;
    openMenu(network);
    EXPECT_EQ(network.listenerCount(), 1u);
    const int tickets = state().spinTickets, coins = state().adCoins;
    tap(scenes::mainmenu::kTicketVideoButton);
    ASSERT_EQ(network.shows.size(), 1u);
    EXPECT_EQ(analytics.count("Anuncio: Ticket Request"), 1);
    network.finish(ShowResult::Skipped);
    driver->frames(2);
    EXPECT_EQ(state().spinTickets, tickets);

    tap(scenes::mainmenu::kTicketVideoButton);
    network.finish(ShowResult::Finished);
    driver->frames(2);
    EXPECT_EQ(state().spinTickets, tickets + 1);
    EXPECT_EQ(state().adCoins, coins + 10);
    EXPECT_NE(engine->findByName(scenes::mainmenu::kPanelGotTicket), nullptr);
    engine.reset();  // before the network
}

TEST_F(MainMenuGrants, OnTheDesktopNetworkThePackagedClipPlaysAndClosingAfterItPaysTheTicket) {
    ads::DesktopAds network(ads::gameAdSettings());
    ASSERT_FALSE(network.initialized());
    openMenu(network);
    ASSERT_TRUE(network.initialized());
    ASSERT_NE(network.clip(), nullptr);
    EXPECT_EQ(network.clip()->title, "Lights Off");
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!network.isReady(kRewardedPlacement) && std::chrono::steady_clock::now() < limit) {
        driver->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(network.isReady(kRewardedPlacement)) << "the packaged clip prepares offline";
    const int tickets = state().spinTickets;
    tap(scenes::mainmenu::kTicketVideoButton);
    ASSERT_TRUE(network.showing());
    EXPECT_NEAR(network.secondsLeft(), 8.0, 0.1);
    driver->runFor(8.2f);
    EXPECT_EQ(state().spinTickets, tickets) << "not before the player closes the video";
    driver->tapObject(*network.overlay()->find(ads::kAdCloseButton));
    driver->frames(2);
    EXPECT_EQ(state().spinTickets, tickets + 1);
    EXPECT_FALSE(network.showing());
    engine.reset();  // before the network
}

}  // namespace

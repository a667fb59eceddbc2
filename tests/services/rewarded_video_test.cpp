/*
 * Drives the rewarded video component through a real engine and message bus, with a scripted ad
 * network in place of a live one. A test posts a reward request, the component asks the network
 * for a show, the test queues an answer, and the next frame delivers it. A finished video then
 * makes the component post the remembered reward name, which a listening component records. So the
 * order is request, finish, frames, check: a check made before a frame runs sees no reward yet.
 */
#include "services/rewarded/rewarded_video.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/bus/notification_center.h"
#include "platform/ads/engine_ads.h"
#include "support/engine_fixture.h"
#include "support/scripted_ads.h"

namespace {

using qm::ShowResult;

// Stands for the components that grant rewards: records each reward it hears, with the thread it ran on.
class Granter : public qm::Behaviour<Granter> {
  public:
    // Ties each message name to its method. The same three names are observed in start(), so a
    // reward added to these tests goes in both lists.
    static void declareHandlers(qm::HandlerTable::Builder<Granter>& t) {
        t.on(msg::AddExtraTime, &Granter::AddExtraTime);
        t.on(msg::RewardedColorBomb, &Granter::RewardedColorBomb);
        t.on(msg::gotSpinTicket, &Granter::gotSpinTicket);
    }
    void AddExtraTime(const Notification& n) { heard("AddExtraTime", n); }
    void RewardedColorBomb(const Notification& n) { heard("RewardedColorBomb", n); }
    void gotSpinTicket(const Notification& n) { heard("gotSpinTicket", n); }
    void start() override {
        for (auto name : {msg::AddExtraTime, msg::RewardedColorBomb, msg::gotSpinTicket})
            Bus().AddObserver(this, name);
    }

    std::vector<std::string> rewards;
    std::vector<std::thread::id> threads;
    std::vector<qm::Component*> senders;

  private:
    // Shared by the three handlers, so the vectors stay in step: index i describes the same reward
    // in each. A reward message must carry no data, its name being the whole message.
    void heard(const std::string& name, const Notification& n) {
        rewards.push_back(name);
        threads.push_back(std::this_thread::get_id());
        senders.push_back(n.sender.get());
        EXPECT_FALSE(n.hasData());
    }
};

class RewardedVideoTest : public qmtest::EngineTest {
  protected:
    // The network is plugged in before the first scene loads, so that the component's
    // initialisation reaches it. Both scenes use the same builder, which lets a test change scene
    // and get a fresh pair of components.
    RewardedVideoTest() {
        qm::plugRewardedAds(*engine, &ads);
        engine->registerScene("A", [this](qm::Engine& e, qm::Scene&) { build(e); });
        engine->registerScene("B", [this](qm::Engine& e, qm::Scene&) { build(e); });
        engine->loadSceneNow("A");
        driver->frames(1);
    }
    // ads is a member of this class, while engine and driver belong to the base, so by default ads
    // would be destroyed first. Resetting them here reverses that.
    ~RewardedVideoTest() override {
        driver.reset();
        engine.reset();  // the scene's components leave the network before it goes
    }

    // Runs at each scene load and overwrites both pointers, so video and granter mean the newest
    // scene's components. A pointer copied before a scene change would be stale after it.
    void build(qm::Engine& e) {
        video = &e.createObject("RewardedVideo").addComponent<RewardedVideo>("game-42", "rewardedVideo");
        granter = &e.createObject("Granter").addComponent<Granter>();
    }

    // An empty optional posts the message with no data at all, which is different from posting an
    // empty name.
    void request(std::optional<std::string> name) {
        qm::Component* sender = granter;
        if (name)
            Bus().PostNotification(sender, msg::RewardRequest, *name);
        else
            Bus().PostNotification(sender, msg::RewardRequest);
    }

    qmtest::ScriptedAds ads;
    RewardedVideo* video = nullptr;
    Granter* granter = nullptr;
};

TEST_F(RewardedVideoTest, StartsOnceRegisteredAndInitialisedWithItsSettings) {
    ASSERT_EQ(ads.inits.size(), 1u);
    EXPECT_EQ(ads.inits[0].gameId, "game-42");
    EXPECT_FALSE(ads.inits[0].testMode);
    EXPECT_EQ(ads.listenerCount(), 1u);
    EXPECT_TRUE(ads.hasListener(video));
    EXPECT_FALSE(video->rewardType.has_value());
}

TEST_F(RewardedVideoTest, TheDefaultsAreThisBuildsGameIdAndThePlacement) {
    RewardedVideo fresh;
    EXPECT_EQ(fresh.gameId, adGameId());
    EXPECT_FALSE(fresh.gameId.empty());
    EXPECT_EQ(fresh.myPlacementId, "rewardedVideo");
    EXPECT_FALSE(fresh.testMode);
}

TEST_F(RewardedVideoTest, EachShowResultPaysOrReportsAsItShould) {
    struct Case {
        ShowResult result;
        std::vector<std::string> rewards;
        const char* event;  // the one analytics event, or null
    };
    const Case cases[] = {
        {ShowResult::Finished, {"gotSpinTicket"}, nullptr},
        {ShowResult::Skipped, {}, "AD-Error: Skipped Ad"},
        {ShowResult::Failed, {}, "AD-Error: Failed Ad"},
    };
    // One component serves all three cases, so this also shows that a result leaves nothing behind
    // for the next. The recorded events and rewards are cleared each time, but senders is not;
    // senders[0] fits because the only paying case runs first.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(qm::showResultName(c.result)));
        analytics.events.clear();
        granter->rewards.clear();
        request("gotSpinTicket");
        ASSERT_EQ(ads.shows.back(), "rewardedVideo");
        ads.finish(c.result);
        EXPECT_TRUE(granter->rewards.empty()) << "nothing before the next frame";
        driver->frames(2);
        EXPECT_EQ(granter->rewards, c.rewards);
        EXPECT_EQ(analytics.events.size(), c.event ? 1u : 0u);
        if (c.event) {
            EXPECT_EQ(analytics.count(c.event), 1);
        }
        if (!c.rewards.empty()) {
            EXPECT_EQ(granter->senders[0], video);
        }
    }
    EXPECT_EQ(ads.showsOpen(), 0);
}

TEST_F(RewardedVideoTest, NotReadyReportsOnceShowsNothingAndALaterRequestTriesAgain) {
    ads.ready = false;
    request("AddExtraTime");
    // Three frames rather than one, so a report repeated each frame would be counted.
    driver->frames(3);
    EXPECT_EQ(analytics.count("AD-Error: Rewarded video Not Ready"), 1);
    EXPECT_TRUE(ads.shows.empty());
    EXPECT_TRUE(granter->rewards.empty());

    ads.ready = true;
    request("AddExtraTime");
    // Exactly one show: the request refused earlier was not kept for when the network became
    // ready.
    ASSERT_EQ(ads.shows.size(), 1u);
    ads.finish(ShowResult::Finished);
    driver->frames(1);
    EXPECT_EQ(granter->rewards, std::vector<std::string>{"AddExtraTime"});
    EXPECT_EQ(analytics.count("AD-Error: Rewarded video Not Ready"), 1);
}

TEST_F(RewardedVideoTest, TheLatestRequestIsWhatTheNextFinishedVideoPays) {
    ads.ready = true;
    request("RewardedColorBomb");
    request("AddExtraTime");  // before the first video ends
    // The component holds a single name, not a queue, so the second request replaces the first.
    EXPECT_EQ(video->rewardType, "AddExtraTime");
    ads.finish(ShowResult::Finished);
    driver->frames(2);
    EXPECT_EQ(granter->rewards, std::vector<std::string>{"AddExtraTime"});
}

TEST_F(RewardedVideoTest, ARequestWithNoNameShowsAVideoWhoseEndPaysNothing) {
    request("gotSpinTicket");
    request(std::nullopt);  // the video after every fifth start
    EXPECT_FALSE(video->rewardType.has_value());
    EXPECT_EQ(ads.shows.size(), 2u);
    // The earlier gotSpinTicket must not be paid here, because the request without a name cleared
    // it. The log line checked below shows that the finish was still handled, with no name to
    // post.
    ads.finish(ShowResult::Finished);
    driver->frames(1);
    EXPECT_TRUE(granter->rewards.empty());
    EXPECT_EQ(logCount("Null name sent to PostNotification."), 1);
}

TEST_F(RewardedVideoTest, LateDoubleAndOffThreadAnswersPayOnceOnTheMainThread) {
    const std::thread::id mainThread = std::this_thread::get_id();
    request("gotSpinTicket");
    driver->frames(120);  // no answer yet: nothing paid, nothing reported
    EXPECT_TRUE(granter->rewards.empty());
    EXPECT_TRUE(analytics.events.empty());

    // Each call joins its thread before returning, so both answers are queued before the frames
    // run. One show is open: the first answer closes it and pays, the second is dropped with a log
    // line.
    ads.finishFromThread(ShowResult::Finished);
    ads.finishFromThread(ShowResult::Finished);  // the network answers the same video twice
    driver->frames(2);
    ASSERT_EQ(granter->rewards, std::vector<std::string>{"gotSpinTicket"});
    EXPECT_EQ(granter->threads[0], mainThread);
    EXPECT_EQ(logCount("ads: a finish with no video showing was dropped (finished)"), 1);

    ads.finish(ShowResult::Finished);  // an answer to a show nobody asked for
    driver->frames(1);
    EXPECT_EQ(granter->rewards.size(), 1u);
}

TEST_F(RewardedVideoTest, OtherCallbacksChangeNothing) {
    request("gotSpinTicket");
    ads.sendReady();
    ads.sendStart();
    ads.sendError("no fill");
    driver->frames(1);
    EXPECT_TRUE(granter->rewards.empty());
    EXPECT_TRUE(analytics.events.empty());
    // The name survives these callbacks, so a finish arriving later still has something to pay.
    EXPECT_EQ(video->rewardType, "gotSpinTicket");
}

TEST_F(RewardedVideoTest, ANewScenesComponentIsTheOnlyListenerAndAFinishAfterTheChangeReachesIt) {
    request("gotSpinTicket");
    engine->loadScene("B");
    driver->frames(2);
    EXPECT_FALSE(video->rewardType.has_value()) << "a fresh component";
    // Still one listener after two components have registered, so the old one left with its scene.
    EXPECT_EQ(ads.listenerCount(), 1u);
    EXPECT_TRUE(ads.hasListener(video));
    ASSERT_EQ(ads.inits.size(), 2u);
    EXPECT_EQ(ads.inits[1].gameId, ads.inits[0].gameId);
    EXPECT_EQ(ads.inits[1].testMode, ads.inits[0].testMode);

    // The video asked for in the old scene ends now: the new component has no name yet, so it pays nothing
    // (and no destroyed object is touched).
    ads.finish(ShowResult::Finished);
    driver->frames(1);
    EXPECT_TRUE(granter->rewards.empty());
    EXPECT_EQ(logCount("Null name sent to PostNotification."), 1);

    // The finish that paid nothing does not block the new component: a named request pays as
    // usual, with the new component as sender.
    request("AddExtraTime");
    ads.finish(ShowResult::Finished);
    driver->frames(1);
    EXPECT_EQ(granter->rewards, std::vector<std::string>{"AddExtraTime"});
    EXPECT_EQ(granter->senders[0], video);
}

}  // namespace

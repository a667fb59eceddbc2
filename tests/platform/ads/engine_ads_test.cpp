// The rewarded-video network reaches the game through an engine frame hook: answers queued by the network
// are handed to its listeners at the next frame, on the main thread, whether a network is plugged in or the
// engine's own answers; and the engine's hooks run in order, once a frame, a removed one no more.
#include "platform/ads/engine_ads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/rewarded_ads.h"
#include "support/engine_fixture.h"
#include "support/scripted_ads.h"

namespace {

struct Heard : qm::RewardedAdsListener {
    std::vector<std::string> events;
    void onAdsReady(const std::string& p) override { events.push_back("ready " + p); }
    void onAdsError(const std::string& m) override { events.push_back("error " + m); }
    void onAdsStart(const std::string& p) override { events.push_back("start " + p); }
    void onAdsFinish(const std::string& p, qm::ShowResult r) override {
        events.push_back("finish " + p + " " + std::string(qm::showResultName(r)));
    }
};

using EngineAdsTest = qmtest::EngineTest;

TEST_F(EngineAdsTest, AnswersReachTheListenersAtTheNextFrameWithOrWithoutANetwork) {
    Heard heard;
    // None plugged in: the engine's own network fails every show, at the next frame.
    qm::RewardedAds& none = qm::rewardedAds(*engine);
    none.addListener(&heard);
    none.show("rewardedVideo");
    EXPECT_TRUE(heard.events.empty()) << "answers wait for a frame";
    driver->frame();
    EXPECT_EQ(heard.events, std::vector<std::string>{"finish rewardedVideo failed"});
    EXPECT_EQ(none.showsOpen(), 0);
    none.removeListener(&heard);

    // Plugged in: the look-up finds it, and its answers are delivered the same way.
    qmtest::ScriptedAds scripted;
    scripted.answerAtOnce = true;
    qm::plugRewardedAds(*engine, &scripted);
    ASSERT_EQ(&qm::rewardedAds(*engine), &scripted);
    heard.events.clear();
    scripted.addListener(&heard);
    scripted.show("rewardedVideo");
    driver->frame();
    EXPECT_EQ(heard.events,
              (std::vector<std::string>{"start rewardedVideo", "finish rewardedVideo finished"}));
    scripted.removeListener(&heard);

    // Unplugged: the engine's own answers again.
    qm::plugRewardedAds(*engine, nullptr);
    EXPECT_EQ(&qm::rewardedAds(*engine), &none);
}

TEST_F(EngineAdsTest, AKeptLinkOutlivesTheEngineAndFollowsAnUnplugging) {
    Heard heard;
    std::shared_ptr<qm::RewardedAdsLink> link = qm::rewardedAdsLink(*engine);
    link->network().addListener(&heard);
    driver.reset();
    engine.reset();
    link->network().removeListener(&heard);  // the engine's own network is still there to leave
    EXPECT_EQ(link->network().listenerCount(), 0u);

    // Unplugged before it goes, a network is no longer the one a listener leaves.
    qmtest::ScriptedAds scripted;
    link->plug(&scripted);
    EXPECT_EQ(&link->network(), &scripted);
    link->plug(nullptr);
    EXPECT_NE(&link->network(), &scripted);
}

TEST_F(EngineAdsTest, FrameHooksRunInOrderOnceAFrameAndARemovedOneNoMore) {
    std::vector<std::string> calls;
    int second = 0;
    engine->addFrameHook([&] {
        calls.push_back("first");
        if (calls.size() == 3) engine->removeFrameHook(second);  // in the second frame, before it runs
    });
    second = engine->addFrameHook([&] { calls.push_back("second"); });
    driver->frame();
    driver->frame();
    driver->frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first", "first"}));
}

}  // namespace

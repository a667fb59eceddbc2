/*
 * Drives the desktop ad network through engine frames and checks what its listener hears, what the
 * overlay shows and how loud the game stays. Each test calls start with its clips; most then wait
 * for a ready message, show a clip and end the show by a tap, the back key, a direct close or a
 * stopped player. Preparing a clip takes real time while a show advances with driver frames, so
 * the two are waited for differently. One listener and one network belong to the fixture, and the
 * network has to be initialised before a show can succeed.
 */
#include "services/ads/desktop_ads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/ads/engine_ads.h"
#include "platform/audio/audio_duck.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/video/video_player.h"
#include "services/ads/ad_overlay_names.h"
#include "support/engine_fixture.h"
#include "support/video_clips.h"

namespace {

using qm::ShowResult;

// Keeps the callbacks in arrival order, so comparing a whole vector catches a repeated or stray
// call as well as a missing one. The finish callback keeps the result and drops the placement.
class Heard : public qm::RewardedAdsListener {
  public:
    void onAdsReady(const std::string& p) override { ready.push_back(p); }
    void onAdsError(const std::string& m) override { errors.push_back(m); }
    void onAdsStart(const std::string& p) override { starts.push_back(p); }
    void onAdsFinish(const std::string&, ShowResult r) override { finishes.push_back(r); }
    std::vector<std::string> ready, errors, starts;
    std::vector<ShowResult> finishes;
};

class DesktopAdsTest : public qmtest::EngineTest {
  protected:
    // Members are destroyed only after this body, so the network and its listener are still alive
    // while the driver and the engine go down. The duck lives outside the fixture and is put back
    // to 1 in case a test ended in the middle of a show.
    ~DesktopAdsTest() override {
        driver.reset();
        engine.reset();
        qm::setAudioDuck(1.0f);
    }

    // A network over these clips, initialised from inside a frame as a scene's component does it.
    void start(std::vector<ads::AdClip> clips) {
        ads::DesktopAdsSettings settings;
        settings.clips = std::move(clips);
        // {s} is replaced by the seconds left: with 2 left the overlay reads "Recompensa en 2 s".
        settings.texts = [] {
            return ads::AdTexts{"Patrocinado", "Recompensa en {s} s", "¡Recompensa ganada!"};
        };
        ads = std::make_unique<ads::DesktopAds>(std::move(settings));
        // The engine gets a raw pointer and the fixture keeps ownership. The listener is added
        // before initialize so that it misses no callback.
        qm::plugRewardedAds(*engine, ads.get());
        ads->addListener(&heard);
        loadScene("Menu", [](qm::Engine&, qm::Scene&) {});
        driver->frame();
        ads->initialize("game-42", false);
    }

    // Frames (with real time for the video worker) until the network says it is ready, at most 20 s.
    bool waitUntilReady() {
        // Only messages that arrive after this call count, so the ready message of an earlier show
        // cannot satisfy a later wait.
        const std::size_t before = heard.ready.size();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (heard.ready.size() == before && std::chrono::steady_clock::now() < limit) {
            driver->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return heard.ready.size() > before;
    }

    // Looks the text up afresh on each call, because the overlay exists only during a show. Null
    // means that the overlay, the child or its text component is absent.
    qm::UiText* overlayText(const char* name) {
        qm::GameObject* o = ads->overlay();
        qm::GameObject* child = o ? o->find(name) : nullptr;
        return child ? child->getComponent<qm::UiText>() : nullptr;
    }
    qm::GameObject* closeButton() {
        qm::GameObject* o = ads->overlay();
        return o ? o->find(ads::kAdCloseButton) : nullptr;
    }

    Heard heard;
    // Declared after the listener and so destroyed before it: the network never outlives the
    // object it reports to.
    std::unique_ptr<ads::DesktopAds> ads;
};

TEST_F(DesktopAdsTest, ReadyOnlyOnceAClipIsPreparedAndOnlyForItsPlacement) {
    EXPECT_FALSE(ads::DesktopAds({}).isReady("rewardedVideo")) << "not before initialisation";
    start({{qmtest::h264Clip(), "Lights Off", true}});
    EXPECT_FALSE(ads->isReady("rewardedVideo"));
    ASSERT_TRUE(waitUntilReady());
    EXPECT_EQ(heard.ready, std::vector<std::string>{"rewardedVideo"});
    EXPECT_TRUE(ads->isReady("rewardedVideo"));
    EXPECT_FALSE(ads->isReady("interstitial"));
    // Initialising again (the next scene's component) changes nothing.
    ads->initialize("game-42", false);
    // A few frames give a second preparation or a repeated ready message time to appear before the
    // count is checked.
    driver->frames(3);
    EXPECT_TRUE(ads->isReady("rewardedVideo"));
    EXPECT_EQ(heard.ready.size(), 1u);
}

TEST_F(DesktopAdsTest, AClipThatCannotPlayGivesWayToTheNextAndNoneLeftIsAnError) {
    const std::string broken = qmtest::clipFolder() + "/ad-broken.mp4";
    std::vector<std::uint8_t> bytes = qmtest::readBytes(qmtest::h264Clip());
    // Keeps the first third of the bytes, so the file exists but its content is cut short.
    bytes.resize(bytes.size() / 3);
    qmtest::writeBytes(broken, bytes);
    // The good clip stands last, so finding its title below shows that the two before it were
    // passed over.
    start({{broken, "Broken", true},
           {"https://videos.example/promo.mp4", "Remote", false},
           {qmtest::h264Clip(), "Lights Off", true}});
    ASSERT_TRUE(waitUntilReady());
    ASSERT_NE(ads->clip(), nullptr);
    EXPECT_EQ(ads->clip()->title, "Lights Off");

    // The old network is detached and destroyed, and start plugs in the new one before another
    // frame runs, since the engine holds only a raw pointer.
    heard = {};
    ads->removeListener(&heard);
    ads.reset();
    start({{broken, "Broken", true}});
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (heard.errors.empty() && std::chrono::steady_clock::now() < limit) driver->frame();
    for (int i = 0; i < 10; ++i) driver->frame();  // said once, not again frame after frame
    EXPECT_EQ(heard.errors, std::vector<std::string>{"no clip could be prepared"});
    EXPECT_TRUE(heard.ready.empty());
    EXPECT_FALSE(ads->isReady("rewardedVideo"));
}

TEST_F(DesktopAdsTest, ClosingBeforeTheEndSkipsAfterItFinishesAndTheClipIsReadyAgain) {
    start({{qmtest::h264Clip(), "Lights Off", true}});  // 1.5 s
    struct Case {
        float watchSec;
        ShowResult result;
    };
    // The clip lasts 1.5 s: closing after 0.5 s is a skip, closing after 1.7 s is past the end and
    // earns the reward.
    for (const Case c : {Case{0.5f, ShowResult::Skipped}, Case{1.7f, ShowResult::Finished}}) {
        SCOPED_TRACE(c.watchSec);
        ASSERT_TRUE(waitUntilReady());
        heard.finishes.clear();
        ads->show("rewardedVideo");
        ASSERT_TRUE(ads->showing());
        EXPECT_FALSE(ads->isReady("rewardedVideo")) << "one video at a time";
        driver->frame();
        EXPECT_EQ(heard.starts.back(), "rewardedVideo");
        ASSERT_NE(overlayText("Countdown"), nullptr);
        // One frame in, just under 1.5 s remain and the text says 2, so seconds are rounded up.
        EXPECT_EQ(overlayText("Countdown")->text, "Recompensa en 2 s");
        EXPECT_EQ(overlayText("Title")->text, "Patrocinado · Lights Off");
        EXPECT_FLOAT_EQ(qm::audioDuck(), 0.2f);

        driver->runFor(c.watchSec);
        EXPECT_EQ(overlayText("Countdown")->text,
                  c.result == ShowResult::Finished ? "¡Recompensa ganada!" : "Recompensa en 1 s");
        EXPECT_TRUE(heard.finishes.empty()) << "the overlay stays until it is closed";
        driver->tapObject(*closeButton());
        driver->frames(2);
        EXPECT_EQ(heard.finishes, std::vector<ShowResult>{c.result});
        EXPECT_FALSE(ads->showing());
        EXPECT_EQ(ads->overlay(), nullptr);
        EXPECT_FLOAT_EQ(qm::audioDuck(), 1.0f);
    }
    EXPECT_TRUE(waitUntilReady());
    EXPECT_EQ(ads->showsOpen(), 0);
}

TEST_F(DesktopAdsTest, TheCountdownRunsWhileTheGameIsPausedAndLeavesItsClockAlone) {
    start({{qmtest::h264Clip(), "Lights Off", true}});
    ASSERT_TRUE(waitUntilReady());
    engine->setTimeScale(0);
    const double gameTime = engine->time().time;
    ads->show("rewardedVideo");
    driver->runFor(1.7f);
    // The countdown stops at zero: 1.5 s less the 1.7 s run does not become -0.2.
    EXPECT_EQ(ads->secondsLeft(), 0.0);
    EXPECT_EQ(engine->timeScale(), 0.0f);
    EXPECT_EQ(engine->time().time, gameTime);
    ads->close();
    driver->frame();
    EXPECT_EQ(heard.finishes, std::vector<ShowResult>{ShowResult::Finished});
    // Closing must not set the scale back to 1, which would resume a game that was paused before
    // the show.
    EXPECT_EQ(engine->timeScale(), 0.0f);
}

TEST_F(DesktopAdsTest, TheOverlayTakesEveryTapAndTheBackKeyClosesIt) {
    start({{qmtest::h264Clip(), "Lights Off", true}});
    // A button of the scene in the middle of the screen.
    qm::GameObject& ui = engine->createObject("Canvas");
    ui.addComponent<qm::RectTransform>().stretchToParent();
    ui.addComponent<qm::UiCanvas>().sortingOrder = 50;
    qm::GameObject& b = engine->createObject("Play", &ui);
    b.addComponent<qm::RectTransform>().place({0.5f, 0.5f}, {400, 400});
    b.addComponent<qm::UiImage>();
    int clicks = 0;
    b.addComponent<qm::Button>().onClick.addListener([&clicks] { ++clicks; });
    // The middle of a 1920 by 1080 screen, where the button is anchored. This first click proves
    // that the button works, so an unchanged count later is due to the overlay.
    driver->tapAt({960, 540});
    driver->frame();
    ASSERT_EQ(clicks, 1);

    ASSERT_TRUE(waitUntilReady());
    ads->show("rewardedVideo");
    driver->frame();
    driver->tapAt({960, 540});
    driver->frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(ads->showing());

    driver->pressBack();
    driver->frames(2);
    EXPECT_EQ(heard.finishes, std::vector<ShowResult>{ShowResult::Skipped});
    driver->tapAt({960, 540});
    driver->frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(DesktopAdsTest, AClipThatStopsPlayingClosesTheOverlayAsFailed) {
    start({{qmtest::h264Clip(), "Lights Off", true}});
    ASSERT_TRUE(waitUntilReady());
    ads->show("rewardedVideo");
    driver->runFor(0.5f);
    // The player sits on the network's own object, not in the overlay. Stopping it at 0.5 s, well
    // before the end, cannot be taken for a normal finish.
    qm::GameObject* host = engine->findByName(ads::kAdNetwork);
    ASSERT_NE(host, nullptr);
    host->getComponent<qm::VideoPlayer>()->Stop();
    driver->frame();
    EXPECT_EQ(heard.finishes, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_EQ(ads->overlay(), nullptr);
    EXPECT_FLOAT_EQ(qm::audioDuck(), 1.0f);
    EXPECT_TRUE(waitUntilReady()) << "prepared again for the next show";
}

TEST_F(DesktopAdsTest, AShowThatCannotBeginFailsAtOnce) {
    start({{qmtest::h264Clip(), "Lights Off", true}});
    ads->show("rewardedVideo");  // not prepared yet
    driver->frame();
    EXPECT_EQ(heard.finishes, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_FALSE(ads->showing());
    // A show that never began must not stay counted as open.
    EXPECT_EQ(ads->showsOpen(), 0);
}

}  // namespace

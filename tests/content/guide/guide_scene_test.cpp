// The tutorial guide in the whole game scene, pressed through the screen as a player would: a page stops
// the level until its button closes it and comes again at the next start of its level; the general guide's
// topic buttons open their cards, locked ones stay shut; the final-level cards show the world played.
#include <gtest/gtest.h>

#include <string>

#include "bot/level_bot.h"
#include "bot/screen_buttons.h"
#include "content/game_scene/game_scene.h"
#include "content/game_scene/game_scene_names.h"
#include "content/game_scene/level_start.h"
#include "content/guide/guide_builder.h"
#include "content/guide/guide_names.h"
#include "content/guide/guide_topics.h"
#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "menus/user_guide_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "play/game_controller.h"
#include "support/engine_fixture.h"

namespace {

using qm::GameObject;

class GuideScene : public qmtest::EngineTest {
  protected:
    GuideScene() : physics(*engine) { GameController::isGameFinished = false; }
    ~GuideScene() override { GameController::isGameFinished = false; }

    void open(int world, int level) {
        std::string error;
        ASSERT_TRUE(gamescene::openLevel(*engine, world, level, error)) << error;
        driver->frame();
        guide = guide::findGuide(*engine);
        gc = gamescene::findParts(*engine).controller.get();
    }
    // Completes every level before world w level n.
    void progressTo(int w, int n) {
        std::string error;
        ASSERT_TRUE(gamescene::openLevel(*engine, 1, 1, error)) << error;
        for (Level& l : LevelController::levelController->levels)
            if (l.numWorld < w || (l.numWorld == w && l.numLevel < n)) l.setStatus(3);
    }
    // Taps the button of that name as a player would, once it is ready on the screen.
    void press(const char* name) {
        bot::ScreenButtons buttons(*engine);
        bot::ButtonSight sight = buttons.look(name);
        for (int i = 0; i < 120 && !sight.ready(); ++i) {
            driver->frame();
            sight = buttons.look(name);
        }
        ASSERT_TRUE(sight.ready()) << name << " is " << bot::sightName(sight.sight);
        driver->pointerDown(sight.point);
        driver->frame();
        driver->pointerUp(sight.point);
        driver->frame();
    }
    bot::Sight sightOf(const char* name) { return bot::ScreenButtons(*engine).look(name).sight; }
    int shownCard(const GameObject& holder) {
        int shown = -1;
        for (size_t i = 0; i < guide::kCards; ++i)
            if (holder.child(i)->activeSelf()) {
                EXPECT_EQ(shown, -1) << "one card at a time";
                shown = static_cast<int>(i);
            }
        return shown;
    }

    qm::PhysicsWorld physics;
    guide::GuideParts guide;
    GameController* gc = nullptr;
};

TEST_F(GuideScene, APageHoldsTheLevelUntilItsButtonClosesItAndComesAgainAtTheNextStart) {
    open(1, 2);
    ASSERT_TRUE(guide.controller && gc);
    EXPECT_TRUE(guide.panelGuide->activeSelf());
    EXPECT_EQ(shownCard(*guide.panelGuide), 1);
    EXPECT_EQ(engine->timeScale(), 0.0f);
    driver->runFor(5.0f);
    EXPECT_FALSE(gc->isGameStarted) << "nothing moves while the page is open";
    EXPECT_FLOAT_EQ(gc->timeRemaining, gc->timerMax);
    EXPECT_EQ(sightOf(gamescene::kPauseButton), bot::Sight::Covered);
    EXPECT_EQ(sightOf(guide::kGuideButton), bot::Sight::Covered);
    EXPECT_EQ(sightOf(gamescene::kColorBombSlot), bot::Sight::Covered) << "the power-up bar waits too";

    press(guide::kGuideCloseButton);
    EXPECT_FALSE(guide.panelGuide->activeSelf());
    EXPECT_EQ(engine->timeScale(), 1.0f);
    for (int i = 0; i < 60 * 20 && !gc->isGameStarted; ++i) driver->frame();
    ASSERT_TRUE(gc->isGameStarted);
    const float left = gc->timeRemaining;
    driver->runFor(1.0f);
    EXPECT_LT(gc->timeRemaining, left) << "the countdown runs";
    EXPECT_FALSE(guide.panelGuide->activeSelf());

    // Retried: the level starts again, and so does its page.
    int loads = 0;
    const int listener = engine->addSceneLoadedListener([&loads](qm::Scene&) { ++loads; });
    press(gamescene::kPauseButton);
    press("Retry");
    for (int i = 0; i < 60 * 3 && loads == 0; ++i) driver->frame();
    engine->removeSceneLoadedListener(listener);
    ASSERT_EQ(loads, 1) << "the scene was loaded again";
    driver->frame();
    guide = guide::findGuide(*engine);
    ASSERT_TRUE(guide.controller);
    EXPECT_TRUE(guide.panelGuide->activeSelf());
    EXPECT_EQ(shownCard(*guide.panelGuide), 1);
    EXPECT_EQ(engine->timeScale(), 0.0f);
}

TEST_F(GuideScene, ALevelWithoutAPageRunsAtOnce) {
    open(2, 2);
    EXPECT_FALSE(guide.panelGuide->activeSelf());
    EXPECT_EQ(engine->timeScale(), 1.0f);
    driver->runFor(1.2f);  // the scene's fade panels go
    EXPECT_EQ(sightOf(guide::kGuideButton), bot::Sight::Ready);
}

TEST_F(GuideScene, TopicButtonsOpenTheirCardsAndLockedTopicsStayShut) {
    progressTo(1, 3);  // topics 0-2 open, 3 on locked
    open(1, 7);
    ASSERT_TRUE(guide.topics);
    press(guide::kGuideButton);
    EXPECT_TRUE(guide.generalGuidePanel->activeSelf());
    EXPECT_EQ(engine->timeScale(), 0.0f);
    EXPECT_EQ(shownCard(*guide.reader), 2) << "the newest open topic first";
    driver->runFor(0.5f);  // the panel's pop-in
    EXPECT_EQ(sightOf("TopicCrossBomb"), bot::Sight::Ready);
    EXPECT_EQ(sightOf("TopicMagicTouch"), bot::Sight::Disabled);
    EXPECT_EQ(sightOf("TopicWorld4"), bot::Sight::Disabled);

    press("TopicHowToPlay");
    EXPECT_EQ(shownCard(*guide.reader), 0);
    EXPECT_TRUE(guide.topicButtons[0]->gameObject().child(1)->activeSelf()) << "marked as the one open";
    EXPECT_FALSE(guide.topicButtons[2]->gameObject().child(1)->activeSelf());
    // A locked topic takes the tap and does nothing.
    const qm::Vec2 locked = bot::ScreenButtons(*engine).look("TopicMagicTouch").point;
    driver->tapAt(locked);
    driver->frame();
    EXPECT_EQ(shownCard(*guide.reader), 0);

    driver->runFor(2.0f);
    EXPECT_FALSE(gc->isGameStarted) << "the level waits while the guide is open";
    press(guide::kGeneralGuideCloseButton);
    EXPECT_FALSE(guide.generalGuidePanel->activeSelf());
    EXPECT_EQ(engine->timeScale(), 1.0f);
}

TEST_F(GuideScene, FinalLevelCardsShowTheKnightOfTheWorldPlayedInThePlayersLanguage) {
    app->setLanguage("es");
    open(4, 30);
    const auto partsOf = [](const GameObject& card) {
        std::string shown;
        const GameObject* parts = card.child(0)->child(0);
        for (size_t i = 0; i < parts->childCount(); ++i)
            if (parts->child(i)->activeSelf()) shown += std::to_string(i);
        return shown;
    };
    const GameObject& page = *guide.panelGuide->child(UserGuideController::kPageFinalLevel);
    EXPECT_TRUE(page.activeSelf());
    EXPECT_EQ(partsOf(page), "046") << "common part, world 4, the last world's line";
    EXPECT_EQ(partsOf(*guide.reader->child(UserGuideController::kPageFinalLevel)), "046");
    // The reader's cards speak the pages' language.
    const auto title = [](const GameObject& card) {
        return card.find("Ribbon/Title")->getComponent<qm::UiText>()->text;
    };
    EXPECT_EQ(title(page), "Nivel final");
    EXPECT_EQ(title(*guide.reader->child(UserGuideController::kPageFinalLevel)), "Nivel final");
    EXPECT_EQ(title(*guide.reader->child(0)), "Cómo se juega");
}

}  // namespace

// The level bot closes a page as a player would; a page it cannot close would hold the clock for ever, so it
// gives up on it and says why.
TEST_F(GuideScene, TheLevelBotClosesThePageAndGivesUpOnOneThatWillNotClose) {
    open(1, 1);
    bot::LevelBot player(*engine, bot::BotOptions{});
    for (int i = 0; i < 60 * 5 && guide.panelGuide->activeSelf(); ++i) player.step();
    EXPECT_FALSE(guide.panelGuide->activeSelf());
    EXPECT_EQ(engine->timeScale(), 1.0f);

    open(1, 2);
    guide.closePage->setInteractable(false);
    bot::LevelBot stuck(*engine, bot::BotOptions{});
    int frames = 0;
    while (stuck.step() && ++frames < 60 * 60) {
    }
    EXPECT_LT(frames, 60 * 60) << "it gave up";
    EXPECT_EQ(stuck.result().error, "the guide page's close button stays not interactable");
}

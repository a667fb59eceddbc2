// The main menu's rating dialog, over the desktop review service: it appears when the menu opens after the
// fifth level of a world, at most once every 30 days, and its Rate button opens the review page.
#include <gtest/gtest.h>

#include "content/scenes/scenes.h"
#include "core/level/level_controller.h"
#include "core/save/estado_juego.h"
#include "core/sound/sound_manager.h"
#include "services/review/desktop_review_service.h"
#include "support/engine_fixture.h"

namespace {

class MainSceneReview : public qmtest::EngineTest {
  protected:
    MainSceneReview() {
        engine->context().emplace<qm::ReviewServiceLink>(&service);
        scenes::registerScenes(*engine);
        engine->loadSceneNow(scenes::kMainScene);
        driver->frame();
    }
    ~MainSceneReview() override {
        EstadoJuego::estadoJuego.reset();
        SoundManager::soundManager.reset();
        LevelController::levelController.reset();
    }
    // Opens the menu again with this current level of world 1, as after coming back from it.
    void reopenAfter(int numLevel) {
        LevelController& lc = *LevelController::levelController;
        lc.actualLevel = &lc.levels[static_cast<std::size_t>(numLevel - 1)];
        engine->loadSceneNow(scenes::kMainScene);
        driver->frames(3);
    }
    bool dialogShown() { return engine->findByName("PanelReview") != nullptr; }

    qmtest::TempFolder stamps;
    qm::RecordingAddressOpener opener;
    review::DesktopReviewService service{
        qm::checkAddress("https://wiki.gnome.org/Apps/Quillmoor", {{"wiki.gnome.org"}, false}).address,
        stamps.str() + "/review.stamp", opener};
};

TEST_F(MainSceneReview, AppearsAfterTheFifthLevelAndRatingOpensThePage) {
    EXPECT_FALSE(dialogShown());  // no current level yet
    reopenAfter(4);
    EXPECT_FALSE(dialogShown());
    reopenAfter(5);
    ASSERT_TRUE(dialogShown());
    driver->tapObject(*engine->findByName("RateButton"));
    driver->frames(2);
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(opener.opened, std::vector<std::string>{"https://wiki.gnome.org/Apps/Quillmoor"});

    // Shown once: the next openings within 30 days stay quiet.
    reopenAfter(6);
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(opener.opened.size(), 1u);
}

TEST_F(MainSceneReview, NotNowOpensNothing) {
    reopenAfter(7);
    ASSERT_TRUE(dialogShown());
    driver->tapObject(*engine->findByName("NotNowButton"));
    driver->frames(2);
    EXPECT_FALSE(dialogShown());
    EXPECT_TRUE(opener.opened.empty());
}

}  // namespace

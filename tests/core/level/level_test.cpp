/*
 * Checks the rules for level statuses and the lifetime of the level controller. The rule tests
 * need no engine: they build levels in memory, set statuses and call the free functions on them,
 * with -1 for not completed and 0 to 3 for the stars of a win. The controller test runs on the
 * engine fixture and loads one scene twice, so that a second controller meets the first.
 */
#include <gtest/gtest.h>

#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "support/engine_fixture.h"

namespace {

std::vector<Level> catalogue(int worlds) {
    std::vector<Level> levels;
    for (int w = 1; w <= worlds; ++w) {
        for (int n = 1; n <= kLevelsPerWorld; ++n) {
            Level l;
            l.numWorld = w;
            l.numLevel = n;
            levels.push_back(l);
        }
    }
    return levels;
}

TEST(LevelTerms, StatusOnlyRisesAndAZeroStarWinCompletes) {
    Level l;
    EXPECT_EQ(l.status(), -1) << "a new level is not completed";
    // A result is kept only if it beats the status before: 3 then 1 stays 3, while -1 then 0
    // becomes 0, a win.
    struct Case {
        int before, stars, after;
    } cases[] = {{-1, 0, 0}, {-1, 2, 2}, {3, 1, 3}, {0, 0, 0}, {1, 3, 3}};
    for (const Case& c : cases) {
        l.setStatus(c.before);
        applyCompletion(l, c.stars);
        EXPECT_EQ(l.status(), c.after) << c.before << " + " << c.stars;
    }
}

TEST(LevelTerms, StarsComeFromTheHighestMarkShown) {
    EXPECT_EQ(starsFromMarks(true, true, true), 3);
    EXPECT_EQ(starsFromMarks(true, true, false), 2);
    EXPECT_EQ(starsFromMarks(true, false, false), 1);
    EXPECT_EQ(starsFromMarks(false, false, false), 0);
}

TEST(LevelTerms, CatalogueTerms) {
    std::vector<Level> levels = catalogue(2);
    EXPECT_EQ(firstUncompletedLevel(levels), &levels[0]);
    levels[0].setStatus(0);
    levels[1].setStatus(3);
    levels[2].setStatus(2);
    EXPECT_EQ(firstUncompletedLevel(levels), &levels[3]);
    // 0 + 3 + 2 = 5, and the levels still at -1 take nothing away.
    EXPECT_EQ(totalStars(levels), 5) << "a zero-star level adds nothing";
    for (Level& l : levels) l.setStatus(1);
    EXPECT_EQ(firstUncompletedLevel(levels), nullptr);
    EXPECT_EQ(totalStars(levels), 60);

    EXPECT_TRUE(isFinalLevel(levels[29]));
    EXPECT_TRUE(isFinalLevel(levels[59]));
    EXPECT_FALSE(isFinalLevel(levels[28]));
    EXPECT_TRUE(isTicketLevel(10));
    EXPECT_TRUE(isTicketLevel(29));
    EXPECT_FALSE(isTicketLevel(30));
    EXPECT_EQ(findLevel(levels, 2, 1), &levels[30]);
    EXPECT_EQ(findLevel(levels, 3, 1), nullptr);
}

class LevelControllerTest : public qmtest::EngineTest {};

TEST_F(LevelControllerTest, FirstInstanceWinsAndSurvivesSceneLoads) {
    engine->registerScene("LevelSelection", [](qm::Engine& e, qm::Scene&) {
        e.createObject("LevelController").addComponent<LevelController>();
    });
    engine->loadSceneNow("LevelSelection");
    LevelController* first = LevelController::levelController.get();
    ASSERT_NE(first, nullptr);
    // Fills only the first instance, so the 30 levels found later show which one survived.
    first->levels = catalogue(1);
    engine->loadSceneNow("LevelSelection");
    driver->frame();
    EXPECT_EQ(LevelController::levelController.get(), first);
    EXPECT_EQ(LevelController::levelController->levels.size(), 30u);
    std::vector<LevelController*> all;
    engine->findObjectsOfType(all);
    EXPECT_EQ(all.size(), 1u) << "the second one removed its own object";
}

}  // namespace

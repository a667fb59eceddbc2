// The look of play that reads the controller: seconds on the bar, glows under the chain, the marker's shake
// on a broken chain, the goal ticks. Played through the screen on level 1-1.
#include "content/game_scene/level_feedback.h"

#include <gtest/gtest.h>

#include "content/game_scene/game_scene.h"
#include "content/game_scene/level_start.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "play/game_board.h"
#include "play/game_controller.h"
#include "support/engine_fixture.h"
#include "support/guide_pages.h"

namespace {

using gamescene::LevelFeedback;

// Both rules are static functions of their arguments, so they are checked without an engine.
// Seconds are rounded up and never go below zero: 59.01 shows 60, 0.2 shows 1 and -3 shows 0.
TEST(LevelFeedbackRules, SecondsRoundUpAndAChainRestartIsANewTileAlone) {
    EXPECT_EQ(LevelFeedback::shownSeconds(60.0f), 60);
    EXPECT_EQ(LevelFeedback::shownSeconds(59.01f), 60);
    EXPECT_EQ(LevelFeedback::shownSeconds(0.2f), 1) << "0 only once time is out";
    EXPECT_EQ(LevelFeedback::shownSeconds(0.0f), 0);
    EXPECT_EQ(LevelFeedback::shownSeconds(-3.0f), 0);

    // A restart needs three things: the chain held something before, it holds exactly one tile
    // now, and that tile was not in it before. From {a, b}, {c} meets all three; {b} fails because
    // b was already marked, and {a, c} fails because two tiles are left.
    const qm::ObjectId a{1, 1}, b{2, 1}, c{3, 1};
    struct Case {
        std::vector<qm::ObjectId> before, now;
        bool restarted;
    } cases[] = {
        {{}, {a}, false},         // the first tap of a chain
        {{a}, {a, b}, false},     // the chain grows
        {{a, b}, {}, false},      // a match
        {{a, b}, {c}, true},      // a tap of another kind
        {{a}, {c}, true},         // the same with one tile marked
        {{a, b}, {b}, false},     // a marked tile left the board at the top
        {{a, b}, {a, c}, false},  // not a restart
    };
    for (const Case& k : cases) EXPECT_EQ(LevelFeedback::chainRestarted(k.before, k.now), k.restarted);
}

// Used by the tests in both unnamed namespace blocks, which are one and the same namespace within
// a source file.
class LevelFeedbackInPlay : public qmtest::EngineTest {
  protected:
    // The flag is static, so it is cleared on both sides of a test to keep a finished level from
    // leaking into the next one.
    LevelFeedbackInPlay() : physics(*engine) { GameController::isGameFinished = false; }
    ~LevelFeedbackInPlay() override { GameController::isGameFinished = false; }
    qm::PhysicsWorld physics;
};

TEST_F(LevelFeedbackInPlay, ShowsSecondsGlowsUnderTheChainAndShakesTheMarkerOnAWrongKind) {
    std::string error;
    ASSERT_TRUE(gamescene::openLevel(*engine, 1, 1, error)) << error;
    gamescene::GameSceneParts parts = gamescene::findParts(*engine);
    GameController& gc = *parts.controller;
    driver->frame();
    qmtest::closeGuidePage(*engine, *driver);
    for (int i = 0; i < 60 * 20 && !gc.isGameStarted; ++i) driver->frame();
    ASSERT_TRUE(gc.isGameStarted);
    // Two more seconds let rows move down, since the search below needs two kinds of tile in the
    // lower half.
    driver->runFor(2.0f);

    auto* feedback = engine->findByName("LevelFeedback")->getComponent<LevelFeedback>();
    ASSERT_NE(feedback, nullptr);
    driver->frame();
    // Label and clock are compared straight after a frame, before time moves on, and through the
    // same rounding function, so no fixed number of seconds is needed.
    EXPECT_EQ(feedback->secondsText->text, std::to_string(LevelFeedback::shownSeconds(gc.timeRemaining)));

    // Two tiles of different kinds in the lower half of the board.
    qm::GameObject *first = nullptr, *other = nullptr;
    const float middle = qm::Camera::main()->transform().position().y;
    // A tile's name stands for its kind. The first tile found becomes `first`, and `other` is the
    // first later one with a different name; empty handles and tiles above the camera's centre are
    // passed over.
    for (const auto& h : GameBoard::tilesInBoard) {
        if (!h || h->transform().position().y > middle) continue;
        if (!first)
            first = h.get();
        else if (!other && h->name != first->name)
            other = h.get();
    }
    ASSERT_TRUE(first && other) << "two kinds in the lower half";
    const auto at = [](const qm::GameObject& o) {
        return qm::Camera::main()->worldToCanvas(o.transform().position());
    };
    qm::RectTransform* marker = feedback->chainMarker->getComponent<qm::RectTransform>();
    // The resting place is noted before any tap, as the shake is judged by how far the marker is
    // from it.
    const qm::Vec2 home = marker->anchoredPosition;

    driver->tapAt(at(*first));
    driver->frame();
    qm::GameObject* glow = feedback->glows[0].get();
    ASSERT_TRUE(glow->activeSelf()) << "the chosen tile glows";
    // Measured from the middle of the drawn sprite and not from the object's position, which need
    // not be the same point.
    EXPECT_LT((glow->transform().position() - first->getComponent<qm::SpriteRenderer>()->bounds().center())
                  .length(),
              0.05f);
    // One glow is used for each chained tile, so a chain of one leaves the second glow off.
    EXPECT_FALSE(feedback->glows[1]->activeSelf());
    EXPECT_FLOAT_EQ(marker->anchoredPosition.x, home.x) << "no shake for a first tap";

    driver->tapAt(at(*other));
    // The frame lets the feedback compare the chain with the one it saw last: {first} has become
    // {other}, which counts as a restart.
    driver->frame();
    ASSERT_EQ(gc.tappedTiles.size(), 1u);
    // Checked after a single frame, while the marker is still off its place; a second later it
    // must be back exactly.
    EXPECT_NE(marker->anchoredPosition.x, home.x) << "the marker shakes when the chain breaks";
    driver->runFor(1.0f);
    EXPECT_FLOAT_EQ(marker->anchoredPosition.x, home.x) << "and settles back";
}

}  // namespace

namespace {

TEST_F(LevelFeedbackInPlay, AClearedTilePopsBeforeItsBurst) {
    std::string error;
    ASSERT_TRUE(gamescene::openLevel(*engine, 1, 5, error)) << error;
    GameController& gc = *gamescene::findParts(*engine).controller;
    driver->frame();
    qmtest::closeGuidePage(*engine, *driver);
    for (int i = 0; i < 60 * 20 && !gc.isGameStarted; ++i) driver->frame();
    driver->runFor(2.0f);
    ASSERT_FALSE(GameBoard::tilesInBoard.empty());
    qm::GameObject& tile = *GameBoard::tilesInBoard.front();
    // The effect is asked for directly, so no match has to be played and the tile stays available
    // for the comparison of pictures below.
    gc.efectoTile(tile);
    driver->frame();
    // The burst copy for the tile's kind now shows, with its pop: the tile's picture, swelling and fading.
    qm::GameObject* pop = nullptr;
    // Searched by name among the live objects. Only a copy active in the hierarchy counts, so
    // hidden ones waiting for use are not mistaken for this burst.
    engine->forEachLiveObject([&](qm::GameObject& o) {
        if (o.name == "Pop" && o.activeInHierarchy()) pop = &o;
    });
    ASSERT_NE(pop, nullptr);
    const auto* sprite = pop->getComponent<qm::SpriteRenderer>();
    EXPECT_EQ(sprite->sprite->name, tile.getComponent<qm::SpriteRenderer>()->sprite->name);
    // One frame in, the pop must already be larger than life size and partly faded.
    EXPECT_GT(pop->transform().localScale.x, 1.0f);
    EXPECT_LT(sprite->color.a, 0.85f);
    driver->runFor(0.25f);
    // The sprite is read through the pointer taken earlier, so the pop object has to outlive its
    // own fade.
    EXPECT_FLOAT_EQ(sprite->color.a, 0.0f) << "gone within a blink";
}

}  // namespace

// The whole game scene, board and physics included, opened on levels of the shipped catalogue and played
// through the screen as a player taps it.
#include "content/game_scene/game_scene.h"

#include <gtest/gtest.h>

#include "bot/level_bot.h"
#include "content/game_scene/level_start.h"
#include "content/scenes/scenes.h"
#include "platform/anim/animation.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "play/game_board.h"
#include "play/game_controller.h"
#include "play/game_scene_places.h"
#include "play/spawn_controller.h"
#include "play/spider.h"
#include "play/spiders_controller.h"
#include "support/engine_fixture.h"
#include "support/guide_pages.h"

namespace {

class GameScene : public qmtest::EngineTest {
  protected:
    // isGameFinished is static, so it is cleared before the scene is built and again after the
    // test; otherwise a level won here would look finished to the next test.
    GameScene() : physics(*engine) { GameController::isGameFinished = false; }
    ~GameScene() override { GameController::isGameFinished = false; }

    // Runs no frame and leaves the guide page open, so a test can look at the scene as built. It
    // returns a value, which rules out ASSERT_TRUE (that needs a void function), hence
    // EXPECT_TRUE. The controller returned belongs to this scene: take a new reference after
    // another open.
    GameController& open(int world, int level) {
        std::string error;
        EXPECT_TRUE(gamescene::openLevel(*engine, world, level, error)) << error;
        parts = gamescene::findParts(*engine);
        return *parts.controller;
    }
    // Runs until the first row has reached the board (closing the level's guide page first, if it has one).
    void untilStarted() {
        // The page is looked for on each pass, not just once, so one that appears some frames
        // after the opening is closed too. The limit of 1200 frames turns a level that never
        // starts into a failure.
        for (int i = 0; i < 60 * 20 && !parts.controller->isGameStarted; ++i) {
            qmtest::closeGuidePage(*engine, *driver);
            driver->frame();
        }
        ASSERT_TRUE(parts.controller->isGameStarted);
    }
    // True only for the moment of the call: tiles and spiders move, so work the point out right
    // before tapping it.
    static qm::Vec2 screenPoint(const qm::GameObject& o) {
        return qm::Camera::main()->worldToCanvas(o.transform().position());
    }
    // Only for objects that carry a SpriteRenderer themselves; one on a child is not looked for.
    static float alpha(const qm::GameObject& o) { return o.getComponent<qm::SpriteRenderer>()->color.a; }

    qm::PhysicsWorld physics;
    gamescene::GameSceneParts parts;
};

TEST_F(GameScene, SceneDataHoldsEveryPlaceTheControllerCounts) {
    GameController& gc = open(1, 1);
    for (size_t i = 0; i < gc.particlesTiles.size(); ++i) EXPECT_TRUE(gc.particlesTiles[i]) << "burst " << i;
    // Two places filled with the same burst would pass the loop above, so the names are compared
    // as well.
    EXPECT_NE(gc.particlesTiles[0]->name, gc.particlesTiles[8]->name);
    for (const auto* h :
         {&gc.efectoTocaTile, &gc.efectoNivelSueprado, &gc.efectoTimeExtra, &gc.prefab_AdCoinObtained,
          &gc.rank1, &gc.rank2, &gc.rank3, &gc.panelSuccess, &gc.star1, &gc.star2, &gc.star3,
          &gc.efectoColorBombGeneral, &gc.efectoCrossBombGeneral, &gc.efectoMagicTouchGeneral,
          &gc.efectoFreezeTimeGeneral, &gc.efectoFreezeTimer})
        EXPECT_TRUE(*h);
    for (const auto* clip :
         {&gc.pulsaTileSfx, &gc.destroyedTileSfx, &gc.destroyedIceSfx, &gc.nivelTerminadoSfx, &gc.clockSfx,
          &gc.prevClockSfx, &gc.powerSfx, &gc.shakeSfx})
        EXPECT_TRUE(*clip);

    // The builder makes every place where the controller counts it.
    qm::GameObject* marks = gc.timeSlider->gameObject().child(places::kTimeBarMarks);
    ASSERT_NE(marks, nullptr);
    for (int w = 1; w <= places::kKnightWorlds; ++w) {
        qm::GameObject* knight = marks->child(places::knightMark(w));
        ASSERT_NE(knight, nullptr);
        EXPECT_EQ(knight->name, "Knight" + std::to_string(w) + "Caged");
        EXPECT_FALSE(knight->activeSelf()) << "level 1 is no final level";
    }

    qm::GameObject* over = gc.panelGameOver.get();
    ASSERT_GE(over->childCount(), 2u);
    EXPECT_EQ(over->child(places::kGameOverOrdinary)->name, "Ordinary");
    // The first child holds the pictures of the worlds, so world 1 has no note of its own and the
    // notes begin with world 2.
    qm::GameObject* special = over->child(places::kGameOverSpecial);
    ASSERT_GE(special->childCount(), 4u) << "one child per world, the first holding the pictures";
    qm::GameObject* pictures = special->child(places::kSpecialWorldPictures);
    ASSERT_EQ(pictures->childCount(), static_cast<size_t>(places::kSceneWorlds));
    EXPECT_TRUE(pictures->activeSelf());
    for (int w = 1; w <= places::kSceneWorlds; ++w) {
        EXPECT_EQ(pictures->child(places::worldChild(w))->name, "Knight" + std::to_string(w) + "Caged");
        // For world 1 this index would land on the pictures' own container, not on a note.
        if (w > 1) {
            EXPECT_EQ(special->child(places::worldChild(w))->name, "World" + std::to_string(w) + "Note");
        }
    }
    EXPECT_EQ(gc.personajes->childCount(), static_cast<size_t>(places::kSceneWorlds));
    EXPECT_EQ(gc.backgroundContainer->childCount(), static_cast<size_t>(places::kSceneWorlds));
    EXPECT_TRUE(over->getComponent<qm::Animation>()->hasState("GameOverPanelOff"));
    EXPECT_EQ(gc.panelSuccess->parent(), over->parent()) << "coin pop-ups land above both panels";

    // What follows is set up by the running controller rather than by the builder, so it is
    // checked only after a frame: the markers, world 1's character (child 0) and the single goal
    // of level 1-1.
    driver->frame();
    EXPECT_EQ(gc.imagesActualTappedTilesMarker.size(), 3u);
    EXPECT_TRUE(gc.personajes->child(0)->activeSelf());
    EXPECT_EQ(gc.goalImages.size(), 1u);
}

TEST_F(GameScene, TheClockStartsWithTheFirstRowAndATapOnTheScreenSelectsATile) {
    GameController& gc = open(1, 1);
    // No row has come in yet, so a second of running must leave the countdown at its maximum.
    driver->runFor(1.0f);
    EXPECT_FALSE(gc.isGameStarted);
    EXPECT_FLOAT_EQ(gc.timeRemaining, gc.timerMax);
    untilStarted();
    // Gives the tiles time to rise further, so that one can be picked that is well on the screen.
    driver->runFor(2.0f);
    qm::GameObject* target = nullptr;
    // Slots may be empty, hence the null check. The last match wins; which tile it is does not
    // matter, only that it lies below the camera's centre.
    for (const auto& h : GameBoard::tilesInBoard)
        if (h && h->transform().position().y < qm::Camera::main()->transform().position().y) target = h.get();
    ASSERT_NE(target, nullptr) << "a tile in the lower half of the board";
    driver->tapAt(screenPoint(*target));
    // A selected tile is drawn at 0.6 opacity, and the same tile must be the one entry in
    // tappedTiles.
    EXPECT_FLOAT_EQ(alpha(*target), 0.6f);
    ASSERT_EQ(gc.tappedTiles.size(), 1u);
    EXPECT_EQ(gc.tappedTiles[0].get(), target);
}

// A level is playable at once: the first row rises quickly into the board and is there, wholly shown and
// tappable, within two seconds of the guide page's closing (or of the opening, without a page), while the
// time bar shows full from the first frame. The page itself holds the row where it is.
TEST_F(GameScene, TheFirstRowIsInTheBoardAndTappableWithinTwoSecondsOfTheGuidePage) {
    struct Case {
        int world, level;
    };
    for (const Case c : {Case{1, 1}, Case{1, 2}, Case{1, 3}, Case{1, 6}, Case{2, 1}}) {
        SCOPED_TRACE(std::to_string(c.world) + "-" + std::to_string(c.level));
        GameController& gc = open(c.world, c.level);
        driver->frame();
        EXPECT_FLOAT_EQ(gc.timeSlider->value(), 1.0f) << "full from the first frame";
        // Fetched anew for each case, because each open has its own spawner and the number of
        // columns differs between levels.
        const SpawnController& spawner = *parts.spawner->getComponent<SpawnController>();
        const int columns = spawner.numColumns;
        // Counts tiles at or above the line one unit below quickRiseUntilLocalY, and asks for a
        // full row of them: with 3 columns, two tiles up and one still lower is not enough.
        const auto lowestWhollyIn = [&] {
            int in = 0;
            for (const auto& h : GameBoard::tilesInBoard)
                if (h && h->transform().localPosition.y >= spawner.quickRiseUntilLocalY - 1.0f) ++in;
            return in >= columns;
        };
        // Only some of these levels have a page. Where there is one, two seconds behind it must
        // bring no tile, and the frames are counted from its closing; without one they are counted
        // from the opening.
        if (guide::findGuide(*engine).panelGuide->activeSelf()) {
            driver->runFor(2.0f);
            EXPECT_TRUE(GameBoard::tilesInBoard.empty()) << "the page holds the level";
            qmtest::closeGuidePage(*engine, *driver);
        }
        int frames = 0;
        // Stops after 600 frames at the latest, so a row that never arrives fails the time check
        // below instead of looping for ever.
        while (!lowestWhollyIn() && frames < 60 * 10) {
            driver->frame();
            ++frames;
        }
        EXPECT_LE(frames * qm::HeadlessDriver::kFrameSec, 2.0f);
        // The row may reach its line and the spawner drop its quick rise in different steps, so
        // the speed is checked two frames later.
        driver->frames(2);
        EXPECT_FALSE(spawner.quickRising()) << "play speed from the next step on";
        ASSERT_TRUE(gc.isGameStarted);
        EXPECT_GT(gc.timeRemaining, gc.timerMax - 1.0f) << "the countdown has barely begun";
        // Rows rise from below, so the lowest tile is the last to come into reach; if it takes a
        // tap, the row is in.
        qm::GameObject* lowest = nullptr;
        for (const auto& h : GameBoard::tilesInBoard)
            if (h && (!lowest || h->transform().localPosition.y < lowest->transform().localPosition.y))
                lowest = h.get();
        ASSERT_NE(lowest, nullptr);
        driver->tapAt(screenPoint(*lowest));
        ASSERT_EQ(gc.tappedTiles.size(), 1u) << "tappable";
    }
}

// Cobweb pieces take the taps that would reach the tiles behind them; the spider itself dies after three taps
// on the screen and counts for the spider goal.
TEST_F(GameScene, CobwebsShieldTheirColumnUntilTheSpiderIsTappedThreeTimes) {
    GameController& gc = open(3, 3);  // three columns, spiders a goal
    untilStarted();
    SpidersController& spiders = *parts.spiders;
    Spider& s = *spiders.spider1;
    // A spider may already be out by now, in whatever column it took. If not, one is sent to
    // column 1, which is first taken off posibleColumns so that the list no longer offers the
    // column this spider holds.
    if (!s.gameObject().activeSelf()) {
        std::erase(spiders.posibleColumns, 1);
        s.Spawn(1);
    }
    s.targetY = (*s.targetYPositions)[4];  // the lowest stop: a web over the whole column
    // Ends when the spider has come down to its stop, or after 240 frames if it has not; the
    // search below copes with either.
    for (int i = 0; i < 240 && s.transform().localPosition.y > s.targetY; ++i) driver->frame();
    // A piece on the screen and clear of the spider (the spider hangs at most a column below the last one
    // laid).
    qm::GameObject* piece = nullptr;
    // Looks through the pieces laid so far and keeps the last that fits. It must be active, more
    // than 20 canvas units from the top and bottom edges, and more than 0.9 from the spider, so
    // that the tap meets the web and not the spider: a piece at height 15 is passed over.
    for (int i = 0; i < s.actualIndexTelarana; ++i) {
        qm::GameObject* p = s.telaranas->child(static_cast<size_t>(i));
        const qm::Vec2 at = screenPoint(*p);
        const float fromSpider = (p->transform().position() - s.transform().position()).length();
        if (p->activeSelf() && at.y > 20.0f && at.y < qm::kCanvasHeight - 20.0f && fromSpider > 0.9f)
            piece = p;
    }
    if (!piece) GTEST_SKIP() << "this descent stopped too high to lay a piece on the screen";
    const qm::Vec2 covered = screenPoint(*piece);
    // Asked before the tap, so that a failure names the object lying on top instead of only
    // showing that a tile was selected.
    qm::GameObject* hit = engine->hitTest(covered);
    EXPECT_EQ(hit, piece) << "the cobweb piece is on top, got " << (hit ? hit->name : "nothing");
    const size_t before = gc.tappedTiles.size();
    driver->tapAt(covered);
    // Compared with the count before the tap, so a tile being deselected would show as well as one
    // being selected.
    EXPECT_EQ(gc.tappedTiles.size(), before) << "no tile took the tap";

    // Copied as text before the spider is tapped, since the label is rewritten when the goal
    // counts down: a goal of 5 must read 4 afterwards.
    const std::string goalBefore =
        gc.goalImages[0]->gameObject().getComponentInChildren<qm::UiText>(true)->text;
    // The point is worked out again for each tap, as the spider may have moved since the last one.
    for (int i = 0; i < 3; ++i) driver->tapAt(screenPoint(s.gameObject()));
    EXPECT_TRUE(s.dead);
    const std::string goalAfter =
        gc.goalImages[0]->gameObject().getComponentInChildren<qm::UiText>(true)->text;
    EXPECT_EQ(std::stoi(goalAfter), std::stoi(goalBefore) - 1);
    // The web is not gone at the moment of death; it is drawn up with the spider, and the piece is
    // checked once that has had time to end.
    driver->runFor(2.0f);
    EXPECT_FALSE(piece->activeSelf()) << "the web went up with the spider";
}

TEST_F(GameScene, ChoosingAFourColumnLevelAfterTheBuildRebuildsTheBoard) {
    open(1, 1);
    ASSERT_EQ(parts.boardColumns, 3);
    // Chosen on a scene already built for three columns, so the board has to be made again. Parts
    // fetched before this call describe the old board and must be fetched anew.
    ASSERT_TRUE(scenes::chooseLevel(*engine, 2, 2));
    parts = gamescene::findParts(*engine);
    EXPECT_EQ(parts.boardColumns, 4);
    driver->frame();
    EXPECT_EQ(parts.spawner->getComponent<SpawnController>()->numColumns, 4);
    // The pool has one entry per column; a pool left from the old board would still have 3.
    EXPECT_EQ(parts.spawner->getComponent<SpawnController>()->tilesPool.size(), 4u);
}

TEST_F(GameScene, TheBotWinsTheFirstLevelThroughTheScreen) {
    open(1, 1);
    bot::LevelBot player(*engine, bot::BotOptions{});
    // Each step moves the game on, and the loop ends when the bot is done, won or not; the result
    // tells which.
    while (player.step()) {
    }
    const bot::BotResult r = player.result();
    EXPECT_TRUE(r.won);
    EXPECT_EQ(r.stars, 3);
    // The lower bound on taps shows that the win came from playing the board and was not merely
    // reported.
    EXPECT_GE(r.taps, 9);
    EXPECT_EQ(r.world, 1);
    EXPECT_EQ(r.level, 1);
}

}  // namespace

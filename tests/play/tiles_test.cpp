// Tiles on the board: falling into the gap a cleared tile leaves and landing on the next tile, taps, ice, and
// the burst after the level has been won.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "content/sprites/sprite_library.h"
#include "core/bus/notification_names.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"

namespace boardtest {
namespace {

// Runs columns of tiles under physics and checks what they do when a tile is cleared or tapped, or
// the level is won. startLevel sets the kinds and runSeconds lets the columns rise into the board;
// columnInPlay lists a column from the bottom up, so a tile's lower neighbour is at index minus
// one. Tests then change the board, run some frames, and read tile state or the posts collected by
// recorder. Heights are local units, with kW as the size of one tile.
constexpr float kW = board::kTileLocal;

// The in-board tile of a column that has at least one in-board tile below it and `above` tiles above it.
qm::GameObject* tileWithSupport(const std::vector<qm::GameObject*>& col, size_t above) {
    // Starts at 1 because the lowest tile has nothing under it, and returns the lowest fit. With
    // five tiles and above = 2, only indexes 1 and 2 are tried; a column too short gives null,
    // which callers assert on.
    for (size_t i = 1; i + above < col.size(); ++i)
        if (TileController* below = col[i - 1]->getComponent<TileController>(); below->tileInBoard)
            return col[i];
    return nullptr;
}

TEST_F(BoardTest, TilesAboveAClearedTileFallLandOnTheNextTileAndRiseAgain) {
    startLevel(3, {"Red", "Yellow", "Green"});
    runSeconds(16.0f);
    const auto col = columnInPlay(1);
    qm::GameObject* cleared = tileWithSupport(col, 2);
    ASSERT_TRUE(cleared);
    const size_t at = static_cast<size_t>(std::find(col.begin(), col.end(), cleared) - col.begin());
    qm::GameObject* below = col[at - 1];
    std::vector<qm::GameObject*> above(col.begin() + static_cast<long>(at) + 1, col.end());

    clear(*cleared);
    EXPECT_TRUE(runUntil([&] { return !above.front()->getComponent<qm::RigidBody>()->isKinematic(); }, 0.1f))
        << "the tile above turns dynamic";
    EXPECT_TRUE(ctl(*above.front()).falling);
    ASSERT_TRUE(runUntil(
        [&] {
            // A tile whose tag is no longer Respawn has left play, so it must not hold up the
            // wait.
            for (auto* t : above)
                if (t->tag == "Respawn" && ctl(*t).falling) return false;
            return true;
        },
        3.0f));
    driver->frames(3);  // a tile that has just landed turns kinematic at the next step

    // The first tile above rests on the tile that was under the cleared one; the stack is whole again.
    EXPECT_EQ(base(*above.front()).tileDeAbajo.get(), below->find("TopCheck"));
    qm::GameObject* lower = below;
    for (qm::GameObject* t : above) {
        if (t->tag != "Respawn") continue;  // the top one may have been recycled meanwhile
        const float pitch = localY(*t) - localY(*lower);
        EXPECT_GE(pitch, kW - 1.0f);
        EXPECT_LE(pitch, kW * 1.05f);
        EXPECT_TRUE(ctl(*t).moving);
        EXPECT_TRUE(t->getComponent<qm::RigidBody>()->isKinematic());
        lower = t;
    }
    // And it rises with the column.
    const float belowY = localY(*below), aboveY = localY(*above.front());
    runSeconds(1.0f);
    // Both tiles must rise by the same amount within 1 unit; the next check rules out the case
    // where both simply stand still.
    EXPECT_NEAR(localY(*above.front()) - aboveY, localY(*below) - belowY, 1.0f);
    EXPECT_GT(localY(*below) - belowY, 0.3f * kW);
}

TEST_F(BoardTest, ATileWhoseSupportIsGoneFallsAtTheNextStep) {
    startLevel(3, {"Red"});
    runSeconds(16.0f);
    const auto col = columnInPlay(0);
    qm::GameObject* tile = tileWithSupport(col, 0);
    ASSERT_TRUE(tile);
    auto& b = base(*tile);
    // Landed earlier on a support that is now switched off without the tile hearing of it.
    qm::GameObject& support = engine->createObject("Support");
    b.tileDeAbajo = qm::Handle<qm::GameObject>(&support);
    support.setActive(false);
    driver->frames(4);
    EXPECT_FALSE(b.sobreTile);
    EXPECT_TRUE(ctl(*tile).falling);
}

struct TapCase {
    const char* what;
    bool selected;
    float timeScale;
    bool finished;
    bool accepted;
};

class TileTapTest : public BoardTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TileTapTest, IsAcceptedOnlyUnmarkedWhileTheLevelRunsAtFullSpeed) {
    const TapCase& c = GetParam();
    startLevel(3, {"Red"});
    runSeconds(8.0f);
    qm::GameObject* tile = columnInPlay(0).back();
    ctl(*tile).selected = c.selected;
    GameController::isGameFinished = c.finished;
    // Set only once the board has filled, since a scale of 0 any earlier would keep the tiles from
    // rising.
    engine->setTimeScale(c.timeScale);
    driver->tapObject(*tile);
    driver->frame();
    EXPECT_EQ(recorder->tapped.size(), c.accepted ? 1u : 0u) << c.what;
    // In the marked case only selected was set by hand, so tappedTile staying false shows that the
    // refused tap did not mark the tile.
    EXPECT_EQ(ctl(*tile).tappedTile, c.accepted);
    if (c.accepted) {
        EXPECT_EQ(recorder->tapped[0].object, tile);
    }
}

// Goes through the screen position, unlike the parameterised test, which hands the tap to the
// object: here the hit test has to pick the tile.
TEST_F(BoardTest, ATapOnTheScreenReachesTheTileUnderIt) {
    startLevel(4, {"Red", "Yellow"});
    runSeconds(12.0f);
    qm::GameObject* tile = columnInPlay(2).back();
    ASSERT_TRUE(ctl(*tile).tileInBoard);
    const qm::Vec2 canvas = qm::Camera::main()->worldToCanvas(tile->transform().position());
    driver->tapAt(canvas);
    driver->frame();
    ASSERT_EQ(recorder->tapped.size(), 1u) << "the board's trigger does not take the tap";
    EXPECT_EQ(recorder->tapped[0].object, tile);
}

// Each refused row differs from the accepted one in a single condition. A scale of 0.5 is refused
// too, so tiles need full speed and not merely a running clock.
INSTANTIATE_TEST_SUITE_P(Conditions, TileTapTest,
                         ::testing::Values(TapCase{"unmarked", false, 1.0f, false, true},
                                           TapCase{"marked", true, 1.0f, false, false},
                                           TapCase{"paused", false, 0.0f, false, false},
                                           TapCase{"slowed", false, 0.5f, false, false},
                                           TapCase{"level over", false, 1.0f, true, false}));

TEST_F(BoardTest, IceCracksOnItsFirstLandingAndClearsOnItsSecond) {
    startLevel(3, {"Ice"});
    runSeconds(16.0f);
    const qm::SpriteRef whole = qm::gameSprite("Ice");
    const qm::SpriteRef cracked = qm::gameSprite("IceCracked");
    // Rising with the rows never counts as landing.
    for (qm::GameObject* t : allInPlay()) EXPECT_EQ(t->getComponent<qm::SpriteRenderer>()->sprite, whole);
    EXPECT_TRUE(recorder->oneTap.empty());

    const auto col = columnInPlay(2);
    qm::GameObject* ice = tileWithSupport(col, 0);
    ASSERT_TRUE(ice);
    const size_t at = static_cast<size_t>(std::find(col.begin(), col.end(), ice) - col.begin());
    // The tiles one and two places below are cleared in turn to make the ice land twice, so both
    // must exist.
    ASSERT_GE(at, 2u);
    auto landed = [&] { return !ctl(*ice).falling && base(*ice).sobreTile; };

    clear(*col[at - 1]);
    // The ice may not have started to fall right after the clear, and landed would then be true at
    // once; these frames let the fall begin.
    driver->frames(3);
    ASSERT_TRUE(runUntil(landed, 3.0f));
    EXPECT_EQ(ice->getComponent<qm::SpriteRenderer>()->sprite, cracked);
    EXPECT_TRUE(engine->findByName("IceCrack")) << "the crack effect plays";
    EXPECT_TRUE(recorder->oneTap.empty());

    clear(*col[at - 2]);
    driver->frames(3);
    ASSERT_TRUE(runUntil(landed, 3.0f));
    ASSERT_EQ(recorder->oneTap.size(), 1u);
    EXPECT_EQ(recorder->oneTap[0].object, ice);
    // The sprite is whole again after the clear, so the cracked look is not carried into the
    // tile's next use.
    EXPECT_EQ(ice->getComponent<qm::SpriteRenderer>()->sprite, whole);
}

TEST_F(BoardTest, IceOutsideTheBoardNeitherCracksNorClears) {
    startLevel(3, {"Ice"});
    // Short enough that the second tile of the column is still outside the board, which the
    // assertion below confirms.
    runSeconds(3.5f);
    const auto col = columnInPlay(0);
    ASSERT_GE(col.size(), 2u);
    qm::GameObject* ice = col[1];
    ASSERT_FALSE(ctl(*ice).tileInBoard);
    auto& topBelow = *col[0]->find("TopCheck")->getComponent<qm::BoxCollider>();
    // Calls the trigger handler by hand twice: in the board, a first landing cracks ice and a
    // second clears it.
    for (int landing = 0; landing < 2; ++landing) base(*ice).onTriggerEnter(topBelow);
    EXPECT_EQ(ice->getComponent<qm::SpriteRenderer>()->sprite, qm::gameSprite("Ice"));
    EXPECT_TRUE(recorder->oneTap.empty());
    // In the board but not listed (it has just left it): no crack either.
    base(*ice).tileInBoard = true;
    base(*ice).CheckIceTile();
    EXPECT_EQ(ice->getComponent<qm::SpriteRenderer>()->sprite, qm::gameSprite("Ice"));
}

TEST_F(BoardTest, AfterTheLevelIsWonEveryTileBurstsOnceWithinOneAndAHalfSeconds) {
    startLevel(4, {"Red", "Blue"});
    runSeconds(12.0f);
    const auto tiles = allInPlay();
    ASSERT_GE(tiles.size(), 20u);
    std::vector<float> heights;
    for (auto* t : tiles) heights.push_back(localY(*t));
    const double t0 = engine->time().time;
    Bus().PostNotification(nullptr, msg::nivelTerminado);
    for (auto* t : tiles) {
        EXPECT_FALSE(ctl(*t).moving);
        EXPECT_FALSE(ctl(*t).tileInBoard);
    }
    runSeconds(2.5f);
    for (size_t i = 0; i < tiles.size(); ++i) {
        int posts = 0;
        for (const auto& p : recorder->tapped) {
            if (p.object != tiles[i]) continue;
            ++posts;
            EXPECT_GE(p.time - t0, 0.1 - 1e-6);
            // One frame of slack, because a burst due at 1.5 s can only be posted in the frame
            // that reaches that time.
            EXPECT_LE(p.time - t0, 1.5 + qm::HeadlessDriver::kFrameSec);
        }
        EXPECT_EQ(posts, 1) << tiles[i]->name << " at " << heights[i];
        EXPECT_NEAR(localY(*tiles[i]), heights[i], 0.5f) << "stopped where it stood";
    }
    // With one post per listed tile already checked, equal totals mean no other object posted a
    // tap.
    EXPECT_EQ(recorder->tapped.size(), tiles.size());
}

}  // namespace
}  // namespace boardtest

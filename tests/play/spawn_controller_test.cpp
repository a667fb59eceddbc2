// The spawner: pools built once at the level's start, rows all or nothing from free copies only, the spawn
// line for the column count, recycling above the top limit, and the reset into the pool.
#include <gtest/gtest.h>

#include <set>

#include "board_fixture.h"
#include "core/bus/notification_names.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace boardtest {
namespace {

constexpr float kW = board::kTileLocal;

TEST_F(BoardTest, PoolsHoldFiftyCopiesOfEachKindPerColumnInTemplateOrder) {
    startLevel(3, {"Red", "Yellow", "Green"}, 0.1f);
    driver->frame();
    ASSERT_EQ(spawner().tilesPool.size(), 3u);
    const char* kinds[] = {"Red", "Yellow", "Green"};
    for (int c = 0; c < 3; ++c) {
        const auto& p = pool(c);
        ASSERT_EQ(p.size(), 150u);
        for (size_t i = 0; i < p.size(); ++i) {
            qm::GameObject* t = p[i].get();
            ASSERT_TRUE(t);
            EXPECT_EQ(t->name, kinds[i / 50]);
            EXPECT_EQ(t->parent(), &spawner().gameObject());
            EXPECT_NEAR(localX(*t), board::columnCentreXLocal(c), 0.01f);
            EXPECT_FLOAT_EQ(ctl(*t).speedFactor, board::kTileBaseSpeed + 0.1f);
        }
    }
    // The first row is in play, one copy per column; every other copy rests free and inactive at y 0.
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(columnInPlay(c).size(), 1u);
        for (const auto& h : pool(c)) {
            if (h->tag == "Respawn") continue;
            EXPECT_EQ(h->tag, "Untagged");
            EXPECT_FALSE(h->activeSelf());
            EXPECT_EQ(localY(*h), 0.0f);
        }
    }
}

struct SpawnLineCase {
    int numColumns;
    float expectedY;
};

class SpawnLineTest : public BoardTest, public ::testing::WithParamInterface<SpawnLineCase> {};

TEST_P(SpawnLineTest, SitsAtTheHeightForTheColumnCount) {
    startLevel(GetParam().numColumns, {"Red"});
    driver->frame();
    ASSERT_TRUE(spawner().myCollider2D);
    EXPECT_NEAR(spawner().myCollider2D->offset().y, GetParam().expectedY, 0.01f);
    EXPECT_EQ(spawner().myCollider2D->offset().x, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(ColumnCounts, SpawnLineTest,
                         ::testing::Values(SpawnLineCase{3, kW / 2.14f}, SpawnLineCase{4, kW / 2.18f},
                                           SpawnLineCase{5, kW / 2.3f},
                                           // no setting: it stays where the scene placed it
                                           SpawnLineCase{2, board::kSpawnLinePlacedLocal},
                                           SpawnLineCase{6, board::kSpawnLinePlacedLocal}));

TEST_F(BoardTest, NoColumnsBuildNoPoolsAndSpawnNothing) {
    startLevel(0, {"Red"});
    driver->frames(5);
    EXPECT_TRUE(spawner().tilesPool.empty());
    EXPECT_EQ(spawner().myCollider2D->offset().y, board::kSpawnLinePlacedLocal);
}

TEST_F(BoardTest, OnlyCopiesTaggedUntaggedArePicked) {
    startLevel(3, {"Red", "Yellow"});
    driver->frame();
    // In column 0 every free copy but one carries another tag: inactive or not, they are never picked.
    qm::GameObject* onlyFree = nullptr;
    for (const auto& h : pool(0)) {
        if (h->tag != "Untagged") continue;
        if (!onlyFree && h->name == "Yellow") {
            onlyFree = h.get();
            continue;
        }
        h->tag = "Parked";
    }
    ASSERT_TRUE(onlyFree);
    spawner().SpawnRow();
    EXPECT_EQ(onlyFree->tag, "Respawn");
    EXPECT_TRUE(onlyFree->activeSelf());
    for (const auto& h : pool(0)) {
        if (h->tag == "Parked") {
            EXPECT_FALSE(h->activeSelf());
        }
    }
}

TEST_F(BoardTest, ARowWaitsUntilEveryColumnHasAFreeCopy) {
    startLevel(3, {"Red"});
    driver->frame();
    // Column 2 has nothing free: a row due now activates nothing anywhere.
    for (const auto& h : pool(2))
        if (h->tag == "Untagged") h->tag = "Parked";
    const size_t before = allInPlay().size();
    spawner().SpawnRow();
    EXPECT_EQ(allInPlay().size(), before);
    EXPECT_TRUE(spawner().rowPending());
    driver->frames(3);
    EXPECT_EQ(allInPlay().size(), before);

    // As soon as column 2 can give a copy, the whole row comes at the next physics step.
    qm::GameObject* freed = pool(2)[7].get();
    freed->tag = "Untagged";
    driver->frame();
    EXPECT_FALSE(spawner().rowPending());
    EXPECT_EQ(allInPlay().size(), before + 3);
    EXPECT_EQ(freed->tag, "Respawn");
}

TEST_F(BoardTest, RowsStackIntoAContinuousColumn) {
    for (int columns : {3, 4}) {
        SCOPED_TRACE(columns);
        startLevel(columns, {"Red", "Yellow", "Green", "Blue"}, 0.2f);
        runSeconds(20.0f);
        for (int c = 0; c < columns; ++c) {
            const auto col = columnInPlay(c);
            ASSERT_GE(col.size(), 8u) << "column " << c;
            for (size_t i = 1; i < col.size(); ++i) {
                const float pitch = localY(*col[i]) - localY(*col[i - 1]);
                EXPECT_GE(pitch, kW) << "rows overlap";
                EXPECT_LE(pitch, kW * 1.03f) << "rows leave a gap";
                EXPECT_FALSE(ctl(*col[i]).falling);
            }
            for (qm::GameObject* t : col) EXPECT_NEAR(localX(*t), board::columnCentreXLocal(c), 0.01f);
        }
    }
}

TEST_F(BoardTest, ATileLeavingAboveTheTopLimitGoesBackToItsPoolInItsColumn) {
    startLevel(3, {"Red", "Yellow"});
    driver->frame();
    qm::GameObject* first = columnInPlay(1).front();
    const float x = localX(*first);
    float highest = 0.0f;
    ASSERT_TRUE(runUntil(
        [&] {
            if (first->tag == "Respawn") highest = std::max(highest, localY(*first));
            return first->tag == "Untagged";
        },
        60.0f));
    EXPECT_GT(highest, board::kRecycleBandTopLocal);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(localY(*first), 0.0f);
    EXPECT_EQ(localX(*first), x);
    EXPECT_TRUE(first->getComponent<qm::RigidBody>()->isKinematic());
    EXPECT_TRUE(ctl(*first).moving);
    EXPECT_FALSE(ctl(*first).tileInBoard);
    EXPECT_TRUE(base(*first).sobreTile);
    EXPECT_FALSE(base(*first).tileInBoard);
    EXPECT_NE(std::find(pool(1).begin(), pool(1).end(), qm::Handle<qm::GameObject>(first)), pool(1).end());
}

TEST_F(BoardTest, AResetTileIsFreeAgainAtTheSpawnHeightOfItsOwnColumn) {
    startLevel(3, {"Red"});
    runSeconds(12.0f);
    qm::GameObject* tile = nullptr;
    for (qm::GameObject* t : columnInPlay(2))
        if (ctl(*t).tileInBoard) tile = t;
    ASSERT_TRUE(tile);
    ctl(*tile).tappedTile = true;
    ctl(*tile).falling = true;
    base(*tile).sobreTile = false;
    const float x = localX(*tile);
    clear(*tile);
    clear(*tile);  // a second reset of a free tile changes nothing
    EXPECT_EQ(tile->tag, "Untagged");
    EXPECT_FALSE(tile->activeSelf());
    EXPECT_EQ(localX(*tile), x);
    EXPECT_EQ(localY(*tile), 0.0f);
    EXPECT_TRUE(ctl(*tile).moving);
    EXPECT_FALSE(ctl(*tile).falling);
    EXPECT_FALSE(ctl(*tile).tappedTile);
    EXPECT_FALSE(ctl(*tile).tileInBoard);
    EXPECT_TRUE(base(*tile).sobreTile);
    EXPECT_FALSE(GameBoard::isListed(*tile));
}

// Exits at the exact limits, handed to the spawner as the physics world would. The base sensor is a stand-in
// that pairs with nothing, so that moving it makes no events of its own.
TEST_F(BoardTest, SpawnerTriggerExitsAtTheLimitsDoNothing) {
    startLevel(3, {"Red"});
    driver->frame();
    qm::GameObject& fakeTile = engine->createObject("FakeTile", &spawner().gameObject());
    qm::GameObject& fakeBase = engine->createObject("BaseCheck", &fakeTile);
    fakeBase.tag = "BaseCheck";
    auto& fakeSensor = fakeBase.addComponent<qm::BoxCollider>();
    fakeSensor.isTrigger = true;
    fakeSensor.maskBits = 0;

    struct Case {
        float tileY;
        bool spawns;
    };
    for (const Case& c : {Case{0.0f, false}, Case{1000.0f, false}, Case{0.5f, true}, Case{999.5f, true}}) {
        SCOPED_TRACE(c.tileY);
        fakeTile.transform().localPosition = {5000.0f, c.tileY};
        driver->frame();  // a new physics step: one row may be due per step
        const size_t before = allInPlay().size();
        spawner().onTriggerExit(fakeSensor);
        EXPECT_EQ(allInPlay().size(), before + (c.spawns ? 3u : 0u));
    }

    qm::GameObject* tile = columnInPlay(0).front();
    auto& bodyCollider = *tile->getComponent<qm::BoxCollider>();
    tile->transform().localPosition.y = 1000.0f;
    spawner().onTriggerExit(bodyCollider);
    EXPECT_EQ(tile->tag, "Respawn") << "exactly at the top limit is not above it";
    tile->transform().localPosition.y = 1000.5f;
    spawner().onTriggerExit(bodyCollider);
    EXPECT_EQ(tile->tag, "Untagged");
}

TEST_F(BoardTest, AfterTheLevelEndsNoRowIsSpawnedAndNothingIsRecycled) {
    startLevel(3, {"Red"});
    runSeconds(3.0f);
    Bus().PostNotification(nullptr, msg::nivelTerminado);
    EXPECT_TRUE(spawner().nivelFinalizado);
    qm::GameObject* tile = columnInPlay(0).front();
    tile->transform().localPosition.y = 500.0f;
    const size_t before = allInPlay().size();
    driver->frame();
    spawner().onTriggerExit(*tile->child(0)->getComponent<qm::BoxCollider>());
    EXPECT_EQ(allInPlay().size(), before);
    tile->transform().localPosition.y = 1500.0f;
    spawner().onTriggerExit(*tile->getComponent<qm::BoxCollider>());
    EXPECT_EQ(tile->tag, "Respawn");
    // Clears by tap matching are still served.
    clear(*tile);
    EXPECT_EQ(tile->tag, "Untagged");
}

}  // namespace
}  // namespace boardtest

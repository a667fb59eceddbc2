// The self-removing effect object and the free-standing tile pair.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "play/a_destruir.h"
#include "play/tile_base_ctrl.h"
#include "play/tile_ctrl.h"

namespace boardtest {
namespace {

// Exercises two small parts in scenes built by hand rather than in a full level: an effect object
// that destroys itself after a set span of game time, and a pair of tiles with no spawner around
// them. The tiles come from freeTile, and the second test follows the upper one's moving and
// falling flags through the loss of its support, the fall, the landing and the rise. Objects
// expected to vanish are watched through handles, which turn false once the object is gone, where
// a raw pointer would dangle.
TEST_F(BoardTest, ADestruirRemovesItsObjectAfterItsLifetimeOfGameTime) {
    loadScene("Empty", [](qm::Engine&, qm::Scene&) {});
    qm::GameObject& o = engine->createObject("Effect");
    o.addComponent<ADestruir>().tiempoVida = 0.5f;
    const qm::Handle<qm::GameObject> h(&o);
    // This uses 0.45 s of the 0.5 s. The last run brings the total to 0.55 s, so a countdown that
    // ignored the time scale would already have expired during the stopped second.
    runSeconds(0.45f);
    EXPECT_TRUE(h);
    engine->setTimeScale(0.0f);  // game time stops: so does the countdown
    runSeconds(1.0f);
    EXPECT_TRUE(h);
    engine->setTimeScale(1.0f);
    runSeconds(0.1f);
    EXPECT_FALSE(h);
}

// A tile of the free-standing kind: body, base sensor with TileBaseCtrl, top sensor, one unit square.
qm::GameObject& freeTile(qm::Engine& e, const char* name, qm::Vec2 at) {
    qm::GameObject& t = e.createObject(name);
    t.transform().localPosition = at;
    auto& body = t.addComponent<qm::RigidBody>();
    body.setBodyType(qm::BodyType::Kinematic);
    // A kinematic body ignores gravity, so this scale matters only while the tile is dynamic.
    body.setGravityScale(board::kTileGravityScale);
    t.addComponent<qm::BoxCollider>().size = {board::kTileBodyWidth, 1.0f};
    t.addComponent<TileCtrl>().speedFactor = 0.3f;
    qm::GameObject& b = e.createObject("BaseCheck", &t);
    b.tag = "BaseCheck";
    // The sensor is centred midway between its two edges, and their difference is its height.
    b.transform().localPosition = {0.0f, (board::kBaseSensorBottom + board::kBaseSensorTop) * 0.5f};
    auto& bs = b.addComponent<qm::BoxCollider>();
    bs.isTrigger = true;
    bs.size = {board::kSensorWidth, board::kBaseSensorTop - board::kBaseSensorBottom};
    b.addComponent<TileBaseCtrl>();
    qm::GameObject& top = e.createObject("TopCheck", &t);
    top.tag = "TopCheck";
    top.transform().localPosition = {0.0f, (board::kTopSensorBottom + board::kTopSensorTop) * 0.5f};
    auto& ts = top.addComponent<qm::BoxCollider>();
    ts.isTrigger = true;
    ts.size = {board::kSensorWidth, board::kTopSensorTop - board::kTopSensorBottom};
    return t;
}

TEST_F(BoardTest, AFreeStandingTileFallsWhenTheTileUnderItIsTappedAwayAndRisesOffTheFloor) {
    qm::GameObject* lower = nullptr;
    qm::GameObject* upper = nullptr;
    loadScene("FreeTiles", [&](qm::Engine& e, qm::Scene&) {
        qm::GameObject& floor = e.createObject("BaseTablero");
        floor.tag = "BaseTablero";
        floor.transform().localPosition = {0.0f, -3.0f};
        floor.addComponent<qm::BoxCollider>().size = {4.0f, 0.4f};
        lower = &freeTile(e, "Lower", {0.0f, 0.0f});
        upper = &freeTile(e, "Upper", {0.0f, 1.0f});
    });
    const qm::Handle<qm::GameObject> lowerHandle(lower);
    runSeconds(0.5f);
    EXPECT_NEAR(upper->transform().localPosition.y - lower->transform().localPosition.y, 1.0f, 0.01f);
    EXPECT_TRUE(upper->getComponent<TileCtrl>()->moving);

    // From the next frame on lower dangles; only lowerHandle may be used.
    driver->tapObject(*lower);
    driver->frame();
    EXPECT_FALSE(lowerHandle) << "a tap removes the tile at once";
    ASSERT_TRUE(runUntil([&] { return upper->getComponent<TileCtrl>()->falling; }, 0.2f));
    // It falls onto the floor, whose "BaseTablero" keeps it up while it stays in the base sensor.
    ASSERT_TRUE(runUntil([&] { return upper->getComponent<TileCtrl>()->moving; }, 3.0f));
    const float landed = upper->transform().localPosition.y;
    // The floor's centre is at -3, half its 0.4 height is 0.2 and half a tile is 0.5, so the tile
    // comes to rest near -2.3.
    EXPECT_NEAR(landed, -3.0f + 0.2f + 0.5f, 0.1f);
    runSeconds(1.0f);
    EXPECT_GT(upper->transform().localPosition.y, landed + 0.2f);
}

}  // namespace
}  // namespace boardtest

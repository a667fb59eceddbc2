// Physics layer: bodies, transform sync, trigger enter/stay/leave for every body pairing, pointer hits.
// Every scene steps at one fixed step per frame (frames of 0.02 s), so step numbers are exact.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "support/engine_fixture.h"

using qm::BodyType;
using qm::BoxCollider;
using qm::CircleCollider;
using qm::Collider;
using qm::EdgeCollider;
using qm::GameObject;
using qm::RigidBody;
using qm::Vec2;

namespace {

constexpr float kStep = 0.02f;
// The game's spawner is tiny-scaled and its tiles compensate; the scenes here do the same so that every shape
// goes through the world-scale path.
constexpr float kSpawnerScale = 1.0f / 296.0f;

// Filter categories as a game would lay them out.
constexpr uint16_t kTileBody = 1 << 0;
constexpr uint16_t kBaseSensor = 1 << 1;
constexpr uint16_t kTopSensor = 1 << 2;
constexpr uint16_t kBoard = 1 << 3;

enum class Phase { Enter, Stay, Exit };

struct Seen {
    Phase phase;
    std::string other;
    long step;
};

// Records every trigger event its object receives.
class TriggerLog : public qm::Behaviour<TriggerLog> {
  public:
    std::vector<Seen> seen;
    void onTriggerEnter(Collider& other) override { add(Phase::Enter, other); }
    void onTriggerStay(Collider& other) override { add(Phase::Stay, other); }
    void onTriggerExit(Collider& other) override { add(Phase::Exit, other); }

    int count(Phase p, const std::string& other = "") const {
        int n = 0;
        for (const Seen& s : seen)
            if (s.phase == p && (other.empty() || s.other == other)) ++n;
        return n;
    }
    long firstStep(Phase p, const std::string& other) const {
        for (const Seen& s : seen)
            if (s.phase == p && s.other == other) return s.step;
        return -1;
    }
    // Enter/exit only, in order, as "enter A", "exit B".
    std::vector<std::string> transitions() const {
        std::vector<std::string> out;
        for (const Seen& s : seen)
            if (s.phase != Phase::Stay)
                out.push_back((s.phase == Phase::Enter ? "enter " : "exit ") + s.other);
        return out;
    }

  private:
    void add(Phase p, Collider& other) {
        seen.push_back({p, other.gameObject().name, std::lround(engine().time().fixedTime / kStep)});
    }
};

// The base sensor's rule of a stacked tile: rest on a top sensor (rise with the column), fall when it goes.
class Stacker : public qm::Behaviour<Stacker> {
  public:
    RigidBody* body = nullptr;
    float speed = 1.0f;
    void onTriggerEnter(Collider& other) override {
        if (other.gameObject().tag != "TopCheck") return;
        body->setKinematic(true);
        body->setVelocity({0.0f, speed});
    }
    void onTriggerExit(Collider& other) override {
        if (other.gameObject().tag != "TopCheck") return;
        body->setKinematic(false);
        body->setVelocity({0.0f, 0.0f});
    }
};

struct Tile {
    GameObject* object;
    RigidBody* body;
    BoxCollider* solid;
    GameObject* base;
    GameObject* top;
    TriggerLog* baseLog;
};

class PhysicsTest : public qmtest::EngineTest {
  protected:
    PhysicsTest() {
        world = std::make_unique<qm::PhysicsWorld>(*engine);
        loadScene("Physics", [](qm::Engine&, qm::Scene&) {});
        spawner = &engine->createObject("Spawner");
        spawner->transform().localScale = {kSpawnerScale, kSpawnerScale};
    }
    ~PhysicsTest() override { world.reset(); }

    void steps(int n) { driver->frames(n, kStep); }

    // A tile as the game builds it: a kinematic body with a solid box, a base sensor at its bottom and a top
    // sensor at its top, placed at a world position under the scaled spawner.
    Tile makeTile(const std::string& name, Vec2 worldPos, float speed = 1.0f) {
        GameObject& o = engine->createObject(name, spawner);
        o.tag = "Respawn";
        o.transform().localScale = {1.0f / kSpawnerScale, 1.0f / kSpawnerScale};
        o.transform().setPosition(worldPos);
        auto& rb = o.addComponent<RigidBody>();
        rb.setKinematic(true);
        rb.setVelocity({0.0f, speed});
        auto& solid = o.addComponent<BoxCollider>();
        solid.size = {0.96f, 0.96f};
        solid.categoryBits = kTileBody;
        GameObject& base = sensor(o, name + "Base", "BaseCheck", -0.5f, kBaseSensor, kTopSensor | kBoard);
        GameObject& top = sensor(o, name + "Top", "TopCheck", 0.5f, kTopSensor, kBaseSensor | kBoard);
        auto& log = base.addComponent<TriggerLog>();
        return {&o, &rb, &solid, &base, &top, &log};
    }

    GameObject& sensor(GameObject& tile, const std::string& name, const std::string& tag, float y,
                       uint16_t cat, uint16_t mask) {
        GameObject& s = engine->createObject(name, &tile);
        s.tag = tag;
        s.transform().localPosition = {0.0f, y};
        auto& box = s.addComponent<BoxCollider>();
        box.size = {0.8f, 0.1f};
        box.isTrigger = true;
        box.categoryBits = cat;
        box.maskBits = mask;
        return s;
    }

    // A bodiless (static) box trigger.
    GameObject& staticBox(const std::string& name, Vec2 centre, Vec2 size, uint16_t cat = 0xFFFF,
                          uint16_t mask = 0xFFFF) {
        GameObject& o = engine->createObject(name);
        o.transform().localPosition = centre;
        auto& box = o.addComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = true;
        box.categoryBits = cat;
        box.maskBits = mask;
        return o;
    }

    std::unique_ptr<qm::PhysicsWorld> world;
    GameObject* spawner = nullptr;
};

// --- stacked kinematic tiles
// ------------------------------------------------------------------------------------

TEST_F(PhysicsTest, RestingBaseOnTopSensorEntersOnceThenStaysEveryStep) {
    Tile lower = makeTile("Lower", {0.0f, 0.0f});
    Tile upper = makeTile("Upper", {0.0f, 1.0f});
    auto& upperBodyLog = upper.object->addComponent<TriggerLog>();
    steps(10);

    EXPECT_EQ(upper.baseLog->count(Phase::Enter, "LowerTop"), 1);
    EXPECT_EQ(upper.baseLog->firstStep(Phase::Enter, "LowerTop"), 1);
    EXPECT_EQ(upper.baseLog->count(Phase::Stay, "LowerTop"), 9);
    EXPECT_EQ(upper.baseLog->count(Phase::Exit), 0);
    // The body's object hears its child sensor's pairs too, with the other collider as argument.
    EXPECT_EQ(upperBodyLog.count(Phase::Enter, "LowerTop"), 1);
    EXPECT_EQ(upperBodyLog.count(Phase::Stay, "LowerTop"), 9);
    // Nothing else pairs: the solids and the neighbouring sensors are filtered out or on the same body.
    EXPECT_EQ(upper.baseLog->seen.size(), 10u);
    EXPECT_EQ(lower.baseLog->seen.size(), 0u);
    EXPECT_EQ(world->overlapCount(), 1u);
}

TEST_F(PhysicsTest, AListenerAddedOrRemovedDuringPlayIsHeardFromTheNextStep) {
    // Pairs whose objects have no listener are settled without looking at their components; a listener
    // that comes or goes in play must change that at once, on the sensor's object and on the body's.
    Tile lower = makeTile("Lower", {0.0f, 0.0f});
    Tile upper = makeTile("Upper", {0.0f, 1.0f});
    engine->destroy(upper.baseLog);
    steps(3);
    auto& late = upper.base->addComponent<TriggerLog>();
    auto& onBody = upper.object->addComponent<TriggerLog>();
    steps(2);
    EXPECT_EQ(late.count(Phase::Stay, "LowerTop"), 2);
    EXPECT_EQ(onBody.count(Phase::Stay, "LowerTop"), 2);
    engine->destroy(&late);
    steps(2);
    EXPECT_EQ(onBody.count(Phase::Stay, "LowerTop"), 4);
    // A copy made in play carries its listeners.
    GameObject* copy = engine->instantiate(upper.object, {3.0f, 1.0f}, spawner);
    ASSERT_NE(copy, nullptr);
    makeTile("Below", {3.0f, 0.0f});
    steps(2);
    EXPECT_GE(copy->getComponent<TriggerLog>()->count(Phase::Stay, "BelowTop"), 1);
    EXPECT_EQ(lower.baseLog->count(Phase::Enter), 0);
}

TEST_F(PhysicsTest, DeactivatingTheTileBelowDeliversLeaveAtOnceAndNothingAfter) {
    Tile lower = makeTile("Lower", {0.0f, 0.0f});
    Tile upper = makeTile("Upper", {0.0f, 1.0f});
    auto& lowerTopLog = lower.top->addComponent<TriggerLog>();
    steps(3);
    ASSERT_EQ(upper.baseLog->count(Phase::Enter, "LowerTop"), 1);

    lower.object->setActive(false);
    // Before any further frame.
    EXPECT_EQ(upper.baseLog->count(Phase::Exit, "LowerTop"), 1);
    const size_t lowerHeard = lowerTopLog.seen.size();
    steps(5);
    EXPECT_EQ(upper.baseLog->count(Phase::Exit, "LowerTop"), 1);
    EXPECT_EQ(upper.baseLog->count(Phase::Stay, "LowerTop"), 2);
    EXPECT_EQ(lowerTopLog.seen.size(), lowerHeard);  // the side that went away hears nothing more
    EXPECT_FALSE(lower.body->isSimulated());
    EXPECT_EQ(world->overlapCount(), 0u);
}

TEST_F(PhysicsTest, TileThatLosesItsSupportFallsAndLandsWithOneLeaveAndOneEnter) {
    Tile bottom = makeTile("Bottom", {0.0f, 0.0f});
    Tile middle = makeTile("Middle", {0.0f, 1.0f});
    Tile top = makeTile("Top", {0.0f, 2.0f});
    auto& stacker = top.base->addComponent<Stacker>();
    stacker.body = top.body;
    steps(5);
    ASSERT_EQ(top.baseLog->transitions(), (std::vector<std::string>{"enter MiddleTop"}));

    middle.object->setActive(false);
    ASSERT_EQ(top.body->bodyType(), BodyType::Dynamic);
    steps(100);  // falls about a metre relative to the rising column, lands, rises on

    EXPECT_EQ(top.baseLog->transitions(),
              (std::vector<std::string>{"enter MiddleTop", "exit MiddleTop", "enter BottomTop"}));
    EXPECT_TRUE(top.body->isKinematic());
    // Resting again: a tile height above the bottom tile, stays every step since landing.
    const float gap = top.object->transform().position().y - bottom.object->transform().position().y;
    EXPECT_NEAR(gap, 1.0f, 0.12f);
    const long landed = top.baseLog->firstStep(Phase::Enter, "BottomTop");
    EXPECT_EQ(top.baseLog->count(Phase::Stay, "BottomTop"), 105 - landed);
}

TEST_F(PhysicsTest, TriggersOfManyFilterKindsEachSeeTheirOwnPairs) {
    // The pass sweeps shapes group by group (same filter bits and trigger flag), and all at once when the
    // kinds are many: both ways, every trigger sees the tile it may pair with and nothing else.
    for (const int kinds : {3, 20}) {
        SCOPED_TRACE(testing::Message() << kinds << " kinds");
        Tile tile = makeTile("Tile", {0.0f, 0.0f}, 0.0f);
        std::vector<TriggerLog*> logs;
        for (int i = 0; i < kinds; ++i) {
            // Even ones take the tile's solid, odd ones nothing the tile carries.
            const uint16_t mask = static_cast<uint16_t>((i % 2 == 0 ? kTileBody : 0) | ((i + 1) << 8));
            GameObject& box = staticBox("Box" + std::to_string(i), {0.02f * static_cast<float>(i), 0.0f},
                                        {2.0f, 2.0f}, kBoard, mask);
            logs.push_back(&box.addComponent<TriggerLog>());
        }
        steps(3);
        for (int i = 0; i < kinds; ++i) {
            SCOPED_TRACE(i);
            const TriggerLog& log = *logs[static_cast<size_t>(i)];
            if (i % 2 == 0) {
                EXPECT_EQ(log.transitions(), (std::vector<std::string>{"enter Tile"}));
                EXPECT_EQ(log.count(Phase::Stay, "Tile"), 2);
            } else {
                EXPECT_TRUE(log.seen.empty());
            }
        }
        for (TriggerLog* log : logs) engine->destroyImmediate(&log->gameObject());
        engine->destroyImmediate(tile.object);
    }
}

TEST_F(PhysicsTest, SwitchingBetweenKinematicAndDynamicShowsNoLeaveOrEnter) {
    Tile tile = makeTile("Tile", {0.0f, 0.0f}, 0.0f);
    GameObject& board = staticBox("Board", {0.0f, 0.0f}, {4.0f, 4.0f}, kBoard, kTileBody);
    auto& log = board.addComponent<TriggerLog>();
    world->gravity = {0.0f, 0.0f};
    steps(2);
    for (int i = 0; i < 10; ++i) {
        tile.body->setKinematic(i % 2 == 1);
        steps(1);
    }
    EXPECT_EQ(log.transitions(), (std::vector<std::string>{"enter Tile"}));
    EXPECT_EQ(log.count(Phase::Stay, "Tile"), 11);
}

// --- static triggers, lines, fast bodies
// -----------------------------------------------------------------------

TEST_F(PhysicsTest, KinematicTileRisingThroughStaticBoardEntersAndLeavesAtTheTop) {
    Tile tile = makeTile("Tile", {0.0f, 0.0f}, 2.0f);
    // The board spans y 2..4 and listens to tile bodies and top sensors only.
    GameObject& board = staticBox("Board", {0.0f, 3.0f}, {4.0f, 2.0f}, kBoard, kTileBody | kTopSensor);
    auto& log = board.addComponent<TriggerLog>();
    steps(200);

    EXPECT_EQ(log.transitions(),
              (std::vector<std::string>{"enter TileTop", "enter Tile", "exit TileTop", "exit Tile"}));
    // Enters when the tile's top edge (y + 0.48) reaches 2, leaves when its bottom edge passes 4 (2 m/s, skin
    // of 0.02 m); its top sensor (which sticks out above the body) comes first both times.
    EXPECT_NEAR(log.firstStep(Phase::Enter, "Tile") * kStep * 2.0f + 0.48f, 2.0f, 0.05f);
    EXPECT_NEAR(log.firstStep(Phase::Exit, "Tile") * kStep * 2.0f - 0.48f, 4.0f, 0.05f);
    // A pair needs both masks to agree: the base admits the board, the board does not admit the base.
    EXPECT_EQ(log.count(Phase::Enter, "TileBase"), 0);
    EXPECT_EQ(tile.baseLog->count(Phase::Enter, "Board"), 0);
}

TEST_F(PhysicsTest, LineTriggerReportsABoxBodyCrossingIt) {
    GameObject& line = engine->createObject("Line", spawner);
    line.transform().localPosition = {0.0f, 296.0f};  // y = 1 m
    auto& edge = line.addComponent<EdgeCollider>();
    edge.isTrigger = true;
    edge.categoryBits = kBoard;
    edge.pointA = {-600.0f, 0.0f};
    edge.pointB = {600.0f, 0.0f};
    auto& log = line.addComponent<TriggerLog>();
    Tile tile = makeTile("Tile", {0.0f, 0.0f}, 1.0f);
    steps(150);
    // The body and both sensors cross it, top sensor first.
    EXPECT_EQ(log.transitions(), (std::vector<std::string>{"enter TileTop", "enter Tile", "exit TileTop",
                                                           "enter TileBase", "exit Tile", "exit TileBase"}));
    EXPECT_EQ(tile.baseLog->transitions(), (std::vector<std::string>{"enter Line", "exit Line"}));
}

TEST_F(PhysicsTest, FastThinBodyNeverCrossesATriggerUnseen) {
    struct Case {
        const char* what;
        float speed;  // m/s; Box2D caps motion at 2 m per step (100 m/s)
        bool line;    // else a 0.1 m thick box trigger
    };
    const Case cases[] = {{"line, slow", 1.0f, true},       {"line, 20 m/s", 20.0f, true},
                          {"line, 60 m/s", 60.0f, true},    {"line, 95 m/s", 95.0f, true},
                          {"sensor, 12 m/s", 12.0f, false}, {"sensor, 40 m/s", 40.0f, false},
                          {"sensor, 95 m/s", 95.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world = std::make_unique<qm::PhysicsWorld>(*engine);
        loadScene(std::string("Fast") + c.what, [](qm::Engine&, qm::Scene&) {});
        GameObject& target = engine->createObject("Target");
        target.transform().localPosition = {0.0f, 5.0f};
        if (c.line) {
            target.addComponent<EdgeCollider>().isTrigger = true;
        } else {
            auto& box = target.addComponent<BoxCollider>();
            box.size = {1.0f, 0.1f};
            box.isTrigger = true;
        }
        auto& log = target.addComponent<TriggerLog>();
        GameObject& bullet = engine->createObject("Bullet");
        auto& rb = bullet.addComponent<RigidBody>();
        rb.setKinematic(true);
        rb.setVelocity({0.0f, c.speed});
        bullet.addComponent<BoxCollider>().size = {0.1f, 0.1f};
        steps(static_cast<int>(10.0f / (c.speed * kStep)) + 2);
        ASSERT_GT(bullet.transform().position().y, 6.0f);
        EXPECT_EQ(log.transitions(), (std::vector<std::string>{"enter Bullet", "exit Bullet"}));
    }
}

TEST_F(PhysicsTest, ConePushedByAnImpulseLeavesItsStartAndClearsEveryTileInItsRow) {
    world->gravity = {0.0f, 0.0f};
    GameObject& start = staticBox("Start", {0.0f, 0.0f}, {1.0f, 1.0f});
    auto& startLog = start.addComponent<TriggerLog>();
    std::vector<Tile> row;
    for (int i = 1; i <= 4; ++i) row.push_back(makeTile("Tile" + std::to_string(i), {0.5f + i, 0.0f}, 0.0f));

    GameObject& cone = engine->createObject("Cone");
    auto& rb = cone.addComponent<RigidBody>();  // dynamic, 1 kg, no solid shape at all
    auto& shape = cone.addComponent<CircleCollider>();
    shape.radius = 0.2f;
    shape.isTrigger = true;
    auto& coneLog = cone.addComponent<TriggerLog>();
    steps(2);
    ASSERT_EQ(startLog.transitions(), (std::vector<std::string>{"enter Cone"}));

    rb.addImpulse({15.0f, 0.0f});
    steps(25);  // 15 m/s for half a second
    EXPECT_NEAR(cone.transform().position().x, 7.5f, 0.01f);
    EXPECT_EQ(startLog.transitions(), (std::vector<std::string>{"enter Cone", "exit Cone"}));
    for (const Tile& t : row) EXPECT_EQ(coneLog.count(Phase::Enter, t.object->name), 1) << t.object->name;
}

TEST_F(PhysicsTest, CircleTriggerRestingOnATileStaysEvenWhileTheTileSleeps) {
    Tile tile = makeTile("Tile", {0.0f, 0.0f}, 0.0f);
    GameObject& touch = engine->createObject("Touch");
    touch.transform().localPosition = {0.1f, 0.2f};
    auto& circle = touch.addComponent<CircleCollider>();
    circle.radius = 0.3f;
    circle.isTrigger = true;
    auto& log = touch.addComponent<TriggerLog>();
    auto& tileLog = tile.object->addComponent<TriggerLog>();
    steps(60);
    EXPECT_FALSE(tile.body->isAwake());  // a kinematic body at rest sleeps after 0.5 s
    EXPECT_EQ(log.transitions(), (std::vector<std::string>{"enter Tile"}));
    EXPECT_EQ(log.count(Phase::Stay, "Tile"), 59);

    // Switching the area's trigger off ends the pair at once, on the tile's side.
    circle.setEnabled(false);
    EXPECT_EQ(tileLog.transitions(), (std::vector<std::string>{"enter Touch", "exit Touch"}));
    steps(3);
    EXPECT_EQ(tileLog.count(Phase::Stay), 59);
}

TEST_F(PhysicsTest, MovingAnOffsetKeepsPairsThatStillOverlap) {
    Tile tile = makeTile("Tile", {0.0f, 0.0f}, 0.0f);
    GameObject& board = staticBox("Board", {0.0f, 0.0f}, {2.0f, 2.0f}, kBoard, kTileBody);
    auto* area = board.getComponent<BoxCollider>();
    auto& log = board.addComponent<TriggerLog>();
    steps(2);
    area->setOffset({0.5f, 0.0f});
    steps(2);
    area->setOffset({0.0f, 0.5f});
    steps(2);
    EXPECT_EQ(log.transitions(), (std::vector<std::string>{"enter Tile"}));
    area->setOffset({5.0f, 0.0f});
    steps(1);
    area->setOffset({0.0f, 0.0f});
    steps(1);
    EXPECT_EQ(log.transitions(), (std::vector<std::string>{"enter Tile", "exit Tile", "enter Tile"}));
    EXPECT_NEAR(area->bounds().x, -1.0f, 1e-4f);

    // A sensor child of a body, resized at run time, is rebuilt in place under its body.
    auto* top = tile.top->getComponent<BoxCollider>();
    top->size = {0.8f, 0.5f};
    steps(1);
    EXPECT_NEAR(top->bounds().h, 0.5f, 1e-3f);
    EXPECT_NEAR(top->bounds().y, 0.25f, 1e-3f);
}

TEST_F(PhysicsTest, TransformsFollowBodiesAndBodiesFollowTransformsMovedByGameCode) {
    Tile tile = makeTile("Tile", {0.5f, 0.0f}, 1.0f);
    steps(50);  // 1 s at 1 m/s
    EXPECT_NEAR(tile.object->transform().position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(tile.object->transform().localPosition.y, 296.0f, 0.05f);  // in the spawner's units
    EXPECT_NEAR(tile.top->getComponent<Collider>()->bounds().center().y, 1.5f,
                1e-4f);                                 // child sensor came along
    EXPECT_NEAR(tile.solid->bounds().w, 0.96f, 1e-4f);  // its size in metres, through the spawner's scale

    // A pooled tile is put back at the spawn height while off, and starts from there when it comes back.
    GameObject& spawnZone = staticBox("SpawnZone", {0.5f, 0.0f}, {0.2f, 0.2f}, kBoard, kTileBody);
    auto& zoneLog = spawnZone.addComponent<TriggerLog>();
    tile.object->setActive(false);
    tile.object->transform().localPosition = {tile.object->transform().localPosition.x, 0.0f};
    tile.object->setActive(true);
    EXPECT_NEAR(tile.body->position().y, 0.0f, 1e-5f);
    steps(1);
    EXPECT_NEAR(tile.object->transform().position().y, 0.02f, 1e-4f);
    EXPECT_EQ(zoneLog.transitions(), (std::vector<std::string>{"enter Tile"}));

    // Game code moving an active body's transform (or its parent's) teleports it before the next step.
    tile.object->transform().setPosition({0.5f, 3.0f});
    steps(1);
    EXPECT_NEAR(tile.body->position().y, 3.02f, 1e-4f);
    spawner->transform().localPosition = {10.0f, 0.0f};
    steps(1);
    EXPECT_NEAR(tile.body->position().x, 10.5f, 1e-4f);
    EXPECT_NEAR(tile.object->transform().position().y, 3.04f, 1e-4f);
    EXPECT_EQ(zoneLog.transitions(), (std::vector<std::string>{"enter Tile", "exit Tile"}));
}

TEST_F(PhysicsTest, RemovedObjectsLeaveAndNeverSpeakAgain) {
    Tile a = makeTile("A", {0.0f, 0.0f}, 0.0f);
    Tile b = makeTile("B", {0.0f, 0.0f}, 0.0f);
    GameObject& board = staticBox("Board", {0.0f, 0.0f}, {3.0f, 3.0f}, kBoard, kTileBody);
    auto& log = board.addComponent<TriggerLog>();
    steps(2);

    // Removal at the end of the frame: from the next step on it counts as gone.
    engine->destroy(a.object);
    steps(1);
    EXPECT_EQ(log.count(Phase::Exit, "A"), 1);
    // Removal now: the leave comes before the call returns.
    engine->destroyImmediate(b.object);
    EXPECT_EQ(log.count(Phase::Exit, "B"), 1);
    steps(3);
    EXPECT_EQ(log.transitions(), (std::vector<std::string>{"enter A", "enter B", "exit A", "exit B"}));
    EXPECT_EQ(log.seen.size(), 4u + 2u + 1u);  // two stays each, then one for B
    EXPECT_EQ(world->overlapCount(), 0u);
}

// Deactivates another object when a given collider enters.
class DeactivateOnEnter : public qm::Behaviour<DeactivateOnEnter> {
  public:
    std::string when;
    GameObject* victim = nullptr;
    void onTriggerEnter(Collider& other) override {
        if (other.gameObject().name == when) victim->setActive(false);
    }
};

TEST_F(PhysicsTest, ObjectDeactivatedByAnEarlierHandlerInTheSameStepHearsNothingMore) {
    GameObject& area = staticBox("Area", {0.0f, 0.0f}, {2.0f, 2.0f});
    auto& areaLog = area.addComponent<TriggerLog>();
    auto makeBody = [&](const std::string& name) -> GameObject& {
        GameObject& o = engine->createObject(name);
        o.addComponent<RigidBody>().setKinematic(true);
        o.addComponent<BoxCollider>();
        o.addComponent<TriggerLog>();
        return o;
    };
    GameObject& first = makeBody("First");
    GameObject& second = makeBody("Second");
    auto& rule = area.addComponent<DeactivateOnEnter>();
    rule.when = "First";
    rule.victim = &second;
    steps(3);
    // Both entered in one step; the first enter's handler took the second away before its enter was
    // delivered: neither side of that pair hears anything, the first pair goes on.
    EXPECT_EQ(areaLog.transitions(), (std::vector<std::string>{"enter First"}));
    EXPECT_EQ(second.getComponent<TriggerLog>()->seen.size(), 0u);
    EXPECT_EQ(first.getComponent<TriggerLog>()->count(Phase::Stay, "Area"), 2);
    EXPECT_EQ(world->overlapCount(), 1u);
}

TEST_F(PhysicsTest, NoStayWhileTheClockIsStopped) {
    makeTile("Lower", {0.0f, 0.0f});
    Tile upper = makeTile("Upper", {0.0f, 1.0f});
    steps(3);
    engine->setTimeScale(0.0f);
    steps(10);
    EXPECT_EQ(upper.baseLog->count(Phase::Stay), 2);
    engine->setTimeScale(1.0f);
    steps(2);
    EXPECT_EQ(upper.baseLog->transitions(), (std::vector<std::string>{"enter LowerTop"}));
    EXPECT_EQ(upper.baseLog->count(Phase::Stay), 4);
}

// --- bodies
// -----------------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, DynamicBodiesFallUnderGravityScaleAndKinematicOnesIgnoreIt) {
    GameObject& falling = engine->createObject("Falling");
    auto& fallBody = falling.addComponent<RigidBody>();
    falling.addComponent<BoxCollider>();
    GameObject& floating = engine->createObject("Floating");
    floating.transform().localPosition = {5.0f, 0.0f};
    auto& floatBody = floating.addComponent<RigidBody>();
    floatBody.setGravityScale(0.0f);
    floating.addComponent<BoxCollider>();
    GameObject& kinematic = engine->createObject("Kinematic");
    kinematic.transform().localPosition = {10.0f, 0.0f};
    kinematic.addComponent<RigidBody>().setBodyType(BodyType::Kinematic);
    steps(50);
    EXPECT_NEAR(fallBody.velocity().y, -9.81f, 0.01f);
    EXPECT_NEAR(falling.transform().position().y, -0.5f * 9.81f, 0.15f);
    EXPECT_EQ(floating.transform().position().y, 0.0f);
    EXPECT_EQ(kinematic.transform().position().y, 0.0f);
    // Values set before the body exists are kept; a body made from a template copy starts fresh.
    GameObject& tmpl = engine->createTemplate("Tmpl");
    auto& tb = tmpl.addComponent<RigidBody>();
    tb.setBodyType(BodyType::Kinematic);
    tb.setVelocity({0.0f, 2.0f});
    GameObject* copy = engine->instantiate(&tmpl);
    steps(50);
    EXPECT_EQ(tb.box2dBody(), nullptr);
    EXPECT_NEAR(copy->transform().position().y, 2.0f, 1e-4f);
}

TEST_F(PhysicsTest, SpinningBodyTurnsItsTransformAndCarriesItsChildShapesAroundAMarker) {
    // A wheel: a kinematic body turning at 90°/s, one segment on a child at its rim, a marker trigger above.
    GameObject& wheel = engine->createObject("Wheel");
    auto& rb = wheel.addComponent<RigidBody>();
    rb.setKinematic(true);
    rb.setAngularVelocityDeg(90.0f);
    GameObject& segment = engine->createObject("Segment", &wheel);
    segment.tag = "BombPrize";
    segment.transform().localPosition = {2.0f, 0.0f};
    segment.addComponent<BoxCollider>().size = {0.5f, 0.5f};
    GameObject& marker = staticBox("Marker", {0.0f, 2.0f}, {0.3f, 0.3f});
    auto& log = marker.addComponent<TriggerLog>();
    steps(50);  // a quarter turn: the segment passes under the marker
    EXPECT_NEAR(wheel.transform().rotationDeg(), 90.0f, 0.01f);
    EXPECT_NEAR(segment.getComponent<Collider>()->bounds().center().x, 0.0f, 1e-3f);
    EXPECT_NEAR(segment.getComponent<Collider>()->bounds().center().y, 2.0f, 1e-3f);
    EXPECT_EQ(log.transitions(), (std::vector<std::string>{"enter Segment"}));
    steps(50);
    EXPECT_EQ(log.transitions(), (std::vector<std::string>{"enter Segment", "exit Segment"}));
}

TEST_F(PhysicsTest, ColliderOutlivesItsRemovedBodyAsAStaticShape) {
    GameObject& board = staticBox("Board", {0.0f, 0.0f}, {4.0f, 4.0f});
    auto& log = board.addComponent<TriggerLog>();
    GameObject& thing = engine->createObject("Thing");
    auto& rb = thing.addComponent<RigidBody>();
    rb.setKinematic(true);
    auto& box = thing.addComponent<BoxCollider>();
    steps(2);
    ASSERT_EQ(box.attachedBody(), &rb);
    thing.removeComponent(&rb);
    EXPECT_EQ(box.attachedBody(), nullptr);
    EXPECT_TRUE(box.isInWorld());
    steps(2);
    // Its pair ended with the body; as a static shape it pairs with nothing static.
    EXPECT_EQ(log.transitions(), (std::vector<std::string>{"enter Thing", "exit Thing"}));

    // Given a body again, it moves onto it and pairs again.
    thing.addComponent<RigidBody>().setKinematic(true);
    steps(1);
    EXPECT_NE(box.attachedBody(), nullptr);
    EXPECT_EQ(log.transitions(), (std::vector<std::string>{"enter Thing", "exit Thing", "enter Thing"}));
}

TEST_F(PhysicsTest, WorldMadeAfterTheSceneTakesInWhatIsLive) {
    Tile lower = makeTile("Lower", {0.0f, 0.0f});
    Tile upper = makeTile("Upper", {0.0f, 1.0f});
    steps(2);
    world.reset();
    EXPECT_EQ(lower.body->box2dBody(), nullptr);
    world = std::make_unique<qm::PhysicsWorld>(*engine);
    ASSERT_NE(lower.body->box2dBody(), nullptr);
    steps(2);
    EXPECT_EQ(upper.baseLog->transitions(), (std::vector<std::string>{"enter LowerTop", "enter LowerTop"}));
    EXPECT_NEAR(lower.object->transform().position().y, 0.08f, 1e-4f);
}

TEST_F(PhysicsTest, ChildColliderMovedUnderAnotherBodyGoesWithIt) {
    Tile a = makeTile("A", {0.0f, 0.0f}, 0.0f);
    Tile b = makeTile("B", {3.0f, 0.0f}, 1.0f);
    GameObject& probe = engine->createObject("Probe", a.object);
    auto& box = probe.addComponent<BoxCollider>();
    box.isTrigger = true;
    steps(1);
    ASSERT_EQ(box.attachedBody(), a.body);
    probe.setParent(b.object);
    probe.transform().localPosition = {0.0f, 0.0f};
    steps(50);
    EXPECT_EQ(box.attachedBody(), b.body);
    EXPECT_NEAR(box.bounds().center().x, 3.0f, 1e-4f);
    EXPECT_NEAR(box.bounds().center().y, b.object->transform().position().y, 1e-4f);
}

TEST_F(PhysicsTest, TriggerFlagAndFilterChangesApplyAtTheNextStep) {
    makeTile("Tile", {0.0f, 0.0f}, 0.0f);
    GameObject& zone = staticBox("Zone", {0.0f, 0.0f}, {2.0f, 2.0f}, kBoard, kTileBody);
    auto* area = zone.getComponent<BoxCollider>();
    auto& log = zone.addComponent<TriggerLog>();
    steps(2);
    area->maskBits = 0;  // hears nothing any more
    steps(2);
    area->maskBits = kTileBody;
    area->isTrigger = false;  // two solids (one static) never make a trigger pair
    steps(2);
    area->isTrigger = true;
    steps(1);
    EXPECT_EQ(log.transitions(), (std::vector<std::string>{"enter Tile", "exit Tile", "enter Tile"}));
}

TEST_F(PhysicsTest, LoadingAnotherSceneEndsItsPairsSilentlyAndStartsAFreshWorld) {
    makeTile("Lower", {0.0f, 0.0f});
    makeTile("Upper", {0.0f, 1.0f});
    steps(2);
    ASSERT_EQ(world->overlapCount(), 1u);
    loadScene("Next", [](qm::Engine&, qm::Scene&) {});
    EXPECT_EQ(world->overlapCount(), 0u);
    EXPECT_EQ(world->simulatedBodyCount(), 0u);
    spawner = &engine->createObject("Spawner");
    spawner->transform().localScale = {kSpawnerScale, kSpawnerScale};
    makeTile("Lower", {0.0f, 0.0f});
    Tile again = makeTile("Upper", {0.0f, 1.0f});
    steps(2);
    EXPECT_EQ(world->simulatedBodyCount(), 2u);
    EXPECT_EQ(again.baseLog->transitions(), (std::vector<std::string>{"enter LowerTop"}));
}

// --- pointer hits
// -----------------------------------------------------------------------------------------------

class TapCounter : public qm::Behaviour<TapCounter> {
  public:
    int downs = 0;
    void onPointerDown(const qm::PointerEvent&) override { ++downs; }
};

TEST_F(PhysicsTest, TopmostColliderUnderAPointTakesTheTap) {
    GameObject& cam = engine->createObject("Camera");
    cam.addComponent<qm::Camera>().orthographicSize = 5.0f;
    staticBox("Board", {0.0f, 0.0f}, {8.0f, 8.0f});
    Tile tile = makeTile("Tile", {0.0f, 0.0f}, 0.0f);
    auto& tileTaps = tile.object->addComponent<TapCounter>();
    tile.object->addComponent<qm::SpriteRenderer>().sortingOrder = 1;
    GameObject& spider = engine->createObject("Spider");
    spider.transform().localPosition = {0.3f, 0.0f};
    spider.addComponent<BoxCollider>().size = {0.4f, 0.4f};
    spider.addComponent<qm::SpriteRenderer>().sortingOrder = 5;
    auto& spiderTaps = spider.addComponent<TapCounter>();
    GameObject& line = engine->createObject("Line");
    line.transform().localPosition = {0.0f, 3.0f};
    line.addComponent<EdgeCollider>();
    steps(1);

    struct Case {
        Vec2 point;
        const char* expected;  // "" for none
    };
    // Solids before triggers, then the sprite drawn on top; the base sensor is a trigger inside the tile.
    const Case cases[] = {{{0.3f, 0.0f}, "Spider"}, {{-0.3f, 0.0f}, "Tile"}, {{0.0f, -0.47f}, "Tile"},
                          {{3.0f, 3.5f}, "Board"},  {{0.0f, 3.0f}, "Board"}, {{6.0f, 0.0f}, ""}};
    for (const Case& c : cases) {
        Collider* hit = world->colliderAt(c.point, qm::spriteDrawOrder());
        EXPECT_EQ(hit ? hit->gameObject().name : std::string(), c.expected) << c.point.x << "," << c.point.y;
    }

    auto* camera = cam.getComponent<qm::Camera>();
    driver->tapAt(camera->worldToCanvas({0.3f, 0.0f}));
    driver->tapAt(camera->worldToCanvas({-0.3f, 0.2f}));
    driver->tapAt(camera->worldToCanvas({0.0f, -0.47f}));  // on the base sensor: reaches the tile up the tree
    EXPECT_EQ(spiderTaps.downs, 1);
    EXPECT_EQ(tileTaps.downs, 2);
}

TEST_F(PhysicsTest, TapRankingReadsTheDrawOrderOfTheColliderOrItsNearestDrawnAncestor) {
    // Solid boxes at five spots, each spot holding rivals that only their draw order (or age) tells apart.
    auto solid = [&](const std::string& name, Vec2 at, GameObject* parent = nullptr) -> GameObject& {
        GameObject& o = engine->createObject(name, parent);
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().size = {1.0f, 1.0f};
        return o;
    };
    auto drawn = [](GameObject& o, int layer, int order) -> qm::SpriteRenderer& {
        auto& sr = o.addComponent<qm::SpriteRenderer>();
        sr.sortingLayer = layer;
        sr.sortingOrder = order;
        return sr;
    };
    drawn(solid("HighLayer", {0.0f, 0.0f}), 1, 0);
    drawn(solid("HighOrder", {0.0f, 0.0f}), 0, 9);

    GameObject& parent = engine->createObject("Parent");
    drawn(parent, 2, 0);
    solid("UnderParent", {3.0f, 0.0f}, &parent);
    drawn(solid("OwnSprite", {3.0f, 0.0f}), 1, 5);

    GameObject& plain = engine->createObject("Plain");
    drawn(plain, 0, 0);
    drawn(solid("SpriteOff", {6.0f, 0.0f}, &plain), 9, 0).setEnabled(false);
    drawn(solid("OrderOne", {6.0f, 0.0f}), 0, 1);

    solid("Older", {9.0f, 0.0f});
    solid("Newer", {9.0f, 0.0f});
    GameObject& trigger = solid("Trigger", {9.0f, 0.0f});
    trigger.getComponent<BoxCollider>()->isTrigger = true;
    drawn(trigger, 5, 0);

    solid("Undrawn", {12.0f, 0.0f});
    drawn(solid("BelowZero", {12.0f, 0.0f}), -1, 0);
    steps(1);

    struct Case {
        Vec2 point;
        const char* expected;
    };
    // Layer before order; a collider without a sprite takes its parent's; a disabled sprite does not count;
    // undrawn ties go to the one made live last and a trigger loses to any solid; anything drawn, even on a
    // negative layer, is above everything undrawn.
    const Case cases[] = {{{0.0f, 0.0f}, "HighLayer"},
                          {{3.0f, 0.0f}, "UnderParent"},
                          {{6.0f, 0.0f}, "OrderOne"},
                          {{9.0f, 0.0f}, "Newer"},
                          {{12.0f, 0.0f}, "BelowZero"}};
    for (const Case& c : cases) {
        Collider* hit = world->colliderAt(c.point, qm::spriteDrawOrder());
        EXPECT_EQ(hit ? hit->gameObject().name : std::string(), c.expected) << c.point.x;
    }
}

}  // namespace

// --- switched-off bodies and Box2D's body list
// ------------------------------------------------------------------------------------

// The bodies Box2D walks in its step, in its order.
std::vector<const b2Body*> stepped(qm::PhysicsWorld& w) {
    std::vector<const b2Body*> out;
    for (const b2Body* b = w.box2dWorld().GetBodyList(); b; b = b->GetNext()) out.push_back(b);
    return out;
}

TEST_F(PhysicsTest, SwitchedOffBodiesAreNotSteppedAndComeBackInTheirOwnPlace) {
    std::vector<Tile> tiles;
    for (int i = 0; i < 5; ++i) tiles.push_back(makeTile("T" + std::to_string(i), {2.0f * i, 0.0f}, 0.0f));
    GameObject& board = staticBox("Board", {4.0f, 0.0f}, {12.0f, 3.0f}, kBoard, kTileBody);
    steps(1);
    const std::vector<const b2Body*> all = stepped(*world);
    ASSERT_EQ(all.size(), 6u);  // five tiles and the board's own static body
    const int count = world->box2dWorld().GetBodyCount();

    // Switched off in one order and on in another (the pool's way), the list is the same as before.
    tiles[1].object->setActive(false);
    tiles[3].object->setActive(false);
    board.setActive(false);
    steps(1);
    std::vector<const b2Body*> expect;
    for (const b2Body* b : all)
        if (b != tiles[1].body->box2dBody() && b != tiles[3].body->box2dBody() && b->IsEnabled())
            expect.push_back(b);
    EXPECT_EQ(expect.size(), 3u);
    EXPECT_EQ(stepped(*world), expect);
    EXPECT_EQ(world->box2dWorld().GetBodyCount(), count);
    board.setActive(true);
    tiles[3].object->setActive(true);
    tiles[1].object->setActive(true);
    steps(1);
    EXPECT_EQ(stepped(*world), all);

    // A body removed while switched off leaves the rest in order; the world dies cleanly with bodies out.
    tiles[2].object->setActive(false);
    steps(1);
    const b2Body* removed = tiles[2].body->box2dBody();
    engine->destroyImmediate(tiles[2].object);
    std::vector<const b2Body*> rest = all;
    std::erase(rest, removed);
    EXPECT_EQ(world->box2dWorld().GetBodyCount(), count - 1);
    tiles[4].object->setActive(false);
    steps(1);
    std::erase(rest, tiles[4].body->box2dBody());
    EXPECT_EQ(stepped(*world), rest);
}

#pragma once
// Internal to the physics layer: only src/platform/physics/*.cpp include this header.
//
// What every part of a PhysicsWorld shares: the Box2D world, one record per body switched on, one slot per
// collider, the overlap set, and the parts themselves. Each part owns its own scratch lists and reaches the
// others through this state:
//   bodySync   bodies and transforms (body_sync.h)
//   shapes     collider fixtures built from their shapes (shape_builder.h)
//   pass       the trigger pass after each step (trigger_pass.h)
//   delivery   trigger events to the game's handlers (trigger_delivery.h)
// Taps are answered from the slots by tap_hit_test.h.
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/math/vec2.h"
#include "platform/physics/body_list.h"
#include "platform/physics/body_sync.h"
#include "platform/physics/shape_builder.h"
#include "platform/physics/trigger_delivery.h"
#include "platform/physics/trigger_pairs.h"
#include "platform/physics/trigger_pass.h"

namespace qm {

class Collider;
class Engine;
class GameObject;
class PhysicsWorld;
class RigidBody;

namespace physics_detail {

inline constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
inline constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// Each fixture carries the slot of its collider as user data.
inline uint32_t slotOf(b2Fixture* f) {
    return static_cast<uint32_t>(f->GetUserData().pointer);
}

// Swap-removes entry `index` of `list`, telling the moved entry its new place.
template <class T, class Fix>
void swapRemove(std::vector<T>& list, int index, Fix fixMoved) {
    const size_t i = static_cast<size_t>(index);
    if (i + 1 != list.size()) {
        list[i] = list.back();
        fixMoved(list[i], index);
    }
    list.pop_back();
}

// Per body switched on in the world, kept together for the step's loops.
struct BodyRecord {
    RigidBody* rb = nullptr;
    b2Body* body = nullptr;
    GameObject* parentSeen = nullptr;
    bool nested = false;  // has a RigidBody above it: written after the outer ones
    Vec2 syncedPos{};     // what the transform showed after our last write or teleport
    float syncedRotDeg = 0.0f;
    float writtenX = 0.0f, writtenY = 0.0f, writtenAngle = 0.0f;  // the body's pose at that moment
    Vec2 shapeScale{1.0f, 1.0f};                            // the lossy scale its colliders were built for
    float startX = 0.0f, startY = 0.0f, startAngle = 0.0f;  // pose at the start of the last step
    // The slots of the body's fixtures in Box2D's order, so the step's loops need not walk the fixtures
    // themselves (listFixtures keeps it; a body with more fixtures than fit is walked instead).
    static constexpr int kListedFixtures = 4;
    uint32_t fixtureSlots[kListedFixtures] = {};
    int8_t fixtureCount = -1;  // -1: not listed
};

// Lists the record's fixture slots again, after a fixture was made or destroyed on its body.
inline void listFixtures(BodyRecord& r) {
    int8_t n = 0;
    for (b2Fixture* f = r.body->GetFixtureList(); f; f = f->GetNext()) {
        if (n == BodyRecord::kListedFixtures) {
            r.fixtureCount = -1;
            return;
        }
        r.fixtureSlots[n++] = static_cast<uint32_t>(f->GetUserData().pointer);
    }
    r.fixtureCount = n;
}

// Calls fn(slot) for each fixture of the record's body, in Box2D's order.
template <class Fn>
inline void forEachFixtureSlot(const BodyRecord& r, Fn fn) {
    if (r.fixtureCount >= 0) {
        for (int8_t i = 0; i < r.fixtureCount; ++i) fn(r.fixtureSlots[i]);
        return;
    }
    for (b2Fixture* f = r.body->GetFixtureList(); f; f = f->GetNext())
        fn(static_cast<uint32_t>(f->GetUserData().pointer));
}

// How a collider's shape sits in its body's frame, and what it was built from.
struct Placement {
    Vec2 pos{};
    float rotDeg = 0.0f;
    Vec2 scale{1.0f, 1.0f};
    bool operator==(const Placement&) const = default;
};
struct BuiltKey {
    int shapeKind = -1;
    float a0 = 0, a1 = 0, b0 = 0, b1 = 0, radius = 0;
    Vec2 offset{};
    Placement placement{};
    bool operator==(const BuiltKey&) const = default;
};

struct ColliderSlot {
    Collider* collider = nullptr;        // null: free slot
    const GameObject* object = nullptr;  // the collider's object
    uint32_t serial = 0;                 // moves on each time the slot is given to a collider
    bool live = false;                   // the component is live (between its onEnable and onDisable)
    bool active = false;                 // live and its body switched on: takes part in the trigger pass
    bool trigger = false;
    bool edge = false;
    uint16_t category = 0, mask = 0;
    b2Fixture* fixture = nullptr;
    b2Body* body = nullptr;   // the body carrying the fixture (its own static one when bodiless)
    RigidBody* rb = nullptr;  // null: bodiless (static)
    GameObject* parentSeen = nullptr;
    int staticIndex = -1;       // position in statics while an active bodiless collider
    uint64_t enableSerial = 0;  // when it last became live, for hit-test ties
    BuiltKey built{};
    // What the trigger pass reads of the fixture's shape, kept here so that it need not follow the fixture
    // to its shape each step (noteShape): a polygon's vertex bounds in its body's frame and its skin.
    bool polygon = false;
    float vertLoX = 0, vertLoY = 0, vertHiX = 0, vertHiY = 0, skin = 0;
    // The trigger pass's marks while it sorts: the run that gave the slot an item, and that item.
    uint64_t passRun = 0;
    uint32_t passItem = 0;
    // Pose of its own static body as last synced (bodiless colliders).
    Vec2 syncedPos{};
    float syncedRotDeg = 0.0f;
};

// Takes down what the slot keeps of its fixture's shape, each time the shape is made or rebuilt.
inline void noteShape(ColliderSlot& S) {
    const b2Shape* shape = S.fixture->GetShape();
    S.polygon = shape->m_type == b2Shape::e_polygon;
    S.skin = shape->m_radius;
    if (!S.polygon) return;
    const auto& poly = *static_cast<const b2PolygonShape*>(shape);
    b2Vec2 lo = poly.m_vertices[0], hi = lo;
    for (int32 i = 1; i < poly.m_count; ++i) {
        lo = b2Min(lo, poly.m_vertices[i]);
        hi = b2Max(hi, poly.m_vertices[i]);
    }
    S.vertLoX = lo.x;
    S.vertLoY = lo.y;
    S.vertHiX = hi.x;
    S.vertHiY = hi.y;
}

struct WorldState {
    WorldState(Engine& engine, PhysicsWorld& facade);
    ~WorldState();
    WorldState(const WorldState&) = delete;
    WorldState& operator=(const WorldState&) = delete;

    // A new Box2D body, switched off. The first body made after a scene unload, once the world is empty,
    // goes into a fresh Box2D world, so the same scene always lays its bodies out the same way.
    b2Body* createBox2dBody(int type, Vec2 pos, float rotDeg);
    // Switches a body on or off; a body switched off leaves Box2D's body list (body_list.h).
    void setBodyEnabled(b2Body* body, bool on) { bodyList.setEnabled(*world, body, on); }
    void destroyBox2dBody(b2Body* body) { bodyList.destroy(*world, body); }
    // Destroys the Box2D world, its bodies back in its list first.
    void destroyWorld();

    Engine& engine;
    PhysicsWorld& facade;  // the public object: what current() returns; its gravity seeds fresh Box2D worlds
    std::unique_ptr<b2World> world;
    BodyList bodyList;
    bool renewWorld = false;
    bool unloading = false;

    std::vector<BodyRecord> bodies;
    std::vector<RigidBody*> owners;                   // every RigidBody that has a Box2D body (on or off)
    std::vector<ColliderSlot> slots{ColliderSlot{}};  // slot 0 unused
    std::vector<uint32_t> freeSlots;
    size_t activeTriggers = 0;
    std::vector<uint32_t> statics;  // slots of live bodiless colliders
    uint64_t enableCounter = 0;

    TriggerPairs triggers;

    BodySync bodySync{*this};
    ShapeBuilder shapes{*this};
    TriggerPass pass{*this};
    TriggerDelivery delivery{*this};
};

// The state of the world made last and not yet destroyed, or null.
WorldState* currentState();
// `known` when set, else the current world's state; logs once when there is none.
WorldState* worldFor(WorldState* known, const char* what, const GameObject& o);

}  // namespace physics_detail
}  // namespace qm

#pragma once
// PhysicsWorld: the Box2D world of the running game, plugged into the engine's frame.
//
// Made by main() (or a test) after the engine and destroyed before it; it adds itself as an engine system and
// as a pointer hit tester and removes itself when destroyed. Bodies and colliders find it through current()
// when they become live; those already live when the world is made are taken in by its constructor.
//
// Each fixed step (after the components' fixedUpdate):
//   1. transforms moved by game code since the last step move their bodies there (teleport); shapes whose
//   size,
//      offset, scale, placement under their body or trigger flag changed are rebuilt in place;
//   2. the Box2D step (time scale 0 runs no fixed steps, so nothing moves and no stay is delivered);
//   3. kinematic and dynamic bodies write their positions back into their transforms (world -> parent local);
//   4. the trigger pass: one sort-and-sweep along y over the boxes of every shape in the world (swept over
//   the
//      step), then for each pair of boxes that meet and may pair (one side a trigger, filters agree) the
//      exact shape test at the end of the step, or, for pairs that moved fast against each other, a
//      time-of-impact test over the step. The pairs found are compared with the last step's and the
//      differences delivered as enter / stay / leave (see collider.h). Box2D's contact events are not used:
//      Box2D makes no contacts between two non-dynamic bodies, and most of the game's pairs are such. (A
//      sweep over the ~200 live shapes costs less than one broad-phase query per trigger: measured by
//      quillmoor-bench-physics.)
// The trigger pass allocates nothing once its lists have grown to the scene's size.
//
// Taps: hitTest is used by the engine when no interface widget takes the pointer (see colliderAt for
// "topmost").
//
// When a scene is unloaded its colliders leave without events, and the next level gets a fresh Box2D world as
// soon as no body is left (so bodies are always laid out in the same order for the same scene).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/engine_system.h"
#include "platform/engine/input_event.h"
#include "platform/math/vec2.h"

class b2World;
class b2Body;
class b2Fixture;
struct b2Transform;

namespace qm {

class Collider;
class RigidBody;

class PhysicsWorld : public EngineSystem, public PointerHitTester {
  public:
    // Below any interface layer: widgets are asked first.
    static constexpr int kHitPriority = 0;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world made last and not yet destroyed, or null.
    static PhysicsWorld* current();

    Vec2 gravity{0.0f, -9.81f};  // metres per second squared, read at every step
    int velocityIterations = 8;
    int positionIterations = 3;

    // The topmost collider whose shape contains the world point, or null. "Topmost": solid colliders before
    // triggers; then the one whose sprite draws on top (the SpriteRenderer on its object, else the nearest
    // one up its hierarchy; sorting layer, then order in layer; no sprite counts as below every sprite); then
    // the one made live last. Lines are never hit. Positions are those of the last step (or teleport).
    Collider* colliderAt(Vec2 worldPoint);

    // PointerHitTester: a canvas point through Camera::main() into the world, then colliderAt; the hit
    // collider's object (the engine walks up from it to the nearest pointer handler). Null without a camera.
    int hitPriority() const override { return kHitPriority; }
    GameObject* hitTest(Vec2 canvasPoint) override;

    // EngineSystem
    void fixedStep(Engine& engine, float dt) override;
    void sceneUnloading(Engine& engine) override;
    void sceneLoaded(Engine& engine) override;

    // --- diagnostics
    // Trigger pairs overlapping after the last step.
    size_t overlapCount() const { return pairs_.size(); }
    // Bodies switched on.
    size_t simulatedBodyCount() const { return bodies_.size(); }
    // Swept (time-of-impact) tests run by the last trigger pass.
    size_t lastSweepTests() const { return sweepTests_; }
    // Where the last fixed step's time went, in microseconds.
    struct StepProfile {
        double syncUs = 0, box2dUs = 0, writeBackUs = 0, overlapUs = 0, deliveryUs = 0;
        size_t boxPairs = 0, shapeTests = 0, sweepTests = 0, events = 0;  // boxes that met, exact tests, ...
    };
    const StepProfile& lastProfile() const { return profile_; }
    b2World& box2dWorld() { return *world_; }

  private:
    friend class RigidBody;
    friend class Collider;
    // One active shape in the trigger pass: its box over the step and at its end, and what pairing needs.
    struct SweepItem {
        float minX, minY, maxX, maxY;              // swept over the step
        float endMinX, endMinY, endMaxX, endMaxY;  // at the end of the step, skin included
        float dx, dy;                              // the body's motion during the step
        const b2Body* body;
        uint32_t slot;
        uint16_t category, mask;
        uint8_t flags;
    };

    // What the sweep's inner loop reads of an item.
    struct SweepKey {
        float minY, maxY, minX, maxX;
        const b2Body* body;
        uint32_t item;
        uint16_t category, mask;
        uint8_t flags;
    };
    class PointQuery;

    // Per body switched on in the world, kept together for the step's loops.
    struct BodyRecord {
        RigidBody* rb = nullptr;
        b2Body* body = nullptr;
        GameObject* parentSeen = nullptr;
        bool nested = false;  // has a RigidBody above it: written after the outer ones
        Vec2 syncedPos{};     // what the transform showed after our last write or teleport
        float syncedRotDeg = 0.0f;
        float writtenX = 0.0f, writtenY = 0.0f, writtenAngle = 0.0f;  // the body's pose at that moment
        Vec2 shapeScale{1.0f, 1.0f};  // the lossy scale its colliders were built for
        float startX = 0.0f, startY = 0.0f, startAngle = 0.0f;  // pose at the start of the last step
    };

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
        Collider* collider = nullptr;  // null: free slot
        uint32_t serial = 0;           // moves on each time the slot is given to a collider
        bool live = false;             // the component is live (between its onEnable and onDisable)
        bool active = false;           // live and its body switched on: takes part in the trigger pass
        bool trigger = false;
        bool edge = false;
        uint16_t category = 0, mask = 0;
        b2Fixture* fixture = nullptr;
        b2Body* body = nullptr;   // the body carrying the fixture (its own static one when bodiless)
        RigidBody* rb = nullptr;  // null: bodiless (static)
        GameObject* parentSeen = nullptr;
        int staticIndex = -1;       // position in statics_ while an active bodiless collider
        uint64_t enableSerial = 0;  // when it last became live, for hit-test ties
        BuiltKey built{};
        // Pose of its own static body as last synced (bodiless colliders).
        Vec2 syncedPos{};
        float syncedRotDeg = 0.0f;
    };

    enum class Kind : uint8_t { Enter, Stay, Leave, CrossLeave };
    struct Event {
        uint64_t key;
        uint32_t serialA, serialB;
        Kind kind;
    };

    // --- called by the components
    void bodyEnabled(RigidBody& rb);
    void bodyDisabled(RigidBody& rb);
    void bodyDestroyed(RigidBody& rb);
    void colliderEnabled(Collider& c);
    void colliderDisabled(Collider& c);
    void colliderDestroyed(Collider& c);
    void colliderOffsetChanged(Collider& c);
    void applyMass(RigidBody& rb);
    void bodyTypeChanged(RigidBody& rb);
    static PhysicsWorld* worldFor(PhysicsWorld* known, const char* what, const GameObject& o);

    // --- internals
    bool ensureBody(RigidBody& rb);
    b2Body* createBox2dBody(int type, Vec2 pos, float rotDeg);
    RigidBody* nearestBody(const Collider& c) const;
    void attach(uint32_t slot);
    void detachFixture(uint32_t slot);
    Placement placementOf(const Collider& c, const RigidBody* rb, Vec2 bodyScale, bool* chainBroken) const;
    Vec2 bodyScaleOf(uint32_t slot) const;
    void refreshShape(uint32_t slot, Vec2 bodyScale);
    void applyFilter(uint32_t slot);
    void setActive(uint32_t slot, bool active);
    void collectEndedPairs(uint32_t slot);
    void deliverStackFrom(size_t from);
    void syncBeforeStep();
    void writeBack(BodyRecord& r);
    void triggerPass();
    void addItem(uint32_t slot, const b2Transform& xf, const b2Transform* turnedFrom, float dx, float dy,
                 bool isStatic, bool upright);
    void testPair(const SweepItem& a, const SweepItem& b);
    void deliverEvents();
    void deliver(const Event& e);
    bool deliverTo(GameObject* receiver, Hook hook, Collider& other, const Event& e);
    GameObject* receiverOf(const Event& e, int k, Collider** other) const;
    bool sidesAlive(const Event& e) const;
    bool stillValid(const Event& e) const;
    bool startTransform(const ColliderSlot& s, b2Transform* out) const;
    void reattachPending();
    void removeRecord(int index);
    void reattachSubtree(RigidBody& rb);
    void adoptLiveComponents();

    Engine& engine_;
    std::unique_ptr<b2World> world_;
    bool renewWorld_ = false;
    bool unloading_ = false;

    std::vector<BodyRecord> bodies_;
    std::vector<RigidBody*> owners_;                   // every RigidBody that has a Box2D body (on or off)
    std::vector<ColliderSlot> slots_{ColliderSlot{}};  // slot 0 unused
    std::vector<uint32_t> freeSlots_;
    size_t activeTriggers_ = 0;
    std::vector<uint32_t> statics_;  // slots of live bodiless colliders
    uint64_t enableCounter_ = 0;

    // Overlapping pairs (lo << 32 | hi by slot, sorted) after the last pass, and the pass's scratch lists.
    std::vector<uint64_t> pairs_;
    std::vector<uint64_t> nextPairs_;
    std::vector<uint64_t> crossings_;
    std::vector<uint64_t> scratchPairs_;
    std::vector<uint64_t> pendingEnters_;  // pairs whose enter is queued but not yet delivered
    std::vector<SweepItem> items_;
    std::vector<std::pair<float, uint32_t>> order_;  // items by the bottom of their box
    std::vector<SweepKey> sweep_;
    uint64_t handlerRuns_ =
        0;  // trigger handlers called so far: a pass re-checks its pairs only after one ran
    uint64_t passRuns_ = 0;
    std::vector<Event> events_;
    std::vector<Event> stays_;
    std::vector<Event> exitStack_;  // leaves delivered at once on deactivation (may nest)
    std::vector<uint32_t>
        pendingReattach_;  // colliders moved to another parent, attached again before the step
    std::vector<uint32_t> reattachNow_;
    std::vector<uint32_t> subtreeSlots_;
    std::vector<uint32_t> detached_;
    std::vector<Collider*> scratchColliders_;
    size_t sweepTests_ = 0;
    StepProfile profile_;
    StepProfile counts_;
};

}  // namespace qm

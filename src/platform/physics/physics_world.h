#pragma once
// PhysicsWorld: the Box2D world of the running game, plugged into the engine's frame.
//
// Made by main() (or a test) after the engine and destroyed before it; it adds itself as an engine system
// and removes itself when destroyed. Bodies and colliders find it through current() when they become live;
// those already live when the world is made are taken in by its constructor.
//
// Each fixed step (after the components' fixedUpdate):
//   1. transforms moved by game code since the last step move their bodies there (teleport); shapes whose
//      size, offset, scale, placement under their body or trigger flag changed are rebuilt in place;
//   2. the Box2D step (time scale 0 runs no fixed steps, so nothing moves and no stay is delivered);
//   3. kinematic and dynamic bodies write their positions back into their transforms (world -> parent local);
//   4. the trigger pass finds the trigger pairs overlapping after the step (or crossed during it) with its
//   own
//      sort-and-sweep, not with Box2D's contact events, which miss pairs of non-dynamic bodies; the
//      differences with the last step are delivered as enter / stay / leave (see collider.h).
// The step allocates nothing once its lists have grown to the scene's size.
//
// Taps: the world camera asks colliderAt for the collider under a pointer that no interface widget takes.
//
// When a scene is unloaded its colliders leave without events, and the next level gets a fresh Box2D world as
// soon as no body is left (so bodies are always laid out in the same order for the same scene).
#include <cstddef>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/engine_system.h"
#include "platform/math/vec2.h"

class b2World;

namespace qm {

class Collider;
class DrawOrderSource;

namespace physics_detail {
struct WorldState;
}

class PhysicsWorld : public EngineSystem {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world made last and not yet destroyed, or null.
    static PhysicsWorld* current();
    // The engine whose frames step this world.
    Engine& engine() const;

    Vec2 gravity{0.0f, -9.81f};  // metres per second squared, read at every step
    int velocityIterations = 8;
    int positionIterations = 3;

    // The topmost collider whose shape contains the world point, or null. "Topmost": solid colliders before
    // triggers; then the one drawn on top, as `drawOrder` tells of its object, else of the nearest one up its
    // hierarchy that draws (nothing drawn counts as below everything drawn); then the one made live last.
    // Lines are never hit. Positions are those of the last step (or teleport). The world camera asks with
    // the sprites' draw order (spriteDrawOrder()).
    Collider* colliderAt(Vec2 worldPoint, const DrawOrderSource& drawOrder);

    // EngineSystem
    void fixedStep(Engine& engine, float dt) override;
    void sceneUnloading(Engine& engine) override;
    void sceneLoaded(Engine& engine) override;

    // --- diagnostics
    // Trigger pairs overlapping after the last step.
    size_t overlapCount() const;
    // Bodies switched on.
    size_t simulatedBodyCount() const;
    // Swept (time-of-impact) tests run by the last trigger pass.
    size_t lastSweepTests() const;
    // Where the last fixed step's time went, in microseconds.
    struct StepProfile {
        double syncUs = 0, box2dUs = 0, writeBackUs = 0, overlapUs = 0, deliveryUs = 0;
        size_t boxPairs = 0, shapeTests = 0, sweepTests = 0, events = 0;  // boxes that met, exact tests, ...
    };
    const StepProfile& lastProfile() const { return profile_; }
    b2World& box2dWorld();

  private:
    void adoptLiveComponents();

    // Declared after gravity, which it reads when it makes the Box2D world.
    std::unique_ptr<physics_detail::WorldState> state_;
    StepProfile profile_;
};

}  // namespace qm

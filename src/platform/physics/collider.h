#pragma once
// Colliders: the shapes of the physics world, solid or trigger.
//
// A collider belongs to the RigidBody on its own object, else to the nearest one up its hierarchy; with none
// it is static (the world gives it a fixed body of its own, which follows its object when game code moves
// it). Shapes are given in the object's local units and scaled by the object's world (lossy) scale, so a
// collider under a tiny-scaled parent with a compensating local scale has its intended size in metres.
//
// The shape is live while the component is live (enabled on an active object). Shape fields (size, radius,
// points), isTrigger and the filter bits may change at run time; the change is applied before the next step
// (setOffset applies at once).
//
// Trigger events: a trigger reports every collider it overlaps, trigger or solid, whatever the body types
// (kinematic/kinematic and kinematic/static included), except pairs on the same body and pairs in which both
// sides are static. Each physics step, after the world step, the world delivers
//   onTriggerEnter  on the step the overlap starts,
//   onTriggerStay   on every later step while it lasts,
//   onTriggerExit   on the step it ends,
// to the object of each collider of the pair (and to the object of its body, when that is another object),
// with the other collider as argument. Within a step, leaves of pairs that ended come first, then enters,
// then stays. A pair that begins and ends within one step (a fast body crossing a thin trigger) gets its
// enter with the other enters and its leave after the stays, so nothing is passed through unseen. When a
// collider stops being live (its object is deactivated or removed, the component or its body disabled), every
// pair it was in gets onTriggerExit at once, before the call that caused it returns; an inactive object hears
// nothing, so a deactivated tile's own scripts get no leave. An object waiting for removal (destroy) counts
// as gone from the next step on (its pairs leave then), and is fully out when it is freed. A pair whose enter
// was still queued in the same step when one side went away ends unheard (no leave without an enter). A scene
// unload ends its pairs without events.
//
// Fast bodies: a thin trigger is never crossed unseen (the swept test above), but a pair that only touched
// during the step is not overlapping afterwards. Where the game relies on an overlap lasting (a falling
// tile's base landing on the top sensor below), keep the sensors thick enough for the fastest relative speed:
// thickness of both + 0.02 m > speed × 0.02 s, or let solid shapes stop the fall.
//
// Filtering: a pair is tested only when (a.maskBits & b.categoryBits) and (b.maskBits & a.categoryBits) are
// both non-zero, for trigger pairs and solid contacts alike. Triggers never make Box2D contacts (their
// overlaps are computed by the world's own pass), so a trigger on a dynamic body costs the solver nothing.
#include <cstdint>

#include "platform/math/vec2.h"
#include "platform/object/component.h"
#include "platform/physics/rigid_body.h"

class b2Fixture;

namespace qm {

class PhysicsWorld;

class Collider : public Component {
  public:
    QM_COMPONENT_BASE(Collider, Component);

    bool isTrigger = false;
    uint16_t categoryBits = 0x0001;
    uint16_t maskBits = 0xFFFF;

    Vec2 offset() const { return offset_; }
    // Local units, like the shape. Takes effect at once; pairs that still overlap stay (no leave/enter).
    void setOffset(Vec2 localOffset);

    // The body this collider belongs to: its own object's, else the nearest one up the hierarchy; null:
    // static.
    RigidBody* attachedBody() const;

    // True when the live shape contains the world point (lines contain nothing).
    bool overlapPoint(Vec2 worldPoint) const;
    // The live shape's world bounding box, without Box2D's skin (empty when not in the world).
    Rect bounds() const;
    // True while the shape takes part in the world: the component is live and its body switched on.
    bool isInWorld() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // The Box2D fixture, for diagnostics; null until live.
    b2Fixture* box2dFixture() const { return rt_.fixture; }

    // What a concrete collider describes: its kind and its dimensions in local units, around the offset.
    struct Shape {
        enum class Kind : uint8_t { Box, Circle, Edge } kind = Kind::Box;
        Vec2 a{};  // box: size; edge: first point
        Vec2 b{};  // edge: second point
        float radius = 0.0f;
        bool operator==(const Shape&) const = default;
    };
    virtual Shape shape() const = 0;

  protected:
    Collider() = default;
    Collider(const Collider&) = default;

  private:
    friend class PhysicsWorld;
    friend class RigidBody;
    friend class physics_detail::BodySync;
    friend class physics_detail::ShapeBuilder;

    struct Runtime {
        physics_detail::WorldState* world = nullptr;
        b2Fixture* fixture = nullptr;
        uint32_t slot = 0;  // 0: not registered with a world
    };

    Vec2 offset_{};
    physics_detail::NotCopied<Runtime> rt_;
};

// An axis-aligned box (rotated with its object).
class BoxCollider : public Behaviour<BoxCollider, Collider> {
  public:
    Vec2 size{1.0f, 1.0f};
    Shape shape() const override { return {Shape::Kind::Box, size, {}, 0.0f}; }
};

// A circle; under a non-uniform scale the larger axis sets the radius.
class CircleCollider : public Behaviour<CircleCollider, Collider> {
  public:
    float radius = 0.5f;
    Shape shape() const override { return {Shape::Kind::Circle, {}, {}, radius}; }
};

// A line segment. It has no area: it reports what crosses or touches it but is never hit by a point. Two
// lines never report each other.
class EdgeCollider : public Behaviour<EdgeCollider, Collider> {
  public:
    Vec2 pointA{-0.5f, 0.0f};
    Vec2 pointB{0.5f, 0.0f};
    Shape shape() const override { return {Shape::Kind::Edge, pointA, pointB, 0.0f}; }
};

}  // namespace qm

#pragma once
// RigidBody: puts its object under the physics world's control.
//
// The Box2D body is made the first time the component becomes live (enabled on an active object) while a
// PhysicsWorld exists, and from then on is only switched on and off with the component: a pooled object keeps
// its body for its whole life. It is freed when the component is removed.
//
// Units are metres, seconds and kilograms (about one tile per metre). After every physics step the body's
// position is written into the object's transform; when game code moves the transform (or one of its
// parents) between steps, the body is moved there before the next step (a teleport, never swept).
//
// Every setter may be called at any time, before the body exists too (the value is kept and applied when it
// is made). Nothing here may be called from inside the world step; no game code runs there.
#include "platform/math/vec2.h"
#include "platform/object/component.h"

class b2Body;

namespace qm {

class PhysicsWorld;

namespace physics_detail {
struct WorldState;
class BodySync;
class ShapeBuilder;
}  // namespace physics_detail

enum class BodyType { Static, Kinematic, Dynamic };

namespace physics_detail {
// A member that a component copy (a template instance) does not take over: the copy starts fresh.
template <class T>
struct NotCopied : T {
    NotCopied() = default;
    NotCopied(const NotCopied&) : T() {}
    NotCopied& operator=(const NotCopied&) { return *this; }
    void reset() { static_cast<T&>(*this) = T{}; }
};
}  // namespace physics_detail

class RigidBody : public Behaviour<RigidBody> {
  public:
    // --- scene data, read when the body is made
    bool fixedRotation = true;
    // Mass. With useAutoMass the mass comes from the solid (non-trigger) shapes: area × density; a dynamic
    // body without solid shapes then takes `mass`. Without it the body weighs `mass` whatever its shapes, as
    // a trigger-only body (a flying cone) needs to be pushed by impulses at all.
    float mass = 1.0f;
    bool useAutoMass = false;
    float density = 1.0f;  // kg per square metre of solid shape, for useAutoMass
    float friction = 0.4f;
    float restitution = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    bool allowSleep = true;
    bool continuous = false;  // swept against other dynamic bodies too (Box2D's bullet)

    BodyType bodyType() const { return type_; }
    // Switchable at any time. Switching between kinematic and dynamic never shows as a trigger leave/enter.
    void setBodyType(BodyType type);
    bool isKinematic() const { return type_ == BodyType::Kinematic; }
    // true: kinematic; false: dynamic.
    void setKinematic(bool kinematic) { setBodyType(kinematic ? BodyType::Kinematic : BodyType::Dynamic); }

    // World units per second. Static bodies ignore it.
    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    // Degrees per second, counter-clockwise (a spinning wheel). Static bodies ignore it; fixedRotation stops
    // the solver from turning a body, not an angular velocity set here.
    float angularVelocityDeg() const;
    void setAngularVelocityDeg(float degPerSec);
    // A change of momentum (kg·m/s) at the centre of mass; only dynamic bodies respond. Wakes the body.
    void addImpulse(Vec2 impulse);
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float s);

    // The body's world position as of the last step or teleport (the transform's until the body exists).
    Vec2 position() const;
    // True when the Box2D body exists and is switched on.
    bool isSimulated() const;
    // False once Box2D has put the body to sleep (at rest for half a second); trigger pairs are unaffected.
    bool isAwake() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // The Box2D body, for diagnostics and benchmarks; null until made. Do not change it behind our back.
    b2Body* box2dBody() const { return rt_.body; }

  private:
    friend class PhysicsWorld;
    friend class Collider;
    friend class physics_detail::BodySync;
    friend class physics_detail::ShapeBuilder;

    struct Runtime {
        physics_detail::WorldState* world = nullptr;
        b2Body* body = nullptr;
        int record = -1;    // index of its record in the world while switched on
        int owner = -1;     // index in the world's list of bodies made
        bool dead = false;  // removed: colliders no longer attach to it
    };

    BodyType type_ = BodyType::Dynamic;
    Vec2 velocity_{};
    float angularVelocityDeg_ = 0.0f;
    float gravityScale_ = 1.0f;
    physics_detail::NotCopied<Runtime> rt_;
};

}  // namespace qm

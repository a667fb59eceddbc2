/*
 * Keeps a body's settings in the component and passes them on to its Box2D body once there is one.
 * Velocity and spin are read back from the Box2D body, because the solver changes them there; the
 * stored values answer only until it exists. Enabling, disabling, removal and changes of type go
 * to the world's body sync.
 */
#include "platform/physics/rigid_body.h"

#include <box2d/box2d.h>

#include "platform/physics/world_state.h"

namespace qm {

void RigidBody::setBodyType(BodyType type) {
    if (type == type_) return;
    type_ = type;
    if (rt_.world) rt_.world->bodySync.typeChanged(*this);
}

Vec2 RigidBody::velocity() const {
    if (!rt_.body) return velocity_;
    const b2Vec2 v = rt_.body->GetLinearVelocity();
    return {v.x, v.y};
}

void RigidBody::setVelocity(Vec2 v) {
    velocity_ = v;
    if (rt_.body) rt_.body->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float RigidBody::angularVelocityDeg() const {
    if (!rt_.body) return angularVelocityDeg_;
    return rt_.body->GetAngularVelocity() * 180.0f / b2_pi;
}

void RigidBody::setAngularVelocityDeg(float degPerSec) {
    angularVelocityDeg_ = degPerSec;
    // Box2D counts in radians: 180 degrees per second is passed on as pi.
    if (rt_.body) rt_.body->SetAngularVelocity(degPerSec * b2_pi / 180.0f);
}

void RigidBody::addImpulse(Vec2 impulse) {
    // Unlike the setters this stores nothing, so without a Box2D body the impulse has no effect.
    if (rt_.body) rt_.body->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
}

void RigidBody::setGravityScale(float s) {
    gravityScale_ = s;
    if (rt_.body) rt_.body->SetGravityScale(s);
}

Vec2 RigidBody::position() const {
    if (!rt_.body) return transform().position();
    const b2Vec2 p = rt_.body->GetPosition();
    return {p.x, p.y};
}

bool RigidBody::isSimulated() const {
    return rt_.body && rt_.body->IsEnabled();
}

bool RigidBody::isAwake() const {
    return rt_.body && rt_.body->IsAwake();
}

void RigidBody::onEnable() {
    if (physics_detail::WorldState* w = physics_detail::worldFor(rt_.world, "body", gameObject()))
        w->bodySync.enabled(*this);
}

void RigidBody::onDisable() {
    if (rt_.world) rt_.world->bodySync.disabled(*this);
}

void RigidBody::onDestroy() {
    if (rt_.world) rt_.world->bodySync.destroyed(*this);
}

}  // namespace qm

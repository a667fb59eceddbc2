/*
 * Drives the physics state through each fixed step: transforms to bodies, the Box2D step, bodies
 * back to transforms, then the trigger pass and the delivery of its events, with a clock reading
 * between the parts. The constructor makes its state the current one, joins the engine and takes
 * in components that are already live. The destructor undoes this and clears the components'
 * pointers into the state. The scene callbacks only set flags there.
 */
#include "platform/physics/physics_world.h"

#include <box2d/box2d.h>

#include <chrono>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/tap_hit_test.h"
#include "platform/physics/world_state.h"

namespace qm {
namespace physics_detail {
namespace {
WorldState* g_current = nullptr;
}  // namespace

WorldState* currentState() {
    return g_current;
}
}  // namespace physics_detail

using physics_detail::g_current;

// ---------------------------------------------------------------------------------------------------------------
// Life of the world

PhysicsWorld::PhysicsWorld(Engine& engine)
    : state_(std::make_unique<physics_detail::WorldState>(engine, *this)) {
    g_current = state_.get();
    engine.addSystem(this);
    adoptLiveComponents();
}

PhysicsWorld::~PhysicsWorld() {
    state_->destroyWorld();
    // Components outlive the world only when their engine does: they forget it and make nothing more.
    for (physics_detail::ColliderSlot& s : state_->slots)
        if (s.collider) s.collider->rt_.reset();
    // With rt_ cleared, a later onDisable or onDestroy finds no world and returns without touching
    // the freed state.
    for (RigidBody* rb : state_->owners) rb->rt_.reset();
    state_->engine.removeSystem(this);
    // A world made later may have become the current one, and it stays so when this one goes.
    if (g_current == state_.get()) g_current = nullptr;
}

PhysicsWorld* PhysicsWorld::current() {
    return g_current ? &g_current->facade : nullptr;
}

Engine& PhysicsWorld::engine() const {
    return state_->engine;
}

void PhysicsWorld::adoptLiveComponents() {
    std::vector<RigidBody*> rbs;
    std::vector<Collider*> cols;
    state_->engine.forEachLiveObject([&](GameObject& o) {
        for (const auto& c : o.components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* rb = componentCast<RigidBody>(c.get()))
                rbs.push_back(rb);
            else if (auto* col = componentCast<Collider>(c.get()))
                cols.push_back(col);
        }
    });
    // Bodies are enabled before colliders. A component that already has a world, this one or
    // another, is left alone.
    for (RigidBody* rb : rbs)
        if (!rb->rt_.world) state_->bodySync.enabled(*rb);
    for (Collider* c : cols)
        if (!c->rt_.world) state_->shapes.enabled(*c);
}

void PhysicsWorld::sceneUnloading(Engine&) {
    state_->unloading = true;
    state_->renewWorld = true;
}

void PhysicsWorld::sceneLoaded(Engine&) {
    state_->unloading = false;
    // Also drops a request for a fresh world that has not been carried out yet.
    state_->renewWorld = false;
}

// ---------------------------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::fixedStep(Engine&, float dt) {
    using Clock = std::chrono::steady_clock;
    auto us = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::micro>(b - a).count();
    };
    physics_detail::WorldState& s = *state_;
    const auto t0 = Clock::now();
    s.bodySync.syncBeforeStep();
    // Taken after the teleports, so a jump made by game code is no part of the step's motion: a
    // body moved from x = 0 to x = 10 starts its sweep at 10.
    s.bodySync.recordStartPoses();
    s.world->SetGravity(b2Vec2(gravity.x, gravity.y));
    const auto t1 = Clock::now();
    s.world->Step(dt, velocityIterations, positionIterations);
    const auto t2 = Clock::now();
    s.bodySync.writeBackAll();
    const auto t3 = Clock::now();
    s.pass.run();
    const auto t4 = Clock::now();
    // Counted before delivery, so the profile tells what was queued for it, whatever happens to
    // the list meanwhile.
    const size_t queued = s.triggers.events.size();
    s.delivery.deliverQueued();
    const auto t5 = Clock::now();
    profile_ = {us(t0, t1),        us(t1, t2),          us(t2, t3),          us(t3, t4), us(t4, t5),
                s.pass.boxPairs(), s.pass.shapeTests(), s.pass.sweepTests(), queued};
}

// ---------------------------------------------------------------------------------------------------------------
// Taps and diagnostics

Collider* PhysicsWorld::colliderAt(Vec2 worldPoint, const DrawOrderSource& drawOrder) {
    return physics_detail::topmostColliderAt(*state_, worldPoint, drawOrder);
}

size_t PhysicsWorld::overlapCount() const {
    return state_->triggers.overlapping.size();
}

size_t PhysicsWorld::simulatedBodyCount() const {
    return state_->bodies.size();
}

size_t PhysicsWorld::lastSweepTests() const {
    return state_->pass.sweepTests();
}

b2World& PhysicsWorld::box2dWorld() {
    return *state_->world;
}

}  // namespace qm

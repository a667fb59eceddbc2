/*
 * Passes a collider's component callbacks on to the world's shape builder, which does the work on
 * slots and fixtures, and answers questions about the collider from its live fixture. Enabling is
 * what registers it with a world; the other callbacks and setOffset leave the physics side alone
 * while it has none.
 */
#include "platform/physics/collider.h"

#include <box2d/box2d.h>

#include "platform/physics/world_state.h"

namespace qm {

void Collider::setOffset(Vec2 localOffset) {
    offset_ = localOffset;
    if (rt_.world) rt_.world->shapes.offsetChanged(*this);
}

RigidBody* Collider::attachedBody() const {
    if (rt_.world && rt_.slot) {
        const auto& S = rt_.world->slots[rt_.slot];
        // A slot with a fixture already knows its body; the walk up the parents below serves
        // colliders not built yet.
        if (S.fixture) return S.rb;
    }
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = componentCast<RigidBody>(comp.get()); rb && !rb->rt_.dead) return rb;
    return nullptr;
}

bool Collider::isInWorld() const {
    return rt_.world && rt_.slot && rt_.world->slots[rt_.slot].active;
}

bool Collider::overlapPoint(Vec2 worldPoint) const {
    return isInWorld() && rt_.fixture->TestPoint(b2Vec2(worldPoint.x, worldPoint.y));
}

Rect Collider::bounds() const {
    if (!isInWorld()) return {};
    const b2Shape* shape = rt_.fixture->GetShape();
    b2AABB box;
    shape->ComputeAABB(&box, rt_.fixture->GetBody()->GetTransform(), 0);
    // Box2D pads polygons and lines with a skin; the bounds are those of the shape as described.
    const float skin = shape->GetType() == b2Shape::e_circle ? 0.0f : shape->m_radius;
    // With a skin of 0.01, a box from 0 to 1 comes from Box2D as -0.01 to 1.01 and is returned as
    // 0 with width 1.02 - 0.02 = 1.
    return {box.lowerBound.x + skin, box.lowerBound.y + skin, box.upperBound.x - box.lowerBound.x - 2 * skin,
            box.upperBound.y - box.lowerBound.y - 2 * skin};
}

void Collider::onEnable() {
    if (physics_detail::WorldState* w = physics_detail::worldFor(rt_.world, "collider", gameObject()))
        w->shapes.enabled(*this);
}

void Collider::onDisable() {
    if (rt_.world) rt_.world->shapes.disabled(*this);
}

void Collider::onDestroy() {
    if (rt_.world) rt_.world->shapes.destroyed(*this);
}

}  // namespace qm

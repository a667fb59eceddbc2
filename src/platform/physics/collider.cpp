#include "platform/physics/collider.h"

#include <box2d/box2d.h>

#include "platform/physics/physics_world.h"

namespace qm {

void Collider::setOffset(Vec2 localOffset) {
    offset_ = localOffset;
    if (rt_.world) rt_.world->colliderOffsetChanged(*this);
}

RigidBody* Collider::attachedBody() const {
    if (rt_.world && rt_.slot) {
        const auto& S = rt_.world->slots_[rt_.slot];
        if (S.fixture) return S.rb;
    }
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && !rb->rt_.dead) return rb;
    return nullptr;
}

bool Collider::isInWorld() const { return rt_.world && rt_.slot && rt_.world->slots_[rt_.slot].active; }

bool Collider::overlapPoint(Vec2 worldPoint) const {
    return isInWorld() && rt_.fixture->TestPoint(b2Vec2(worldPoint.x, worldPoint.y));
}

Rect Collider::bounds() const {
    if (!isInWorld()) return {};
    b2AABB box;
    rt_.fixture->GetShape()->ComputeAABB(&box, rt_.fixture->GetBody()->GetTransform(), 0);
    return {box.lowerBound.x, box.lowerBound.y, box.upperBound.x - box.lowerBound.x,
            box.upperBound.y - box.lowerBound.y};
}

void Collider::onEnable() {
    if (PhysicsWorld* w = PhysicsWorld::worldFor(rt_.world, "collider", gameObject())) w->colliderEnabled(*this);
}

void Collider::onDisable() {
    if (rt_.world) rt_.world->colliderDisabled(*this);
}

void Collider::onDestroy() {
    if (rt_.world) rt_.world->colliderDestroyed(*this);
}

}  // namespace qm

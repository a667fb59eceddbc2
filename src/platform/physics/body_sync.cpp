/*
 * Keeps Box2D bodies and scene transforms in step. A body is made when first needed and has a
 * record in w_.bodies only while it is switched on. Around a step, syncBeforeStep pushes what game
 * code moved into Box2D, recordStartPoses notes where the bodies stand, and writeBackAll carries
 * simulated motion back to the transforms. Each record holds two sets of values to tell these
 * movements apart: the synced ones are what the transform last showed, the written ones what the
 * body last held.
 */
#include "platform/physics/body_sync.h"

#include <algorithm>

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/world_state.h"

namespace qm::physics_detail {
namespace {

b2BodyType toBox2d(BodyType t) {
    switch (t) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            return b2_dynamicBody;
    }
    return b2_dynamicBody;
}

bool hasBodyAbove(const GameObject& o) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (p->getComponent<RigidBody>()) return true;
    return false;
}

}  // namespace

BodySync::BodySync(WorldState& w) : w_(w) {
    detached_.reserve(16);
}

// ---------------------------------------------------------------------------------------------------------------
// Bodies

bool BodySync::ensureBody(RigidBody& rb) {
    if (rb.rt_.body) return false;
    const Transform& t = rb.transform();
    b2Body* body = w_.createBox2dBody(toBox2d(rb.type_), t.position(), t.rotationDeg());
    body->SetFixedRotation(rb.fixedRotation);
    body->SetLinearDamping(rb.linearDamping);
    body->SetAngularDamping(rb.angularDamping);
    body->SetGravityScale(rb.gravityScale_);
    body->SetBullet(rb.continuous);
    body->SetSleepingAllowed(rb.allowSleep);
    body->SetLinearVelocity(b2Vec2(rb.velocity_.x, rb.velocity_.y));
    body->SetAngularVelocity(rb.angularVelocityDeg_ * kDegToRad);
    rb.rt_.world = &w_;
    rb.rt_.body = body;
    // The index of the entry about to be added, so it is read before the push.
    rb.rt_.owner = static_cast<int>(w_.owners.size());
    w_.owners.push_back(&rb);
    applyMass(rb);
    w_.shapes.reattachSubtree(rb);
    return true;
}

void BodySync::enabled(RigidBody& rb) {
    ensureBody(rb);
    // A record means the body is already switched on, so a repeated call stops here.
    if (rb.rt_.record >= 0) return;
    b2Body* body = rb.rt_.body;
    const Transform& t = rb.transform();
    const Vec2 p = t.position();
    const float rot = t.rotationDeg();
    // A pooled object may have been placed while it was off: it starts from where its transform is now.
    body->SetTransform(b2Vec2(p.x, p.y), rot * kDegToRad);

    BodyRecord r;
    r.rb = &rb;
    r.body = body;
    r.parentSeen = rb.gameObject().parent();
    r.nested = hasBodyAbove(rb.gameObject());
    r.syncedPos = p;
    r.syncedRotDeg = rot;
    // Read back from the body instead of kept from p and rot, because writeBack tests for exact
    // equality and an angle turned into radians and back need not be the same float.
    r.writtenX = body->GetPosition().x;
    r.writtenY = body->GetPosition().y;
    r.writtenAngle = body->GetAngle();
    r.shapeScale = t.lossyScale();
    r.startX = r.writtenX;
    r.startY = r.writtenY;
    r.startAngle = r.writtenAngle;
    listFixtures(r);
    rb.rt_.record = static_cast<int>(w_.bodies.size());
    w_.bodies.push_back(r);

    // The shapes take the current scale before the body is switched on, since that is when Box2D
    // makes their proxies.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        if (w_.slots[slotOf(f)].live) w_.shapes.refreshShape(slotOf(f), r.shapeScale);
    w_.setBodyEnabled(body, true);
    body->SetAwake(true);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        if (w_.slots[slotOf(f)].live) w_.shapes.setActive(slotOf(f), true);
}

void BodySync::disabled(RigidBody& rb) {
    if (!rb.rt_.body || rb.rt_.record < 0) return;
    b2Body* body = rb.rt_.body;
    w_.setBodyEnabled(body, false);
    removeRecord(rb.rt_.record);
    const size_t mark = w_.delivery.leavesMark();
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        const uint32_t s = slotOf(f);
        if (!w_.slots[s].active) continue;
        w_.shapes.setActive(s, false);
        w_.delivery.endPairsOf(s);
    }
    // Delivered last, when the record is gone and the fixture list is no longer being walked: a
    // leave handler may remove this very body.
    w_.delivery.deliverLeavesFrom(mark);
}

void BodySync::destroyed(RigidBody& rb) {
    if (!rb.rt_.body) return;
    disabled(rb);
    b2Body* body = rb.rt_.body;
    if (!body) return;  // a leave handler removed it already
    // Colliders that stay live (only the body was removed) move to the next body up, or become static.
    detached_.clear();
    // Box2D frees the fixtures together with their body, so every slot and collider lets go of its
    // pointer first. Only slots that are still live are kept for reattaching.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        const uint32_t s = slotOf(f);
        ColliderSlot& S = w_.slots[s];
        w_.shapes.setActive(s, false);
        S.fixture = nullptr;
        S.body = nullptr;
        S.rb = nullptr;
        if (S.collider) S.collider->rt_.fixture = nullptr;
        if (S.live) detached_.push_back(s);
    }
    w_.destroyBox2dBody(body);
    swapRemove(w_.owners, rb.rt_.owner, [](RigidBody* moved, int i) { moved->rt_.owner = i; });
    rb.rt_.reset();
    rb.rt_.dead = true;
    for (uint32_t s : detached_) {
        // A slot may have changed since it was collected, for instance while an earlier one was
        // reattached, so it is checked again.
        if (!w_.slots[s].collider || !w_.slots[s].live || w_.slots[s].fixture) continue;
        w_.shapes.reattach(s);
    }
    detached_.clear();
}

void BodySync::removeRecord(int index) {
    // Cleared first, because after the removal this index may belong to another body.
    w_.bodies[static_cast<size_t>(index)].rb->rt_.record = -1;
    // The last record fills the gap and its body must learn the new index: with five records,
    // removing index 1 moves record 4 there and sets that body's rt_.record to 1.
    swapRemove(w_.bodies, index, [](BodyRecord& moved, int i) { moved.rb->rt_.record = i; });
}

void BodySync::typeChanged(RigidBody& rb) {
    // Without a body there is nothing to change yet; ensureBody reads type_ when it makes one.
    if (!rb.rt_.body) return;
    rb.rt_.body->SetType(toBox2d(rb.type_));
    // SetType makes Box2D work the mass out from the fixtures again, which would lose a set mass.
    applyMass(rb);
}

void BodySync::applyMass(RigidBody& rb) {
    b2Body* body = rb.rt_.body;
    if (!body || body->GetType() != b2_dynamicBody) return;
    if (rb.useAutoMass) {
        body->ResetMassData();
        // When the fixtures yield no mass, an automatic body falls through to the set mass below.
        if (body->GetMass() > 0.0f) return;
    }
    // The set mass, spread like the solid shapes (or around the body's origin when it has none).
    b2MassData total{0.0f, b2Vec2(0.0f, 0.0f), 0.0f};
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor()) continue;
        b2MassData md;
        // Density 1 will do for every shape, since only the proportions count here; the sum is
        // scaled to the set mass afterwards.
        f->GetShape()->ComputeMass(&md, 1.0f);
        total.mass += md.mass;
        total.center += md.mass * md.center;
        total.I += md.I;
    }
    b2MassData out;
    // SetMassData turns a mass of zero or less into 1, so the floor keeps a very light body light.
    out.mass = std::max(rb.mass, 1e-4f);
    if (total.mass > 0.0f) {
        out.center = (1.0f / total.mass) * total.center;
        // Inertia grows in proportion to mass: shapes that sum to mass 4 and inertia 2, with a set
        // mass of 10, give 2 * 10 / 4 = 5. It is taken about the body's origin, as SetMassData
        // expects.
        out.I = total.I * out.mass / total.mass;
    } else {
        out.center.SetZero();
        // With zero inertia Box2D would not let the body turn under torques or off-centre hits.
        out.I = out.mass * 0.1f;
    }
    body->SetMassData(&out);
}

// ---------------------------------------------------------------------------------------------------------------
// The step

void BodySync::syncBeforeStep() {
    for (BodyRecord& r : w_.bodies) {
        const GameObject& o = r.rb->gameObject();
        const Transform& t = o.transform();
        // The walk up the tree is repeated only when the direct parent differs from the one last
        // seen.
        if (o.parent() != r.parentSeen) {
            r.parentSeen = o.parent();
            r.nested = hasBodyAbove(o);
        }
        const Vec2 p = t.position();
        const float rot = t.rotationDeg();
        // These are world values, so moving an ancestor counts as a move too.
        if (p != r.syncedPos || rot != r.syncedRotDeg) {
            // Moved by game code since the last step: the body jumps there.
            r.body->SetTransform(b2Vec2(p.x, p.y), rot * kDegToRad);
            if (r.body->GetType() == b2_dynamicBody) r.body->SetAwake(true);
            r.syncedPos = p;
            r.syncedRotDeg = rot;
            // Without this, writeBack would take the jump for simulated motion.
            r.writtenX = r.body->GetPosition().x;
            r.writtenY = r.body->GetPosition().y;
            r.writtenAngle = r.body->GetAngle();
        }
        r.shapeScale = t.lossyScale();
        forEachFixtureSlot(r, [&](uint32_t s) {
            if (w_.slots[s].live) w_.shapes.refreshShape(s, r.shapeScale);
        });
    }
    // Static colliders have no record: their last pose is kept in the slot, and nothing is written
    // back to their transforms.
    for (size_t i = 0; i < w_.statics.size(); ++i) {
        const uint32_t s = w_.statics[i];
        ColliderSlot& S = w_.slots[s];
        const Transform& t = S.collider->transform();
        const Vec2 p = t.position();
        const float rot = t.rotationDeg();
        if (p != S.syncedPos || rot != S.syncedRotDeg) {
            S.body->SetTransform(b2Vec2(p.x, p.y), rot * kDegToRad);
            S.syncedPos = p;
            S.syncedRotDeg = rot;
        }
        w_.shapes.refreshShape(s, t.lossyScale());
    }
    w_.shapes.reattachPending();
}

// Has to run before the bodies move, since startTransform compares these poses with the current
// ones.
void BodySync::recordStartPoses() {
    for (BodyRecord& r : w_.bodies) {
        const b2Transform& xf = r.body->GetTransform();
        r.startX = xf.p.x;
        r.startY = xf.p.y;
        r.startAngle = r.body->GetAngle();
    }
}

void BodySync::writeBackAll() {
    // Outer bodies first, so a body nested under another keeps the place its own motion gave it.
    bool anyNested = false;
    for (BodyRecord& r : w_.bodies) {
        if (r.nested) {
            anyNested = true;
            continue;
        }
        writeBack(r);
    }
    if (anyNested)
        for (BodyRecord& r : w_.bodies)
            if (r.nested) writeBack(r);
}

void BodySync::writeBack(BodyRecord& r) {
    b2Body* body = r.body;
    if (body->GetType() == b2_staticBody) return;
    const b2Vec2 bp = body->GetPosition();
    const float angle = body->GetAngle();
    // A body that did not move leaves its transform untouched, so rounding in the conversion to
    // local values cannot creep into objects at rest.
    if (bp.x == r.writtenX && bp.y == r.writtenY && angle == r.writtenAngle) return;
    Transform& t = r.rb->transform();
    // The position is converted through the parent, which must already be up to date. If an
    // unrotated, unscaled outer body moves from x 0 to 2 and a nested one stands at 5, the local x
    // becomes 3; written before the outer one it would be 5, and the object would end up at 7.
    t.setPosition(Vec2{bp.x, bp.y});
    if (angle != r.writtenAngle) {
        const Transform* parent = t.parent();
        t.localRotationDeg = angle * kRadToDeg - (parent ? parent->rotationDeg() : 0.0f);
    }
    // What the transform shows now: any later difference is game code moving it.
    r.syncedPos = t.position();
    r.syncedRotDeg = t.rotationDeg();
    r.writtenX = bp.x;
    r.writtenY = bp.y;
    r.writtenAngle = angle;
}

// Gives the pose noted by recordStartPoses and returns whether the body has left it. A collider
// whose body has no record gets its current pose and false.
bool BodySync::startTransform(const ColliderSlot& S, b2Transform* out) const {
    if (S.rb && S.rb->rt_.record >= 0) {
        const BodyRecord& r = w_.bodies[static_cast<size_t>(S.rb->rt_.record)];
        out->p.Set(r.startX, r.startY);
        out->q.Set(r.startAngle);
        const b2Transform& now = S.body->GetTransform();
        return now.p.x != r.startX || now.p.y != r.startY || S.body->GetAngle() != r.startAngle;
    }
    *out = S.body->GetTransform();
    return false;
}

}  // namespace qm::physics_detail

/*
 * Turns colliders into Box2D fixtures and keeps these in step with their objects. Each registered
 * collider holds a numbered slot in the world state; enabling fills it, builds or refreshes the
 * fixture, then sets the filter and switches the slot active, in that order. attach builds a
 * fixture anew, while refreshShape alters one in place after comparing it with the key it was
 * built from. A collider found under another parent is queued and gets its new fixture in
 * reattachPending.
 */
#include "platform/physics/shape_builder.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/world_state.h"

namespace qm::physics_detail {
namespace {

// Smallest half size of a shape: Box2D needs some area to compute with.
constexpr float kMinExtent = 0.001f;

// Turns counter-clockwise: (1, 0) by 90 degrees gives (0, 1). Zero returns the input exactly,
// without rounding from sin and cos.
Vec2 rotate(Vec2 v, float deg) {
    if (deg == 0.0f) return v;
    const float r = deg * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Room for one shape of each kind on the stack, so attach can pick one at run time. Box2D clones
// the shape in CreateFixture, so it need not outlive that call.
struct AnyShape {
    b2PolygonShape polygon;
    b2CircleShape circle;
    b2EdgeShape edge;
};

// Writes the collider's shape, placed in its body's frame, into `target` (whose type matches the kind).
void buildShape(const Collider::Shape& sh, Vec2 offset, Vec2 plPos, float plRotDeg, Vec2 plScale,
                b2Shape* target) {
    // Scale, then turn, then move: local (1, 0) with scale (2, 1), 90 degrees and position (3, 0)
    // lands on (3, 2).
    auto place = [&](Vec2 local) { return plPos + rotate(Vec2::scaled(local, plScale), plRotDeg); };
    switch (sh.kind) {
        case Collider::Shape::Kind::Box: {
            const Vec2 c = place(offset);
            // A mirrored object has a negative scale, but half sizes must be positive: width 2 at
            // scale -0.5 gives 0.5.
            const float hx = std::max(std::fabs(sh.a.x * plScale.x) * 0.5f, kMinExtent);
            const float hy = std::max(std::fabs(sh.a.y * plScale.y) * 0.5f, kMinExtent);
            static_cast<b2PolygonShape*>(target)->SetAsBox(hx, hy, b2Vec2(c.x, c.y), plRotDeg * kDegToRad);
            break;
        }
        case Collider::Shape::Kind::Circle: {
            const Vec2 c = place(offset);
            auto* circle = static_cast<b2CircleShape*>(target);
            circle->m_p.Set(c.x, c.y);
            // A circle cannot be stretched into an ellipse: radius 0.5 at scale (2, -3) becomes
            // 1.5.
            circle->m_radius =
                std::max(sh.radius * std::max(std::fabs(plScale.x), std::fabs(plScale.y)), kMinExtent);
            break;
        }
        case Collider::Shape::Kind::Edge: {
            // The offset is added in local units, before placing, so it is scaled and turned along
            // with the line.
            const Vec2 a = place(offset + sh.a);
            const Vec2 b = place(offset + sh.b);
            static_cast<b2EdgeShape*>(target)->SetTwoSided(b2Vec2(a.x, a.y), b2Vec2(b.x, b.y));
            break;
        }
    }
}

}  // namespace

ShapeBuilder::ShapeBuilder(WorldState& w) : w_(w) {
    pendingReattach_.reserve(16);
    reattachNow_.reserve(16);
    subtreeSlots_.reserve(16);
    scratchColliders_.reserve(16);
}

// ---------------------------------------------------------------------------------------------------------------
// Where a shape sits

RigidBody* ShapeBuilder::nearestBody(const Collider& c) {
    // Looks on the collider's own object first, then upwards. A body marked dead is passed over
    // and the search goes on above it; one that is merely disabled still counts.
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = componentCast<RigidBody>(comp.get()); rb && !rb->rt_.dead) return rb;
    return nullptr;
}

Vec2 ShapeBuilder::bodyScaleOf(uint32_t s) const {
    const ColliderSlot& S = w_.slots[s];
    // A collider without a RigidBody sits on a static body of its own, so its own world scale
    // takes the place of the body's.
    return S.rb ? S.rb->transform().lossyScale() : S.collider->transform().lossyScale();
}

// Box2D bodies have no scale, so the body object's world scale is multiplied into the position and
// size of the shape. Under a body of scale 2, a collider at local (1, 0) with local scale 0.5 gets
// position (2, 0) and scale 1.
Placement ShapeBuilder::placementOf(const Collider& c, const RigidBody* rb, Vec2 bodyScale,
                                    bool* chainBroken) {
    Placement pl;
    pl.scale = bodyScale;
    if (!rb) return pl;
    // The collider's frame in its body object's local frame, composed through the objects between them.
    const GameObject* bodyObject = &rb->gameObject();
    if (&c.gameObject() == bodyObject) return pl;
    Vec2 pos{};
    float rot = 0.0f;
    Vec2 k{1.0f, 1.0f};
    for (const GameObject* o = &c.gameObject(); o != bodyObject; o = o->parent()) {
        // The walk passed the root without meeting the body's object, so the collider is no longer
        // below it. The placement is unfinished then; refreshShape queues the slot instead of
        // using it.
        if (!o) {
            *chainBroken = true;
            return pl;
        }
        const Transform& t = o->transform();
        // Up to here pos is in the frame of o; its scale, turn and position carry it into the
        // frame of its parent.
        pos = t.localPosition + rotate(Vec2::scaled(pos, t.localScale), t.localRotationDeg);
        rot += t.localRotationDeg;
        k = Vec2::scaled(k, t.localScale);
    }
    pl.pos = Vec2::scaled(pos, bodyScale);
    pl.rotDeg = rot;
    pl.scale = Vec2::scaled(k, bodyScale);
    return pl;
}

// ---------------------------------------------------------------------------------------------------------------
// Fixtures

void ShapeBuilder::attach(uint32_t s) {
    // The new fixture starts with an empty mask, so a caller has to follow with applyFilter and
    // then setActive, as enabled and reattach do.
    detachFixture(s);
    Collider& c = *w_.slots[s].collider;
    RigidBody* rb = nearestBody(c);
    if (rb) w_.bodySync.ensureBody(*rb);  // may re-attach others, never this one (it has no fixture now)
    ColliderSlot& S = w_.slots[s];
    const Transform& t = c.transform();
    // Without a RigidBody the collider gets a static body to itself, which detachFixture gives up
    // again together with the fixture.
    b2Body* body = rb ? rb->rt_.body : w_.createBox2dBody(b2_staticBody, t.position(), t.rotationDeg());
    const Vec2 scale = rb ? rb->transform().lossyScale() : t.lossyScale();
    bool broken = false;
    const Placement pl = placementOf(c, rb, scale, &broken);
    const Collider::Shape sh = c.shape();

    AnyShape shapes;
    b2Shape* shape = nullptr;
    switch (sh.kind) {
        case Collider::Shape::Kind::Box:
            shape = &shapes.polygon;
            break;
        case Collider::Shape::Kind::Circle:
            shape = &shapes.circle;
            break;
        case Collider::Shape::Kind::Edge:
            shape = &shapes.edge;
            break;
    }
    buildShape(sh, c.offset(), pl.pos, pl.rotDeg, pl.scale, shape);

    S.trigger = c.isTrigger;
    S.edge = sh.kind == Collider::Shape::Kind::Edge;
    S.category = c.categoryBits;
    S.mask = c.maskBits;
    b2FixtureDef def;
    def.shape = shape;
    def.isSensor = S.trigger;
    // A trigger adds no mass to its body, and a static body has no use for any.
    def.density = (S.trigger || !rb) ? 0.0f : rb->density;
    def.friction = rb ? rb->friction : 0.4f;
    def.restitution = rb ? rb->restitution : 0.0f;
    def.filter.categoryBits = S.category;
    def.filter.maskBits = 0;  // set by applyFilter once the slot is live
    def.userData.pointer = s;
    S.fixture = body->CreateFixture(&def);
    noteShape(S);
    // A body has a record only while it is switched on; at -1 there is no fixture list to redo.
    if (rb && rb->rt_.record >= 0) listFixtures(w_.bodies[static_cast<size_t>(rb->rt_.record)]);
    S.body = body;
    S.rb = rb;
    S.parentSeen = c.gameObject().parent();
    S.built = BuiltKey{static_cast<int>(sh.kind), sh.a.x, sh.a.y, sh.b.x, sh.b.y, sh.radius, c.offset(), pl};
    c.rt_.fixture = S.fixture;
    // Box2D works out the body's mass again when a fixture with density is added, so the
    // component's own mass rule has to be applied after it.
    if (rb) BodySync::applyMass(*rb);
}

void ShapeBuilder::reattach(uint32_t s) {
    attach(s);
    applyFilter(s);
    const ColliderSlot& S = w_.slots[s];
    // On a RigidBody that is switched off the collider stays inactive. A static body of its own is
    // switched on by setActive itself.
    setActive(s, S.rb ? S.body->IsEnabled() : true);
}

void ShapeBuilder::detachFixture(uint32_t s) {
    ColliderSlot& S = w_.slots[s];
    if (!S.fixture) return;
    const bool wasActive = S.active;
    if (wasActive) {
        // Keep the pairs (the slot is the same collider): only the lists forget it until it is active again.
        setActive(s, false);
    }
    ColliderSlot& T = w_.slots[s];
    // A RigidBody's body loses just this fixture and has its list and mass redone; a static body
    // made for the collider goes as a whole.
    if (T.rb) {
        T.body->DestroyFixture(T.fixture);
        if (T.rb->rt_.record >= 0) listFixtures(w_.bodies[static_cast<size_t>(T.rb->rt_.record)]);
        BodySync::applyMass(*T.rb);
    } else {
        w_.destroyBox2dBody(T.body);
    }
    T.fixture = nullptr;
    T.body = nullptr;
    T.rb = nullptr;
    T.collider->rt_.fixture = nullptr;
}

// Needs a slot that has a fixture. Box2D is touched only where the collider differs from what was
// last built or set; for a collider that changed parents, all changes wait for the rebuild.
void ShapeBuilder::refreshShape(uint32_t s, Vec2 bodyScale) {
    ColliderSlot& S = w_.slots[s];
    const Collider& c = *S.collider;
    bool broken = false;
    const Placement pl = placementOf(c, S.rb, bodyScale, &broken);
    // The parent test also catches a move between two objects under the same body, which the walk
    // in placementOf does not notice.
    if (broken || c.gameObject().parent() != S.parentSeen) {
        pendingReattach_.push_back(s);  // moved to another parent: attached again before the step
        return;
    }
    const Collider::Shape sh = c.shape();
    const BuiltKey key{static_cast<int>(sh.kind), sh.a.x, sh.a.y, sh.b.x, sh.b.y, sh.radius, c.offset(), pl};
    bool massChanged = false;
    if (!(key == S.built)) {
        // Reshaped in place: the fixture, its pairs and its contacts stay; the broad-phase is told by the
        // transform call.
        buildShape(sh, c.offset(), pl.pos, pl.rotDeg, pl.scale, S.fixture->GetShape());
        noteShape(S);
        S.built = key;
        S.body->SetTransform(S.body->GetPosition(), S.body->GetAngle());
        massChanged = !S.trigger;
    }
    if (c.isTrigger != S.trigger || c.categoryBits != S.category || c.maskBits != S.mask) {
        if (c.isTrigger != S.trigger) {
            massChanged = true;
            // Only active slots are in the count. An inactive one is counted when setActive
            // switches it on, by the S.trigger set below.
            if (S.active) c.isTrigger ? ++w_.activeTriggers : --w_.activeTriggers;
        }
        S.trigger = c.isTrigger;
        S.category = c.categoryBits;
        S.mask = c.maskBits;
        // SetDensity leaves the body's mass as it was, so a changed trigger flag also sets
        // massChanged for the applyMass call at the end.
        S.fixture->SetDensity((S.trigger || !S.rb) ? 0.0f : S.rb->density);
        applyFilter(s);
    }
    if (massChanged && w_.slots[s].rb) BodySync::applyMass(*w_.slots[s].rb);
}

void ShapeBuilder::applyFilter(uint32_t s) {
    ColliderSlot& S = w_.slots[s];
    if (!S.fixture) return;
    if (S.fixture->IsSensor() != S.trigger) S.fixture->SetSensor(S.trigger);
    // Triggers never make Box2D contacts: their overlaps come from the trigger pass. A solid that is not live
    // keeps its fixture (pooled objects never rebuild) but touches nothing.
    b2Filter want;
    want.categoryBits = S.category;
    // Only Box2D gets the empty mask; S.mask keeps the collider's own bits.
    want.maskBits = (S.trigger || !S.live) ? 0 : S.mask;
    want.groupIndex = 0;
    const b2Filter& have = S.fixture->GetFilterData();
    // SetFilterData makes Box2D filter the fixture's contacts again, so it is called only on a
    // real difference.
    if (have.categoryBits != want.categoryBits || have.maskBits != want.maskBits || have.groupIndex != 0)
        S.fixture->SetFilterData(want);
}

void ShapeBuilder::setActive(uint32_t s, bool on) {
    ColliderSlot& S = w_.slots[s];
    // A repeated call must change nothing, or activeTriggers would be counted twice and the slot
    // listed twice in statics.
    if (S.active == on) return;
    S.active = on;
    if (S.trigger) on ? ++w_.activeTriggers : --w_.activeTriggers;
    if (!S.rb && S.body) {
        // A bodiless collider's own static body follows it in and out of the world.
        if (on) {
            // The object may have moved while the collider was out, so its body is placed at the
            // transform before it is switched on, and that pose is noted as the synced one.
            const Transform& t = S.collider->transform();
            S.syncedPos = t.position();
            S.syncedRotDeg = t.rotationDeg();
            S.body->SetTransform(b2Vec2(S.syncedPos.x, S.syncedPos.y), S.syncedRotDeg * kDegToRad);
            w_.setBodyEnabled(S.body, true);
            S.staticIndex = static_cast<int>(w_.statics.size());
            w_.statics.push_back(s);
        } else {
            w_.setBodyEnabled(S.body, false);
            if (S.staticIndex >= 0) {
                // The entry moved into the gap must learn its new index: removing index 1 of 4
                // brings the slot from index 3 to 1.
                swapRemove(w_.statics, S.staticIndex,
                           [this](uint32_t moved, int i) { w_.slots[moved].staticIndex = i; });
                S.staticIndex = -1;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Moving between bodies

void ShapeBuilder::reattachPending() {
    if (pendingReattach_.empty()) return;
    // The loop runs over a list of its own, so a slot queued meanwhile goes into the emptied one
    // and waits for the next call.
    reattachNow_.swap(pendingReattach_);
    pendingReattach_.clear();
    for (uint32_t s : reattachNow_) {
        // The slot may have been freed or switched off since it was queued. One that is switched
        // off is checked against its parent and body again in enabled.
        if (!w_.slots[s].collider || !w_.slots[s].live) continue;
        reattach(s);
    }
    reattachNow_.clear();
}

void ShapeBuilder::reattachSubtree(RigidBody& rb) {
    // Colliders below that were live before this body existed (static, or on a body further up) now belong to
    // it.
    scratchColliders_.clear();
    rb.gameObject().getComponentsInChildren(scratchColliders_, false);
    subtreeSlots_.clear();
    for (Collider* c : scratchColliders_) {
        const uint32_t s = c->rt_.slot;
        if (!s || c->rt_.world != &w_) continue;
        const ColliderSlot& S = w_.slots[s];
        if (!S.fixture || !S.live || S.rb == &rb) continue;
        // A collider with another body between itself and rb belongs to that nearer one and is
        // left there.
        if (nearestBody(*c) == &rb) subtreeSlots_.push_back(s);
    }
    for (uint32_t s : subtreeSlots_) reattach(s);  // each now on `rb`, whose body exists
    subtreeSlots_.clear();
}

// ---------------------------------------------------------------------------------------------------------------
// Colliders coming and going

void ShapeBuilder::enabled(Collider& c) {
    if (!c.rt_.slot) {
        uint32_t s;
        if (!w_.freeSlots.empty()) {
            s = w_.freeSlots.back();
            w_.freeSlots.pop_back();
        } else {
            // Slot 0 stands for no slot, so the list must already hold an entry at index 0 when
            // the first collider arrives.
            s = static_cast<uint32_t>(w_.slots.size());
            w_.slots.emplace_back();
        }
        // The serial outlives the reset of the slot and grows each time the slot is handed out,
        // which tells two uses of the same number apart.
        const uint32_t serial = w_.slots[s].serial + 1;
        w_.slots[s] = ColliderSlot{};
        w_.slots[s].serial = serial;
        w_.slots[s].collider = &c;
        w_.slots[s].object = &c.gameObject();
        c.rt_.world = &w_;
        c.rt_.slot = s;
    }
    const uint32_t s = c.rt_.slot;
    w_.slots[s].live = true;
    w_.slots[s].enableSerial = ++w_.enableCounter;
    // A collider that comes back under the same parent and body keeps its fixture. Changes made to
    // its shape, filter or trigger flag while it was off are picked up by refreshShape.
    if (!w_.slots[s].fixture || w_.slots[s].rb != nearestBody(c) ||
        w_.slots[s].parentSeen != c.gameObject().parent()) {
        attach(s);
    } else {
        refreshShape(s, bodyScaleOf(s));
    }
    applyFilter(s);
    const ColliderSlot& S = w_.slots[s];
    setActive(s, S.rb ? S.body->IsEnabled() : true);
}

void ShapeBuilder::disabled(Collider& c) {
    const uint32_t s = c.rt_.slot;
    if (!s) return;
    // Cleared before applyFilter, which reads it to close the mask.
    w_.slots[s].live = false;
    const size_t mark = w_.delivery.leavesMark();
    if (w_.slots[s].active) {
        setActive(s, false);
        w_.delivery.endPairsOf(s);
    }
    applyFilter(s);
    // Comes last because game code may run in it: by now the slot is inactive and its mask closed,
    // so a handler finds this collider out of the world.
    w_.delivery.deliverLeavesFrom(mark);
}

void ShapeBuilder::destroyed(Collider& c) {
    const uint32_t s = c.rt_.slot;
    if (!s) return;
    if (w_.slots[s].live) disabled(c);
    // Has to run before the slot's collider pointer is cleared, since it writes through that
    // pointer.
    detachFixture(s);
    w_.slots[s].collider = nullptr;
    w_.slots[s].live = false;
    w_.freeSlots.push_back(s);
    c.rt_.reset();
}

void ShapeBuilder::offsetChanged(Collider& c) {
    const uint32_t s = c.rt_.slot;
    // A collider that is switched off just keeps the new offset, which is built in when it is
    // enabled again.
    if (s && w_.slots[s].fixture && w_.slots[s].live) refreshShape(s, bodyScaleOf(s));
}

}  // namespace qm::physics_detail

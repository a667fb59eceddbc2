#include "platform/physics/physics_world.h"

#include <box2d/b2_time_of_impact.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"

namespace qm {
namespace {

PhysicsWorld* g_current = nullptr;

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
// Smallest half size of a shape: Box2D needs some area to compute with.
constexpr float kMinExtent = 0.001f;
// Two shapes that move less than this against each other in a step cannot have crossed unseen: polygons and
// lines carry a skin of b2_polygonRadius each, so the end-of-step test already sees anything thinner.
constexpr float kSweepMinDisplacement = 2.0f * b2_polygonRadius;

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

Vec2 rotate(Vec2 v, float deg) {
    if (deg == 0.0f) return v;
    const float r = deg * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

uint64_t pairKey(uint32_t a, uint32_t b) {
    const uint32_t lo = a < b ? a : b;
    const uint32_t hi = a < b ? b : a;
    return (uint64_t{lo} << 32) | hi;
}
uint32_t keyLo(uint64_t k) {
    return static_cast<uint32_t>(k >> 32);
}
uint32_t keyHi(uint64_t k) {
    return static_cast<uint32_t>(k & 0xFFFFFFFFu);
}

uint32_t slotOf(b2Fixture* f) {
    return static_cast<uint32_t>(f->GetUserData().pointer);
}

bool contains(const std::vector<uint64_t>& sorted, uint64_t key) {
    return std::binary_search(sorted.begin(), sorted.end(), key);
}
bool eraseSorted(std::vector<uint64_t>& sorted, uint64_t key) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), key);
    if (it == sorted.end() || *it != key) return false;
    sorted.erase(it);
    return true;
}

// Swap-removes entry `index` of `list`, telling the moved entry its new place.
template <class T, class Fix>
void swapRemove(std::vector<T>& list, int index, Fix fixMoved) {
    const size_t i = static_cast<size_t>(index);
    if (i + 1 != list.size()) {
        list[i] = list.back();
        fixMoved(list[i], index);
    }
    list.pop_back();
}

b2Sweep sweepOf(const b2Transform& from, const b2Transform& to) {
    b2Sweep s;
    s.localCenter.SetZero();
    s.c0 = from.p;
    s.c = to.p;
    s.a0 = from.q.GetAngle();
    s.a = to.q.GetAngle();
    s.alpha0 = 0.0f;
    return s;
}

bool hasBodyAbove(const GameObject& o) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (p->getComponent<RigidBody>()) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Broad-phase callbacks

// Finds the topmost collider under a point.
class PhysicsWorld::PointQuery final : public b2QueryCallback {
  public:
    PointQuery(PhysicsWorld& w, b2Vec2 p) : w_(w), p_(p) {}

    bool ReportFixture(b2Fixture* f) override {
        const uint32_t cs = slotOf(f);
        const ColliderSlot& C = w_.slots_[cs];
        if (!C.active || C.collider->gameObject().isPendingDestroy()) return true;
        if (!f->TestPoint(p_)) return true;
        Rank r = rankOf(C);
        if (!best_ || better(r, bestRank_)) {
            best_ = C.collider;
            bestRank_ = r;
        }
        return true;
    }

    Collider* best() const { return best_; }

  private:
    struct Rank {
        bool solid;
        bool hasSprite;
        int layer, order;
        uint64_t serial;
    };
    static Rank rankOf(const ColliderSlot& C) {
        Rank r{!C.trigger, false, 0, 0, C.enableSerial};
        for (const GameObject* o = &C.collider->gameObject(); o; o = o->parent()) {
            const SpriteRenderer* sr = o->getComponent<SpriteRenderer>();
            if (sr && sr->isActiveAndEnabled()) {
                r.hasSprite = true;
                r.layer = sr->sortingLayer;
                r.order = sr->sortingOrder;
                break;
            }
        }
        return r;
    }
    static bool better(const Rank& a, const Rank& b) {
        if (a.solid != b.solid) return a.solid;
        if (a.hasSprite != b.hasSprite) return a.hasSprite;
        if (a.layer != b.layer) return a.layer > b.layer;
        if (a.order != b.order) return a.order > b.order;
        return a.serial > b.serial;
    }

    PhysicsWorld& w_;
    b2Vec2 p_;
    Collider* best_ = nullptr;
    Rank bestRank_{};
};

// ---------------------------------------------------------------------------------------------------------------
// Life of the world

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), world_(std::make_unique<b2World>(b2Vec2(gravity.x, gravity.y))) {
    bodies_.reserve(256);
    owners_.reserve(256);
    slots_.reserve(512);
    items_.reserve(256);
    order_.reserve(256);
    sweep_.reserve(256);
    statics_.reserve(32);
    pairs_.reserve(512);
    nextPairs_.reserve(512);
    scratchPairs_.reserve(512);
    crossings_.reserve(64);
    pendingEnters_.reserve(64);
    events_.reserve(512);
    stays_.reserve(512);
    exitStack_.reserve(64);
    pendingReattach_.reserve(16);
    reattachNow_.reserve(16);
    subtreeSlots_.reserve(16);
    detached_.reserve(16);
    scratchColliders_.reserve(16);
    g_current = this;
    engine_.addSystem(this);
    engine_.addHitTester(this);
    adoptLiveComponents();
}

PhysicsWorld::~PhysicsWorld() {
    // Components outlive the world only when their engine does: they forget it and make nothing more.
    for (ColliderSlot& s : slots_)
        if (s.collider) s.collider->rt_.reset();
    for (RigidBody* rb : owners_) rb->rt_.reset();
    world_.reset();
    engine_.removeSystem(this);
    engine_.removeHitTester(this);
    if (g_current == this) g_current = nullptr;
}

PhysicsWorld* PhysicsWorld::current() {
    return g_current;
}

void PhysicsWorld::adoptLiveComponents() {
    std::vector<RigidBody*> rbs;
    std::vector<Collider*> cols;
    engine_.forEachLiveObject([&](GameObject& o) {
        for (const auto& c : o.components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* rb = dynamic_cast<RigidBody*>(c.get()))
                rbs.push_back(rb);
            else if (auto* col = dynamic_cast<Collider*>(c.get()))
                cols.push_back(col);
        }
    });
    for (RigidBody* rb : rbs)
        if (!rb->rt_.world) bodyEnabled(*rb);
    for (Collider* c : cols)
        if (!c->rt_.world) colliderEnabled(*c);
}

void PhysicsWorld::sceneUnloading(Engine&) {
    unloading_ = true;
    renewWorld_ = true;
}

void PhysicsWorld::sceneLoaded(Engine&) {
    unloading_ = false;
    renewWorld_ = false;
}

b2Body* PhysicsWorld::createBox2dBody(int type, Vec2 pos, float rotDeg) {
    if (renewWorld_ && world_->GetBodyCount() == 0) {
        // A new level starts from an empty world, so the same scene always lays its bodies out the same way.
        world_ = std::make_unique<b2World>(b2Vec2(gravity.x, gravity.y));
        renewWorld_ = false;
    }
    b2BodyDef def;
    def.type = static_cast<b2BodyType>(type);
    def.position.Set(pos.x, pos.y);
    def.angle = rotDeg * kDegToRad;
    def.enabled = false;
    return world_->CreateBody(&def);
}

PhysicsWorld* PhysicsWorld::worldFor(PhysicsWorld* known, const char* what, const GameObject& o) {
    if (known) return known;
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w) {
        static bool told = false;
        if (!told) {
            told = true;
            debuglog::write(std::string("physics: no world for the ") + what + " of '" + o.name +
                            "'; it stays out of the simulation");
        }
    }
    return w;
}

// ---------------------------------------------------------------------------------------------------------------
// Bodies

bool PhysicsWorld::ensureBody(RigidBody& rb) {
    if (rb.rt_.body) return false;
    const Transform& t = rb.transform();
    b2Body* body = createBox2dBody(toBox2d(rb.type_), t.position(), t.rotationDeg());
    body->SetFixedRotation(rb.fixedRotation);
    body->SetLinearDamping(rb.linearDamping);
    body->SetAngularDamping(rb.angularDamping);
    body->SetGravityScale(rb.gravityScale_);
    body->SetBullet(rb.continuous);
    body->SetSleepingAllowed(rb.allowSleep);
    body->SetLinearVelocity(b2Vec2(rb.velocity_.x, rb.velocity_.y));
    body->SetAngularVelocity(rb.angularVelocityDeg_ * kDegToRad);
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.rt_.world = this;
    rb.rt_.body = body;
    rb.rt_.owner = static_cast<int>(owners_.size());
    owners_.push_back(&rb);
    applyMass(rb);
    reattachSubtree(rb);
    return true;
}

void PhysicsWorld::reattachSubtree(RigidBody& rb) {
    // Colliders below that were live before this body existed (static, or on a body further up) now belong to
    // it.
    scratchColliders_.clear();
    rb.gameObject().getComponentsInChildren(scratchColliders_, false);
    subtreeSlots_.clear();
    for (Collider* c : scratchColliders_) {
        const uint32_t s = c->rt_.slot;
        if (!s || c->rt_.world != this) continue;
        const ColliderSlot& S = slots_[s];
        if (!S.fixture || !S.live || S.rb == &rb) continue;
        if (nearestBody(*c) == &rb) subtreeSlots_.push_back(s);
    }
    for (uint32_t s : subtreeSlots_) {
        attach(s);
        applyFilter(s);
        setActive(s, slots_[s].body->IsEnabled());
    }
    subtreeSlots_.clear();
}

void PhysicsWorld::bodyEnabled(RigidBody& rb) {
    ensureBody(rb);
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
    r.writtenX = body->GetPosition().x;
    r.writtenY = body->GetPosition().y;
    r.writtenAngle = body->GetAngle();
    r.shapeScale = t.lossyScale();
    r.startX = r.writtenX;
    r.startY = r.writtenY;
    r.startAngle = r.writtenAngle;
    rb.rt_.record = static_cast<int>(bodies_.size());
    bodies_.push_back(r);

    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        if (slots_[slotOf(f)].live) refreshShape(slotOf(f), r.shapeScale);
    body->SetEnabled(true);
    body->SetAwake(true);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        if (slots_[slotOf(f)].live) setActive(slotOf(f), true);
}

void PhysicsWorld::bodyDisabled(RigidBody& rb) {
    if (!rb.rt_.body || rb.rt_.record < 0) return;
    b2Body* body = rb.rt_.body;
    body->SetEnabled(false);
    removeRecord(rb.rt_.record);
    const size_t from = exitStack_.size();
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        const uint32_t s = slotOf(f);
        if (!slots_[s].active) continue;
        setActive(s, false);
        collectEndedPairs(s);
    }
    deliverStackFrom(from);
}

void PhysicsWorld::bodyDestroyed(RigidBody& rb) {
    if (!rb.rt_.body) return;
    bodyDisabled(rb);
    b2Body* body = rb.rt_.body;
    if (!body) return;  // a leave handler removed it already
    // Colliders that stay live (only the body was removed) move to the next body up, or become static.
    detached_.clear();
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        const uint32_t s = slotOf(f);
        ColliderSlot& S = slots_[s];
        setActive(s, false);
        S.fixture = nullptr;
        S.body = nullptr;
        S.rb = nullptr;
        if (S.collider) S.collider->rt_.fixture = nullptr;
        if (S.live) detached_.push_back(s);
    }
    world_->DestroyBody(body);
    swapRemove(owners_, rb.rt_.owner, [](RigidBody* moved, int i) { moved->rt_.owner = i; });
    rb.rt_.reset();
    rb.rt_.dead = true;
    for (uint32_t s : detached_) {
        if (!slots_[s].collider || !slots_[s].live || slots_[s].fixture) continue;
        attach(s);
        applyFilter(s);
        setActive(s, slots_[s].rb ? slots_[s].body->IsEnabled() : true);
    }
    detached_.clear();
}

void PhysicsWorld::removeRecord(int index) {
    bodies_[static_cast<size_t>(index)].rb->rt_.record = -1;
    swapRemove(bodies_, index, [](BodyRecord& moved, int i) { moved.rb->rt_.record = i; });
}

void PhysicsWorld::bodyTypeChanged(RigidBody& rb) {
    if (!rb.rt_.body) return;
    rb.rt_.body->SetType(toBox2d(rb.type_));
    applyMass(rb);
}

void PhysicsWorld::applyMass(RigidBody& rb) {
    b2Body* body = rb.rt_.body;
    if (!body || body->GetType() != b2_dynamicBody) return;
    if (rb.useAutoMass) {
        body->ResetMassData();
        if (body->GetMass() > 0.0f) return;
    }
    // The set mass, spread like the solid shapes (or around the body's origin when it has none).
    b2MassData total{0.0f, b2Vec2(0.0f, 0.0f), 0.0f};
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor()) continue;
        b2MassData md;
        f->GetShape()->ComputeMass(&md, 1.0f);
        total.mass += md.mass;
        total.center += md.mass * md.center;
        total.I += md.I;
    }
    b2MassData out;
    out.mass = std::max(rb.mass, 1e-4f);
    if (total.mass > 0.0f) {
        out.center = (1.0f / total.mass) * total.center;
        out.I = total.I * out.mass / total.mass;
    } else {
        out.center.SetZero();
        out.I = out.mass * 0.1f;
    }
    body->SetMassData(&out);
}

// ---------------------------------------------------------------------------------------------------------------
// Colliders

RigidBody* PhysicsWorld::nearestBody(const Collider& c) const {
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && !rb->rt_.dead) return rb;
    return nullptr;
}

Vec2 PhysicsWorld::bodyScaleOf(uint32_t s) const {
    const ColliderSlot& S = slots_[s];
    return S.rb ? S.rb->transform().lossyScale() : S.collider->transform().lossyScale();
}

PhysicsWorld::Placement PhysicsWorld::placementOf(const Collider& c, const RigidBody* rb, Vec2 bodyScale,
                                                  bool* chainBroken) const {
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
        if (!o) {
            *chainBroken = true;
            return pl;
        }
        const Transform& t = o->transform();
        pos = t.localPosition + rotate(Vec2::scaled(pos, t.localScale), t.localRotationDeg);
        rot += t.localRotationDeg;
        k = Vec2::scaled(k, t.localScale);
    }
    pl.pos = Vec2::scaled(pos, bodyScale);
    pl.rotDeg = rot;
    pl.scale = Vec2::scaled(k, bodyScale);
    return pl;
}

namespace {

struct AnyShape {
    b2PolygonShape polygon;
    b2CircleShape circle;
    b2EdgeShape edge;
};

// Writes the collider's shape, placed in its body's frame, into `target` (whose type matches the kind).
void buildShape(const Collider::Shape& sh, Vec2 offset, Vec2 plPos, float plRotDeg, Vec2 plScale,
                b2Shape* target) {
    auto place = [&](Vec2 local) { return plPos + rotate(Vec2::scaled(local, plScale), plRotDeg); };
    switch (sh.kind) {
        case Collider::Shape::Kind::Box: {
            const Vec2 c = place(offset);
            const float hx = std::max(std::fabs(sh.a.x * plScale.x) * 0.5f, kMinExtent);
            const float hy = std::max(std::fabs(sh.a.y * plScale.y) * 0.5f, kMinExtent);
            static_cast<b2PolygonShape*>(target)->SetAsBox(hx, hy, b2Vec2(c.x, c.y), plRotDeg * kDegToRad);
            break;
        }
        case Collider::Shape::Kind::Circle: {
            const Vec2 c = place(offset);
            auto* circle = static_cast<b2CircleShape*>(target);
            circle->m_p.Set(c.x, c.y);
            circle->m_radius =
                std::max(sh.radius * std::max(std::fabs(plScale.x), std::fabs(plScale.y)), kMinExtent);
            break;
        }
        case Collider::Shape::Kind::Edge: {
            const Vec2 a = place(offset + sh.a);
            const Vec2 b = place(offset + sh.b);
            static_cast<b2EdgeShape*>(target)->SetTwoSided(b2Vec2(a.x, a.y), b2Vec2(b.x, b.y));
            break;
        }
    }
}

}  // namespace

void PhysicsWorld::attach(uint32_t s) {
    detachFixture(s);
    Collider& c = *slots_[s].collider;
    RigidBody* rb = nearestBody(c);
    if (rb) ensureBody(*rb);  // may re-attach others, never this one (it has no fixture now)
    ColliderSlot& S = slots_[s];
    const Transform& t = c.transform();
    b2Body* body = rb ? rb->rt_.body : createBox2dBody(b2_staticBody, t.position(), t.rotationDeg());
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
    def.density = (S.trigger || !rb) ? 0.0f : rb->density;
    def.friction = rb ? rb->friction : 0.4f;
    def.restitution = rb ? rb->restitution : 0.0f;
    def.filter.categoryBits = S.category;
    def.filter.maskBits = 0;  // set by applyFilter once the slot is live
    def.userData.pointer = s;
    S.fixture = body->CreateFixture(&def);
    S.body = body;
    S.rb = rb;
    S.parentSeen = c.gameObject().parent();
    S.built = BuiltKey{static_cast<int>(sh.kind), sh.a.x, sh.a.y, sh.b.x, sh.b.y, sh.radius, c.offset(), pl};
    c.rt_.fixture = S.fixture;
    if (rb) applyMass(*rb);
}

void PhysicsWorld::detachFixture(uint32_t s) {
    ColliderSlot& S = slots_[s];
    if (!S.fixture) return;
    const bool wasActive = S.active;
    if (wasActive) {
        // Keep the pairs (the slot is the same collider): only the lists forget it until it is active again.
        setActive(s, false);
    }
    ColliderSlot& T = slots_[s];
    if (T.rb) {
        T.body->DestroyFixture(T.fixture);
        applyMass(*T.rb);
    } else {
        world_->DestroyBody(T.body);
    }
    T.fixture = nullptr;
    T.body = nullptr;
    T.rb = nullptr;
    T.collider->rt_.fixture = nullptr;
}

void PhysicsWorld::colliderEnabled(Collider& c) {
    if (!c.rt_.slot) {
        uint32_t s;
        if (!freeSlots_.empty()) {
            s = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            s = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        const uint32_t serial = slots_[s].serial + 1;
        slots_[s] = ColliderSlot{};
        slots_[s].serial = serial;
        slots_[s].collider = &c;
        c.rt_.world = this;
        c.rt_.slot = s;
    }
    const uint32_t s = c.rt_.slot;
    slots_[s].live = true;
    slots_[s].enableSerial = ++enableCounter_;
    if (!slots_[s].fixture || slots_[s].rb != nearestBody(c) ||
        slots_[s].parentSeen != c.gameObject().parent()) {
        attach(s);
    } else {
        refreshShape(s, bodyScaleOf(s));
    }
    applyFilter(s);
    const ColliderSlot& S = slots_[s];
    setActive(s, S.rb ? S.body->IsEnabled() : true);
}

void PhysicsWorld::colliderDisabled(Collider& c) {
    const uint32_t s = c.rt_.slot;
    if (!s) return;
    slots_[s].live = false;
    const size_t from = exitStack_.size();
    if (slots_[s].active) {
        setActive(s, false);
        collectEndedPairs(s);
    }
    applyFilter(s);
    deliverStackFrom(from);
}

void PhysicsWorld::colliderDestroyed(Collider& c) {
    const uint32_t s = c.rt_.slot;
    if (!s) return;
    if (slots_[s].live) colliderDisabled(c);
    detachFixture(s);
    slots_[s].collider = nullptr;
    slots_[s].live = false;
    freeSlots_.push_back(s);
    c.rt_.reset();
}

void PhysicsWorld::colliderOffsetChanged(Collider& c) {
    const uint32_t s = c.rt_.slot;
    if (s && slots_[s].fixture && slots_[s].live) refreshShape(s, bodyScaleOf(s));
}

void PhysicsWorld::refreshShape(uint32_t s, Vec2 bodyScale) {
    ColliderSlot& S = slots_[s];
    const Collider& c = *S.collider;
    bool broken = false;
    const Placement pl = placementOf(c, S.rb, bodyScale, &broken);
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
        S.built = key;
        S.body->SetTransform(S.body->GetPosition(), S.body->GetAngle());
        massChanged = !S.trigger;
    }
    if (c.isTrigger != S.trigger || c.categoryBits != S.category || c.maskBits != S.mask) {
        if (c.isTrigger != S.trigger) {
            massChanged = true;
            if (S.active) c.isTrigger ? ++activeTriggers_ : --activeTriggers_;
        }
        S.trigger = c.isTrigger;
        S.category = c.categoryBits;
        S.mask = c.maskBits;
        S.fixture->SetDensity((S.trigger || !S.rb) ? 0.0f : S.rb->density);
        applyFilter(s);
    }
    if (massChanged && slots_[s].rb) applyMass(*slots_[s].rb);
}

void PhysicsWorld::applyFilter(uint32_t s) {
    ColliderSlot& S = slots_[s];
    if (!S.fixture) return;
    if (S.fixture->IsSensor() != S.trigger) S.fixture->SetSensor(S.trigger);
    // Triggers never make Box2D contacts: their overlaps come from the trigger pass. A solid that is not live
    // keeps its fixture (pooled objects never rebuild) but touches nothing.
    b2Filter want;
    want.categoryBits = S.category;
    want.maskBits = (S.trigger || !S.live) ? 0 : S.mask;
    want.groupIndex = 0;
    const b2Filter& have = S.fixture->GetFilterData();
    if (have.categoryBits != want.categoryBits || have.maskBits != want.maskBits || have.groupIndex != 0)
        S.fixture->SetFilterData(want);
}

void PhysicsWorld::setActive(uint32_t s, bool on) {
    ColliderSlot& S = slots_[s];
    if (S.active == on) return;
    S.active = on;
    if (S.trigger) on ? ++activeTriggers_ : --activeTriggers_;
    if (!S.rb && S.body) {
        // A bodiless collider's own static body follows it in and out of the world.
        if (on) {
            const Transform& t = S.collider->transform();
            S.syncedPos = t.position();
            S.syncedRotDeg = t.rotationDeg();
            S.body->SetTransform(b2Vec2(S.syncedPos.x, S.syncedPos.y), S.syncedRotDeg * kDegToRad);
            S.body->SetEnabled(true);
            S.staticIndex = static_cast<int>(statics_.size());
            statics_.push_back(s);
        } else {
            S.body->SetEnabled(false);
            if (S.staticIndex >= 0) {
                swapRemove(statics_, S.staticIndex,
                           [this](uint32_t moved, int i) { slots_[moved].staticIndex = i; });
                S.staticIndex = -1;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Leaving at once

void PhysicsWorld::collectEndedPairs(uint32_t s) {
    size_t w = 0;
    for (size_t r = 0; r < pairs_.size(); ++r) {
        const uint64_t key = pairs_[r];
        if (keyLo(key) != s && keyHi(key) != s) {
            pairs_[w++] = key;
            continue;
        }
        // A pair whose enter is still waiting in this step's queue was never seen: it ends silently.
        if (eraseSorted(pendingEnters_, key)) continue;
        exitStack_.push_back(Event{key, slots_[keyLo(key)].serial, slots_[keyHi(key)].serial, Kind::Leave});
    }
    pairs_.resize(w);
}

void PhysicsWorld::deliverStackFrom(size_t from) {
    if (unloading_) {
        exitStack_.resize(from);
        return;
    }
    // Handlers may deactivate more colliders: their leaves go on top of the stack and are delivered by the
    // nested call before it returns, so the index stays valid.
    for (size_t i = from; i < exitStack_.size(); ++i) {
        const Event e = exitStack_[i];
        deliver(e);
    }
    exitStack_.resize(from);
}

// ---------------------------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::fixedStep(Engine&, float dt) {
    using Clock = std::chrono::steady_clock;
    auto us = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::micro>(b - a).count();
    };
    const auto t0 = Clock::now();
    syncBeforeStep();
    for (BodyRecord& r : bodies_) {
        const b2Transform& xf = r.body->GetTransform();
        r.startX = xf.p.x;
        r.startY = xf.p.y;
        r.startAngle = r.body->GetAngle();
    }
    world_->SetGravity(b2Vec2(gravity.x, gravity.y));
    const auto t1 = Clock::now();
    world_->Step(dt, velocityIterations, positionIterations);
    const auto t2 = Clock::now();

    // Outer bodies first, so a body nested under another keeps the place its own motion gave it.
    bool anyNested = false;
    for (BodyRecord& r : bodies_) {
        if (r.nested) {
            anyNested = true;
            continue;
        }
        writeBack(r);
    }
    if (anyNested)
        for (BodyRecord& r : bodies_)
            if (r.nested) writeBack(r);
    const auto t3 = Clock::now();
    triggerPass();
    const auto t4 = Clock::now();
    const size_t queued = events_.size();
    deliverEvents();
    const auto t5 = Clock::now();
    profile_ = {us(t0, t1),       us(t1, t2),         us(t2, t3),  us(t3, t4), us(t4, t5),
                counts_.boxPairs, counts_.shapeTests, sweepTests_, queued};
}

void PhysicsWorld::syncBeforeStep() {
    for (BodyRecord& r : bodies_) {
        const GameObject& o = r.rb->gameObject();
        const Transform& t = o.transform();
        if (o.parent() != r.parentSeen) {
            r.parentSeen = o.parent();
            r.nested = hasBodyAbove(o);
        }
        const Vec2 p = t.position();
        const float rot = t.rotationDeg();
        if (p != r.syncedPos || rot != r.syncedRotDeg) {
            // Moved by game code since the last step: the body jumps there.
            r.body->SetTransform(b2Vec2(p.x, p.y), rot * kDegToRad);
            if (r.body->GetType() == b2_dynamicBody) r.body->SetAwake(true);
            r.syncedPos = p;
            r.syncedRotDeg = rot;
            r.writtenX = r.body->GetPosition().x;
            r.writtenY = r.body->GetPosition().y;
            r.writtenAngle = r.body->GetAngle();
        }
        r.shapeScale = t.lossyScale();
        for (b2Fixture* f = r.body->GetFixtureList(); f; f = f->GetNext()) {
            const uint32_t s = slotOf(f);
            if (slots_[s].live) refreshShape(s, r.shapeScale);
        }
    }
    for (size_t i = 0; i < statics_.size(); ++i) {
        const uint32_t s = statics_[i];
        ColliderSlot& S = slots_[s];
        const Transform& t = S.collider->transform();
        const Vec2 p = t.position();
        const float rot = t.rotationDeg();
        if (p != S.syncedPos || rot != S.syncedRotDeg) {
            S.body->SetTransform(b2Vec2(p.x, p.y), rot * kDegToRad);
            S.syncedPos = p;
            S.syncedRotDeg = rot;
        }
        refreshShape(s, t.lossyScale());
    }
    reattachPending();
}

void PhysicsWorld::reattachPending() {
    if (pendingReattach_.empty()) return;
    reattachNow_.swap(pendingReattach_);
    pendingReattach_.clear();
    for (uint32_t s : reattachNow_) {
        if (!slots_[s].collider || !slots_[s].live) continue;
        attach(s);
        applyFilter(s);
        setActive(s, slots_[s].rb ? slots_[s].body->IsEnabled() : true);
    }
    reattachNow_.clear();
}

void PhysicsWorld::writeBack(BodyRecord& r) {
    b2Body* body = r.body;
    if (body->GetType() == b2_staticBody) return;
    const b2Vec2 bp = body->GetPosition();
    const float angle = body->GetAngle();
    if (bp.x == r.writtenX && bp.y == r.writtenY && angle == r.writtenAngle) return;
    Transform& t = r.rb->transform();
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

bool PhysicsWorld::startTransform(const ColliderSlot& S, b2Transform* out) const {
    if (S.rb && S.rb->rt_.record >= 0) {
        const BodyRecord& r = bodies_[static_cast<size_t>(S.rb->rt_.record)];
        out->p.Set(r.startX, r.startY);
        out->q.Set(r.startAngle);
        const b2Transform& now = S.body->GetTransform();
        return now.p.x != r.startX || now.p.y != r.startY || S.body->GetAngle() != r.startAngle;
    }
    *out = S.body->GetTransform();
    return false;
}

namespace {
constexpr uint8_t kItemTrigger = 1, kItemEdge = 2, kItemStatic = 4, kItemTurned = 8, kItemAxisBox = 16,
                  kItemLeaving = 32;  // its object waits for removal: counts as gone
}  // namespace

void PhysicsWorld::triggerPass() {
    nextPairs_.clear();
    crossings_.clear();
    sweepTests_ = 0;
    counts_ = {};
    items_.clear();
    order_.clear();
    if (activeTriggers_ > 0) {
        // Every active shape's box, swept over the step: per body (its motion worked out once), then the
        // bodiless.
        for (const BodyRecord& r : bodies_) {
            const b2Transform& xf = r.body->GetTransform();
            const float dx = xf.p.x - r.startX, dy = xf.p.y - r.startY;
            const bool turned = r.body->GetAngle() != r.startAngle;
            const bool isStatic = r.body->GetType() == b2_staticBody;
            const bool upright = xf.q.s == 0.0f && xf.q.c == 1.0f;
            b2Transform xf0;
            if (turned) {
                xf0.p.Set(r.startX, r.startY);
                xf0.q.Set(r.startAngle);
            }
            for (b2Fixture* f = r.body->GetFixtureList(); f; f = f->GetNext()) {
                const uint32_t s = slotOf(f);
                if (slots_[s].active) addItem(s, xf, turned ? &xf0 : nullptr, dx, dy, isStatic, upright);
            }
        }
        for (uint32_t s : statics_) {
            const b2Transform& xf = slots_[s].body->GetTransform();
            addItem(s, xf, nullptr, 0.0f, 0.0f, true, xf.q.s == 0.0f && xf.q.c == 1.0f);
        }

        // Sort and sweep along y: each pair of boxes that meet is looked at once. The sweep runs over a
        // compact copy in sorted order, so its inner loop reads memory front to back.
        std::sort(order_.begin(), order_.end());
        sweep_.clear();
        for (const auto& o : order_) {
            const SweepItem& it = items_[o.second];
            sweep_.push_back(SweepKey{it.minY, it.maxY, it.minX, it.maxX, it.body, o.second, it.category,
                                      it.mask, it.flags});
        }
        const size_t n = sweep_.size();
        const SweepKey* keys = sweep_.data();
        for (size_t i = 0; i < n; ++i) {
            const SweepKey& a = keys[i];
            for (size_t j = i + 1; j < n && keys[j].minY <= a.maxY; ++j) {
                const SweepKey& b = keys[j];
                if (a.maxX < b.minX || b.maxX < a.minX) continue;
                ++counts_.boxPairs;
                const uint8_t both = a.flags & b.flags;
                if (!((a.flags | b.flags) & kItemTrigger) || a.body == b.body ||
                    (both & (kItemStatic | kItemEdge)))
                    continue;
                if (!(a.mask & b.category) || !(b.mask & a.category) || ((a.flags | b.flags) & kItemLeaving))
                    continue;
                testPair(items_[a.item], items_[b.item]);
            }
        }
    }
    std::sort(nextPairs_.begin(), nextPairs_.end());
    if (!crossings_.empty()) std::sort(crossings_.begin(), crossings_.end());

    // The differences with the last step, in delivery order: leaves, enters, stays, then the leaves of
    // crossings.
    events_.clear();
    stays_.clear();
    pendingEnters_.clear();
    auto make = [this](uint64_t key, Kind kind) {
        return Event{key, slots_[keyLo(key)].serial, slots_[keyHi(key)].serial, kind};
    };
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < nextPairs_.size()) {
        if (j == nextPairs_.size() || (i < pairs_.size() && pairs_[i] < nextPairs_[j])) {
            events_.push_back(make(pairs_[i++], Kind::Leave));
        } else if (i == pairs_.size() || nextPairs_[j] < pairs_[i]) {
            pendingEnters_.push_back(nextPairs_[j]);
            events_.push_back(make(nextPairs_[j++], Kind::Enter));
        } else {
            stays_.push_back(make(nextPairs_[j++], Kind::Stay));
            ++i;
        }
    }
    for (uint64_t k : crossings_) events_.push_back(make(k, Kind::Enter));
    events_.insert(events_.end(), stays_.begin(), stays_.end());
    for (uint64_t k : crossings_) events_.push_back(make(k, Kind::CrossLeave));

    // The pairs that now count as overlapping: those seen at the end of the step, and, until their leave is
    // delivered, the crossings.
    if (crossings_.empty()) {
        pairs_.swap(nextPairs_);
    } else {
        scratchPairs_.clear();
        std::merge(nextPairs_.begin(), nextPairs_.end(), crossings_.begin(), crossings_.end(),
                   std::back_inserter(scratchPairs_));
        pairs_.swap(scratchPairs_);
        scratchPairs_.clear();
        size_t w = pendingEnters_.size();
        pendingEnters_.insert(pendingEnters_.end(), crossings_.begin(), crossings_.end());
        std::inplace_merge(pendingEnters_.begin(), pendingEnters_.begin() + static_cast<long>(w),
                           pendingEnters_.end());
    }
}

void PhysicsWorld::addItem(uint32_t s, const b2Transform& xf, const b2Transform* turnedFrom, float dx,
                           float dy, bool isStatic, bool upright) {
    const ColliderSlot& S = slots_[s];
    const b2Shape* shape = S.fixture->GetShape();
    b2AABB end;
    shape->ComputeAABB(&end, xf, 0);
    b2AABB box = end;
    if (turnedFrom) {
        b2AABB box0;
        shape->ComputeAABB(&box0, *turnedFrom, 0);
        box.Combine(box0);
    } else if (dx != 0.0f || dy != 0.0f) {
        // Moved without turning: the box at the start is the end box shifted back.
        box.lowerBound.x = std::min(end.lowerBound.x, end.lowerBound.x - dx);
        box.lowerBound.y = std::min(end.lowerBound.y, end.lowerBound.y - dy);
        box.upperBound.x = std::max(end.upperBound.x, end.upperBound.x - dx);
        box.upperBound.y = std::max(end.upperBound.y, end.upperBound.y - dy);
    }
    uint8_t flags = 0;
    if (S.trigger) flags |= kItemTrigger;
    if (S.edge) flags |= kItemEdge;
    if (isStatic) flags |= kItemStatic;
    if (turnedFrom) flags |= kItemTurned;
    if (upright && S.built.shapeKind == static_cast<int>(Collider::Shape::Kind::Box) &&
        S.built.placement.rotDeg == 0.0f)
        flags |= kItemAxisBox;
    if (S.collider->gameObject().isPendingDestroy()) flags |= kItemLeaving;
    order_.emplace_back(box.lowerBound.y, static_cast<uint32_t>(items_.size()));
    items_.push_back(SweepItem{box.lowerBound.x, box.lowerBound.y, box.upperBound.x, box.upperBound.y,
                               end.lowerBound.x, end.lowerBound.y, end.upperBound.x, end.upperBound.y, dx, dy,
                               S.body, s, S.category, S.mask, flags});
}

void PhysicsWorld::testPair(const SweepItem& a, const SweepItem& b) {
    const ColliderSlot& A = slots_[a.slot];
    const ColliderSlot& B = slots_[b.slot];
    ++counts_.shapeTests;
    const uint64_t key = pairKey(a.slot, b.slot);
    const b2Shape* shapeA = A.fixture->GetShape();
    const b2Shape* shapeB = B.fixture->GetShape();
    bool touching;
    if (a.flags & b.flags & kItemAxisBox) {
        // Two upright boxes: the distance between their cores against their skins, as Box2D's own test does.
        const float ra = shapeA->m_radius, rb = shapeB->m_radius;
        const float gx = std::max(
            0.0f, std::max(a.endMinX + ra, b.endMinX + rb) - std::min(a.endMaxX - ra, b.endMaxX - rb));
        const float gy = std::max(
            0.0f, std::max(a.endMinY + ra, b.endMinY + rb) - std::min(a.endMaxY - ra, b.endMaxY - rb));
        const float reach = ra + rb + 10.0f * b2_epsilon;
        touching = gx * gx + gy * gy < reach * reach;
    } else {
        touching = b2TestOverlap(shapeA, 0, shapeB, 0, A.body->GetTransform(), B.body->GetTransform());
    }
    if (touching) {
        nextPairs_.push_back(key);
        return;
    }
    // Not touching now. A pair that moved far against each other may have met during the step (a fast body
    // through a thin trigger): sweep both shapes over the step.
    const float rx = a.dx - b.dx, ry = a.dy - b.dy;
    const bool fast = ((a.flags | b.flags) & kItemTurned) ||
                      rx * rx + ry * ry > kSweepMinDisplacement * kSweepMinDisplacement;
    if (!fast || contains(pairs_, key)) return;  // slow, or a plain leave
    b2Transform xfA0, xfB0;
    startTransform(A, &xfA0);
    startTransform(B, &xfB0);
    b2TOIInput in;
    in.proxyA.Set(shapeA, 0);
    in.proxyB.Set(shapeB, 0);
    in.sweepA = sweepOf(xfA0, A.body->GetTransform());
    in.sweepB = sweepOf(xfB0, B.body->GetTransform());
    in.tMax = 1.0f;
    b2TOIOutput out;
    b2TimeOfImpact(&out, &in);
    ++sweepTests_;
    if (out.state == b2TOIOutput::e_touching || out.state == b2TOIOutput::e_overlapped)
        crossings_.push_back(key);
}

void PhysicsWorld::deliverEvents() {
    passRuns_ = handlerRuns_;
    for (size_t i = 0; i < events_.size() && !unloading_; ++i) {
        const Event e = events_[i];
        switch (e.kind) {
            case Kind::Enter:
                // Gone from the queue when one side left in the meantime (it then ended unseen).
                if (!eraseSorted(pendingEnters_, e.key)) continue;
                break;
            case Kind::Stay:
                break;
            case Kind::CrossLeave:
                // Its leave was delivered already when one side left in the meantime.
                if (!eraseSorted(pairs_, e.key)) continue;
                break;
            case Kind::Leave:
                break;
        }
        deliver(e);
    }
    events_.clear();
    pendingEnters_.clear();
    for (uint64_t k : crossings_) eraseSorted(pairs_, k);
}

bool PhysicsWorld::sidesAlive(const Event& e) const {
    const ColliderSlot& A = slots_[keyLo(e.key)];
    const ColliderSlot& B = slots_[keyHi(e.key)];
    return A.collider && B.collider && A.serial == e.serialA && B.serial == e.serialB;
}

bool PhysicsWorld::stillValid(const Event& e) const {
    if (!sidesAlive(e)) return false;
    // An enter or stay stops as soon as the pair has ended (its leave was delivered in a handler). Nothing
    // can have ended it before a handler ran.
    if ((e.kind == Kind::Enter || e.kind == Kind::Stay) && handlerRuns_ != passRuns_)
        return contains(pairs_, e.key);
    return true;
}

GameObject* PhysicsWorld::receiverOf(const Event& e, int k, Collider** other) const {
    // Each side's object, then its body's object when that is another one; the argument is the other
    // collider.
    const ColliderSlot& self = slots_[k < 2 ? keyLo(e.key) : keyHi(e.key)];
    *other = slots_[k < 2 ? keyHi(e.key) : keyLo(e.key)].collider;
    GameObject* target = &self.collider->gameObject();
    if (k % 2 == 0) return target;
    GameObject* bodyObject = self.rb ? &self.rb->gameObject() : nullptr;
    return bodyObject == target ? nullptr : bodyObject;
}

void PhysicsWorld::deliver(const Event& e) {
    if (!sidesAlive(e)) return;
    const Hook hook = e.kind == Kind::Enter  ? kHookTriggerEnter
                      : e.kind == Kind::Stay ? kHookTriggerStay
                                             : kHookTriggerExit;
    // Most events have nobody listening (a stay on a sensor without a script): settle those cheaply.
    bool anyone = false;
    for (int k = 0; k < 4 && !anyone; ++k) {
        Collider* other;
        if (GameObject* r = receiverOf(e, k, &other))
            for (const auto& c : r->components())
                if (c->hasHook(hook)) {
                    anyone = true;
                    break;
                }
    }
    if (!anyone) return;
    for (int k = 0; k < 4; ++k) {
        if (!stillValid(e)) return;
        Collider* other;
        GameObject* r = receiverOf(e, k, &other);
        if (r && !deliverTo(r, hook, *other, e)) return;
    }
}

bool PhysicsWorld::deliverTo(GameObject* receiver, Hook hook, Collider& other, const Event& e) {
    if (receiver->isPendingDestroy() || !receiver->activeInHierarchy()) return true;
    Handle<GameObject> guard(receiver);
    for (size_t i = 0; i < receiver->components().size(); ++i) {
        Component* c = receiver->components()[i].get();
        if (!c->hasHook(hook) || !c->isActiveAndEnabled()) continue;
        ++handlerRuns_;
        if (hook == kHookTriggerEnter)
            c->onTriggerEnter(other);
        else if (hook == kHookTriggerStay)
            c->onTriggerStay(other);
        else
            c->onTriggerExit(other);
        if (!stillValid(e)) return false;
        if (!guard || receiver->isPendingDestroy() || !receiver->activeInHierarchy()) return true;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Points and pointers

Collider* PhysicsWorld::colliderAt(Vec2 worldPoint) {
    const b2Vec2 p(worldPoint.x, worldPoint.y);
    PointQuery query(*this, p);
    b2AABB box;
    box.lowerBound = p - b2Vec2(0.001f, 0.001f);
    box.upperBound = p + b2Vec2(0.001f, 0.001f);
    world_->QueryAABB(&query, box);
    return query.best();
}

GameObject* PhysicsWorld::hitTest(Vec2 canvasPoint) {
    const Camera* cam = Camera::main();
    if (!cam) return nullptr;
    Collider* c = colliderAt(cam->canvasToWorld(canvasPoint));
    return c ? &c->gameObject() : nullptr;
}

}  // namespace qm

// The trigger pass: our own overlap detection for trigger colliders, run after every Box2D step.
//
// What it detects: every pair of active shapes, one of them at least a trigger, that overlaps at the end of
// the step, or that met during the step and parted again (a fast body through a thin trigger), whatever
// their body types. Box2D makes no contact between two non-dynamic bodies, and nearly all of the game's
// trigger pairs are such (kinematic/kinematic, kinematic/static), so its contact events are not used. Left
// out: shapes of one body, two static shapes, two lines, pairs whose filter bits disagree, and shapes whose
// object waits for removal (counted as gone).
//
// The algorithm:
//   1. box every active shape over the step (its box at the start joined with the one at the end) and sort
//      the boxes by their bottom;
//   2. sweep up the sorted list: each pair of boxes that meet and may pair gets the exact shape test at the
//      end of the step, or, when not touching then and they moved fast against each other, a time-of-impact
//      test over the step (the pair is a crossing when it hits);
//   3. merge the sorted pairs found with the last step's: leaves, enters and stays, then each crossing as an
//      enter and a leave around the stays.
//
// What it costs: sorting n boxes (nearly in order already from the last step), one box test per pair of
// boxes whose y ranges meet, one shape test per pair of boxes that meet and may pair, a time-of-impact test
// only for fast pairs. On the game's tile pool (quillmoor-bench-physics, ≈ 170 live shapes) that is ≈ 400
// box pairs and ≈ 160 shape tests a step, in 12–20 µs: less, as measured there, than one Box2D broad-phase
// query per trigger. Most of it is reading memory, so what the pass needs of a shape is kept in its slot.
// Nothing is allocated once the lists have grown to the scene's size.
#include "platform/physics/trigger_pass.h"

#include <box2d/b2_time_of_impact.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/physics/collider.h"
#include "platform/physics/world_state.h"

namespace qm::physics_detail {
namespace {

constexpr uint8_t kItemTrigger = 1, kItemEdge = 2, kItemStatic = 4, kItemTurned = 8, kItemAxisBox = 16,
                  kItemLeaving = 32;  // its object waits for removal: counts as gone

// Two shapes that move less than this against each other in a step cannot have crossed unseen: polygons and
// lines carry a skin of b2_polygonRadius each, so the end-of-step test already sees anything thinner.
constexpr float kSweepMinDisplacement = 2.0f * b2_polygonRadius;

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

bool isUpright(const b2Transform& xf) {
    return xf.q.s == 0.0f && xf.q.c == 1.0f;
}

// An item's place in the sort along y: the bottom of its box in the high half, as bits that order like the
// float (-0 taken as +0), and its index in the low half, so equal bottoms keep the order items were made in.
uint64_t sortKey(float minY, uint32_t item) {
    const float y = minY + 0.0f;
    uint32_t u;
    std::memcpy(&u, &y, sizeof u);  // std::bit_cast, which the browser build's C++ library lacks
    const uint32_t ordered = (u & 0x80000000u) ? ~u : (u | 0x80000000u);
    return (uint64_t{ordered} << 32) | item;
}

// Sorts keys that are nearly in order already (by insertion, moving each key past the few that are out of
// place); when more than a few moves per key are needed, a full sort finishes the job.
void sortNearlySorted(std::vector<uint64_t>& keys) {
    const size_t n = keys.size();
    size_t budget = 8 * n + 64;
    for (size_t i = 1; i < n; ++i) {
        const uint64_t k = keys[i];
        size_t j = i;
        for (; j > 0 && keys[j - 1] > k; --j) keys[j] = keys[j - 1];
        keys[j] = k;
        const size_t moved = i - j;
        if (moved > budget) {
            std::sort(keys.begin(), keys.end());
            return;
        }
        budget -= moved;
    }
}

}  // namespace

TriggerPass::TriggerPass(WorldState& w) : w_(w) {
    items_.reserve(256);
    order_.reserve(256);
    keys_.reserve(256);
    found_.reserve(512);
    merged_.reserve(512);
    stays_.reserve(512);
    lastOrder_.reserve(256);
    for (Group& g : groups_) g.keys.reserve(64);
}

void TriggerPass::run() {
    found_.clear();
    w_.triggers.crossings.clear();
    sweepTests_ = 0;
    boxPairs_ = 0;
    shapeTests_ = 0;
    items_.clear();
    order_.clear();
    if (w_.activeTriggers > 0) {
        collectItems();
        sortAlongY();
        sweep();
    }
    std::sort(found_.begin(), found_.end());
    if (!w_.triggers.crossings.empty()) std::sort(w_.triggers.crossings.begin(), w_.triggers.crossings.end());
    queueDifferences();
    settleOverlapping();
}

// ---------------------------------------------------------------------------------------------------------------
// 1. Boxes over the step

void TriggerPass::collectItems() {
    // Per body (its motion worked out once), then the bodiless. No slot comes or goes during the pass.
    const ColliderSlot* slots = w_.slots.data();
    for (const BodyRecord& r : w_.bodies) {
        const b2Transform& xf = r.body->GetTransform();
        const float dx = xf.p.x - r.startX, dy = xf.p.y - r.startY;
        const bool turned = r.body->GetAngle() != r.startAngle;
        const bool isStatic = r.body->GetType() == b2_staticBody;
        const bool upright = isUpright(xf);
        b2Transform xf0;
        if (turned) {
            xf0.p.Set(r.startX, r.startY);
            xf0.q.Set(r.startAngle);
        }
        forEachFixtureSlot(r, [&](uint32_t s) {
            if (slots[s].active) addItem(s, xf, turned ? &xf0 : nullptr, dx, dy, isStatic, upright);
        });
    }
    for (uint32_t s : w_.statics) {
        const b2Transform& xf = slots[s].body->GetTransform();
        addItem(s, xf, nullptr, 0.0f, 0.0f, true, isUpright(xf));
    }
}

void TriggerPass::addItem(uint32_t s, const b2Transform& xf, const b2Transform* turnedFrom, float dx,
                          float dy, bool isStatic, bool upright) {
    const ColliderSlot& S = w_.slots[s];
    b2AABB end;
    if (upright && S.polygon) {
        // b2PolygonShape::ComputeAABB's box for a body that is not turned: each vertex moved by the position
        // alone is the very value Box2D's rotation by (c 1, s 0) gives, and adding the position keeps which
        // vertex is lowest, so the bounds of the vertices moved are the vertex bounds moved.
        end.lowerBound.Set((S.vertLoX + xf.p.x) - S.skin, (S.vertLoY + xf.p.y) - S.skin);
        end.upperBound.Set((S.vertHiX + xf.p.x) + S.skin, (S.vertHiY + xf.p.y) + S.skin);
    } else {
        S.fixture->GetShape()->ComputeAABB(&end, xf, 0);
    }
    const b2Shape* shape = S.fixture->GetShape();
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
    if (S.object->isPendingDestroy()) flags |= kItemLeaving;
    items_.push_back(SweepItem{box.lowerBound.x, box.lowerBound.y, box.upperBound.x, box.upperBound.y,
                               end.lowerBound.x, end.lowerBound.y, end.upperBound.x, end.upperBound.y, dx, dy,
                               S.skin, S.body, s, S.category, S.mask, flags});
}

// ---------------------------------------------------------------------------------------------------------------
// 2. Sort and sweep

void TriggerPass::sortAlongY() {
    // The sweep runs over a compact copy in sorted order, so its inner loop reads memory front to back.
    // Boxes keep their order along y from one step to the next but for the few that passed another, so the
    // sort starts from the last step's order of their shapes, then the shapes new in this step.
    // A slot's item of this run is marked in the slot itself (passRun, passItem); taken ones are unmarked.
    ColliderSlot* slots = w_.slots.data();
    const size_t slotCount = w_.slots.size();
    ++runs_;
    for (size_t i = 0; i < items_.size(); ++i) {
        ColliderSlot& S = slots[items_[i].slot];
        S.passRun = runs_;
        S.passItem = static_cast<uint32_t>(i);
    }
    order_.clear();
    for (const uint32_t s : lastOrder_) {
        if (s >= slotCount || slots[s].passRun != runs_) continue;
        order_.push_back(sortKey(items_[slots[s].passItem].minY, slots[s].passItem));
        slots[s].passRun = 0;
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        ColliderSlot& S = slots[items_[i].slot];
        if (S.passRun != runs_) continue;
        order_.push_back(sortKey(items_[i].minY, static_cast<uint32_t>(i)));
        S.passRun = 0;
    }
    sortNearlySorted(order_);
    lastOrder_.clear();
    keys_.clear();
    for (const uint64_t o : order_) {
        const uint32_t index = static_cast<uint32_t>(o & 0xFFFFFFFFu);
        const SweepItem& it = items_[index];
        lastOrder_.push_back(it.slot);
        keys_.push_back(SweepKey{it.minY, it.maxY, it.minX, it.maxX, it.body, index,
                                 static_cast<uint32_t>(keys_.size()), it.category, it.mask, it.flags});
    }
}

void TriggerPass::sweep() {
    // Shapes are grouped by how they pair, and only groups that may pair are swept against each other (on
    // the game's boards: base sensors with top sensors, tiles with the board, ...), so a box is not held
    // against the many it could never pair with. Many kinds of shape: one sweep over all.
    for (size_t g = 0; g < groupCount_; ++g) groups_[g].keys.clear();
    groupCount_ = 0;
    for (const SweepKey& k : keys_) {
        const bool trigger = (k.flags & kItemTrigger) != 0;
        size_t g = 0;
        while (g < groupCount_ && (groups_[g].category != k.category || groups_[g].mask != k.mask ||
                                   groups_[g].trigger != trigger))
            ++g;
        if (g == groupCount_) {
            if (groupCount_ == kMaxGroups) {
                sweepAll();
                return;
            }
            groups_[g].category = k.category;
            groups_[g].mask = k.mask;
            groups_[g].trigger = trigger;
            ++groupCount_;
        }
        groups_[g].keys.push_back(k);
    }
    for (size_t g = 0; g < groupCount_; ++g) {
        for (size_t h = g; h < groupCount_; ++h) {
            // May they pair: a trigger among them, filters agreeing.
            const Group& G = groups_[g];
            const Group& H = groups_[h];
            if (!(G.trigger || H.trigger) || !(G.mask & H.category) || !(H.mask & G.category)) continue;
            if (g == h)
                sweepWithin(G.keys);
            else
                sweepAcross(G.keys, H.keys);
        }
    }
}

void TriggerPass::sweepAll() {
    const SweepKey* end = keys_.data() + keys_.size();
    for (const SweepKey* a = keys_.data(); a != end; ++a) {
        for (const SweepKey* b = a + 1; b != end && b->minY <= a->maxY; ++b) {
            if (!((a->flags | b->flags) & kItemTrigger) || !(a->mask & b->category) ||
                !(b->mask & a->category))
                continue;
            consider(*a, *b);
        }
    }
}

void TriggerPass::sweepWithin(const std::vector<SweepKey>& keys) {
    // Each pair of boxes that meet is looked at once: the later one starts below the earlier one's top.
    const SweepKey* end = keys.data() + keys.size();
    for (const SweepKey* a = keys.data(); a != end; ++a)
        for (const SweepKey* b = a + 1; b != end && b->minY <= a->maxY; ++b) consider(*a, *b);
}

void TriggerPass::sweepAcross(const std::vector<SweepKey>& as, const std::vector<SweepKey>& bs) {
    // Both lists in sorted order, taken as one: each box looks up the other list from the first box there
    // that comes later in the sorted order (those that come before it have looked at it already).
    size_t ia = 0, ib = 0;
    const size_t na = as.size(), nb = bs.size();
    while (ia < na && ib < nb) {
        if (as[ia].rank < bs[ib].rank) {
            const SweepKey& a = as[ia++];
            for (size_t j = ib; j < nb && bs[j].minY <= a.maxY; ++j) consider(a, bs[j]);
        } else {
            const SweepKey& b = bs[ib++];
            for (size_t j = ia; j < na && as[j].minY <= b.maxY; ++j) consider(b, as[j]);
        }
    }
}

inline void TriggerPass::consider(const SweepKey& a, const SweepKey& b) {
    if (a.maxX < b.minX || b.maxX < a.minX) return;
    ++boxPairs_;
    // Two bodies, not both static or both lines, neither waiting for removal.
    const uint8_t both = a.flags & b.flags;
    if (a.body == b.body || (both & (kItemStatic | kItemEdge)) || ((a.flags | b.flags) & kItemLeaving))
        return;
    // In sorted order, as one sweep over all boxes meets them.
    if (a.rank < b.rank)
        testPair(items_[a.item], items_[b.item]);
    else
        testPair(items_[b.item], items_[a.item]);
}

void TriggerPass::testPair(const SweepItem& a, const SweepItem& b) {
    ++shapeTests_;
    const uint64_t key = pairKey(a.slot, b.slot);
    if (touchingAtEnd(a, b)) {
        found_.push_back(key);
        return;
    }
    // Not touching now. A pair that moved far against each other may have met during the step (a fast body
    // through a thin trigger): sweep both shapes over the step. A pair overlapping before is a plain leave.
    const float rx = a.dx - b.dx, ry = a.dy - b.dy;
    const bool fast = ((a.flags | b.flags) & kItemTurned) ||
                      rx * rx + ry * ry > kSweepMinDisplacement * kSweepMinDisplacement;
    if (!fast || containsKey(w_.triggers.overlapping, key)) return;
    if (metDuringStep(a, b)) w_.triggers.crossings.push_back(key);
}

inline bool TriggerPass::touchingAtEnd(const SweepItem& a, const SweepItem& b) const {
    if (a.flags & b.flags & kItemAxisBox) {
        // Two upright boxes: the distance between their cores against their skins, as Box2D's own test does.
        const float ra = a.skin, rb = b.skin;
        const float gx = std::max(
            0.0f, std::max(a.endMinX + ra, b.endMinX + rb) - std::min(a.endMaxX - ra, b.endMaxX - rb));
        const float gy = std::max(
            0.0f, std::max(a.endMinY + ra, b.endMinY + rb) - std::min(a.endMaxY - ra, b.endMaxY - rb));
        const float reach = ra + rb + 10.0f * b2_epsilon;
        return gx * gx + gy * gy < reach * reach;
    }
    const ColliderSlot& A = w_.slots[a.slot];
    const ColliderSlot& B = w_.slots[b.slot];
    return b2TestOverlap(A.fixture->GetShape(), 0, B.fixture->GetShape(), 0, A.body->GetTransform(),
                         B.body->GetTransform());
}

bool TriggerPass::metDuringStep(const SweepItem& a, const SweepItem& b) {
    const ColliderSlot& A = w_.slots[a.slot];
    const ColliderSlot& B = w_.slots[b.slot];
    b2Transform xfA0, xfB0;
    w_.bodySync.startTransform(A, &xfA0);
    w_.bodySync.startTransform(B, &xfB0);
    b2TOIInput in;
    in.proxyA.Set(A.fixture->GetShape(), 0);
    in.proxyB.Set(B.fixture->GetShape(), 0);
    in.sweepA = sweepOf(xfA0, A.body->GetTransform());
    in.sweepB = sweepOf(xfB0, B.body->GetTransform());
    in.tMax = 1.0f;
    b2TOIOutput out;
    b2TimeOfImpact(&out, &in);
    ++sweepTests_;
    return out.state == b2TOIOutput::e_touching || out.state == b2TOIOutput::e_overlapped;
}

// ---------------------------------------------------------------------------------------------------------------
// 3. Differences with the last step

void TriggerPass::queueDifferences() {
    // In delivery order: leaves, enters, stays, then the leaves of crossings.
    TriggerPairs& t = w_.triggers;
    const std::vector<uint64_t>& last = t.overlapping;
    const ColliderSlot* slots = w_.slots.data();
    auto eventOf = [slots](uint64_t key, TriggerEventKind kind) {
        return TriggerEvent{key, slots[keyLo(key)].serial, slots[keyHi(key)].serial, kind};
    };
    t.events.clear();
    stays_.clear();
    t.pendingEnters.clear();
    size_t i = 0, j = 0;
    while (i < last.size() || j < found_.size()) {
        if (j == found_.size() || (i < last.size() && last[i] < found_[j])) {
            t.events.push_back(eventOf(last[i++], TriggerEventKind::Leave));
        } else if (i == last.size() || found_[j] < last[i]) {
            t.pendingEnters.push_back(found_[j]);
            t.events.push_back(eventOf(found_[j++], TriggerEventKind::Enter));
        } else {
            stays_.push_back(eventOf(found_[j++], TriggerEventKind::Stay));
            ++i;
        }
    }
    for (uint64_t k : t.crossings) t.events.push_back(eventOf(k, TriggerEventKind::Enter));
    t.events.insert(t.events.end(), stays_.begin(), stays_.end());
    for (uint64_t k : t.crossings) t.events.push_back(eventOf(k, TriggerEventKind::CrossLeave));
}

void TriggerPass::settleOverlapping() {
    // The pairs that now count as overlapping: those seen at the end of the step, and, until their leave is
    // delivered, the crossings (whose enters are pending too).
    TriggerPairs& t = w_.triggers;
    if (t.crossings.empty()) {
        t.overlapping.swap(found_);
        return;
    }
    merged_.clear();
    std::merge(found_.begin(), found_.end(), t.crossings.begin(), t.crossings.end(),
               std::back_inserter(merged_));
    t.overlapping.swap(merged_);
    merged_.clear();
    const size_t w = t.pendingEnters.size();
    t.pendingEnters.insert(t.pendingEnters.end(), t.crossings.begin(), t.crossings.end());
    std::inplace_merge(t.pendingEnters.begin(), t.pendingEnters.begin() + static_cast<long>(w),
                       t.pendingEnters.end());
}

}  // namespace qm::physics_detail

/*
 * Finds the collider a tap lands on by asking Box2D's broad phase for fixtures near the point and
 * keeping the best in a single pass. Each candidate is mapped back to its slot, dropped if
 * inactive, leaving or not containing the exact point, then ranked and compared with the best so
 * far. Nothing is stored between calls, and no hit gives null.
 */
#include "platform/physics/tap_hit_test.h"

#include "platform/object/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/draw_order.h"
#include "platform/physics/world_state.h"

namespace qm::physics_detail {
namespace {

// What decides between two colliders under the point, most important first.
struct Rank {
    bool solid;
    bool drawn;
    DrawOrder drawOrder;
    uint64_t serial;
};

// The draw order of the collider's object, or of the nearest one up its hierarchy that draws.
std::optional<DrawOrder> drawOrderAbove(const GameObject& from, const DrawOrderSource& source) {
    for (const GameObject* o = &from; o; o = o->parent())
        if (std::optional<DrawOrder> d = source.drawOrderOf(*o)) return d;
    return std::nullopt;
}

Rank rankOf(const ColliderSlot& C, const DrawOrderSource& source) {
    Rank r{!C.trigger, false, {}, C.enableSerial};
    if (std::optional<DrawOrder> d = drawOrderAbove(C.collider->gameObject(), source)) {
        r.drawn = true;
        r.drawOrder = *d;
    }
    return r;
}

// The first field that differs decides, so an undrawn solid beats a drawn trigger.
bool better(const Rank& a, const Rank& b) {
    if (a.solid != b.solid) return a.solid;
    if (a.drawn != b.drawn) return a.drawn;
    // Two undrawn colliders both hold the default draw order, so they tie here and the serial
    // decides.
    if (a.drawOrder != b.drawOrder) return a.drawOrder > b.drawOrder;
    return a.serial > b.serial;
}

// Keeps the best-ranked collider whose shape holds the point among the broad-phase's candidates.
class PointQuery final : public b2QueryCallback {
  public:
    PointQuery(const WorldState& w, b2Vec2 p, const DrawOrderSource& drawOrder)
        : w_(w), p_(p), drawOrder_(drawOrder) {}

    bool ReportFixture(b2Fixture* f) override {
        const ColliderSlot& C = w_.slots[slotOf(f)];
        if (!C.active || C.collider->gameObject().isPendingDestroy()) return true;
        if (!f->TestPoint(p_)) return true;
        const Rank r = rankOf(C, drawOrder_);
        // bestRank_ means nothing until best_ is set, hence the null test first.
        if (!best_ || better(r, bestRank_)) {
            best_ = C.collider;
            bestRank_ = r;
        }
        // Returning false would end the query and miss better candidates reported later.
        return true;
    }

    Collider* best() const { return best_; }

  private:
    const WorldState& w_;
    b2Vec2 p_;
    const DrawOrderSource& drawOrder_;
    Collider* best_ = nullptr;
    Rank bestRank_{};
};

}  // namespace

Collider* topmostColliderAt(const WorldState& w, Vec2 worldPoint, const DrawOrderSource& drawOrder) {
    const b2Vec2 p(worldPoint.x, worldPoint.y);
    PointQuery query(w, p, drawOrder);
    b2AABB box;
    // The margin only widens the candidate search; TestPoint still checks the exact point.
    box.lowerBound = p - b2Vec2(0.001f, 0.001f);
    box.upperBound = p + b2Vec2(0.001f, 0.001f);
    w.world->QueryAABB(&query, box);
    return query.best();
}

}  // namespace qm::physics_detail

#pragma once
// Internal to the physics layer: only src/platform/physics/*.cpp include this header.
//
// Collider shapes. Gives each live collider a slot and a fixture on the body it belongs to (its own static
// body when it has none), built from its shape in local units, its offset, its placement under the body and
// the body's world scale; rebuilds the fixture in place when any of those or the trigger flag changes, and
// attaches it again before the next step when the collider moved to another parent. A fixture takes part in
// the trigger pass while it is active: live, on a body switched on.
#include <cstdint>
#include <vector>

#include "platform/math/vec2.h"

namespace qm {

class Collider;
class RigidBody;

namespace physics_detail {

struct Placement;
struct WorldState;

class ShapeBuilder {
  public:
    explicit ShapeBuilder(WorldState& w);

    // --- called by Collider
    void enabled(Collider& c);
    void disabled(Collider& c);
    void destroyed(Collider& c);
    void offsetChanged(Collider& c);

    // --- used by the bodies and the step
    // A fixture for the slot's collider on the body it now belongs to (made when needed).
    void attach(uint32_t slot);
    // attach, then its filter and its place in the world as its body says.
    void reattach(uint32_t slot);
    // Removes the slot's fixture (its own static body too, when bodiless); its pairs are kept.
    void detachFixture(uint32_t slot);
    // Rebuilds the fixture in place when its shape, placement, trigger flag or filter changed.
    void refreshShape(uint32_t slot, Vec2 bodyScale);
    // Box2D's filter bits for the slot: triggers and colliders that are not live make no contacts.
    void applyFilter(uint32_t slot);
    // In or out of the trigger pass (and of the world, for a bodiless collider's own body).
    void setActive(uint32_t slot, bool active);
    // Colliders moved to another parent since the last step, attached again.
    void reattachPending();
    // Live colliders below `rb`'s object that now belong to it.
    void reattachSubtree(RigidBody& rb);
    // The RigidBody on the collider's object, else the nearest one up the hierarchy; null: static.
    static RigidBody* nearestBody(const Collider& c);

  private:
    // The collider's frame in its body object's frame; `chainBroken` when the body is no longer above it.
    static Placement placementOf(const Collider& c, const RigidBody* rb, Vec2 bodyScale, bool* chainBroken);
    Vec2 bodyScaleOf(uint32_t slot) const;

    WorldState& w_;
    std::vector<uint32_t> pendingReattach_;  // colliders moved to another parent, attached before the step
    std::vector<uint32_t> reattachNow_;
    std::vector<uint32_t> subtreeSlots_;
    std::vector<Collider*> scratchColliders_;
};

}  // namespace physics_detail
}  // namespace qm

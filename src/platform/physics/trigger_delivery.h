#pragma once
// Internal to the physics layer: only src/platform/physics/*.cpp include this header.
//
// Trigger events to the game's handlers: the step's queue after the trigger pass, and the leaves a collider's
// pairs get at once when it stops being live. Handlers may do anything, so delivery is re-entrant: a handler
// that switches colliders off gets their leaves delivered before its call returns (a stack), and every event
// is checked again after each handler (both sides still the colliders it was about, the pair not ended).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/object/hooks.h"
#include "platform/physics/trigger_pairs.h"

namespace qm {

class Collider;
class GameObject;

namespace physics_detail {

struct WorldState;

class TriggerDelivery {
  public:
    explicit TriggerDelivery(WorldState& w);

    // The trigger pass's events, in order (nothing while a scene unloads).
    void deliverQueued();

    // Leaving at once: take a mark, end the pairs of each collider that stops being live, then deliver the
    // leaves from the mark. Nested calls (from handlers) stack above the outer ones.
    size_t leavesMark() const { return exitStack_.size(); }
    void endPairsOf(uint32_t slot);
    void deliverLeavesFrom(size_t mark);

  private:
    void deliver(const TriggerEvent& e);
    bool deliverTo(GameObject* receiver, Hook hook, Collider& other, const TriggerEvent& e);
    GameObject* receiverOf(const TriggerEvent& e, int k, Collider** other) const;
    bool sidesAlive(const TriggerEvent& e) const;
    bool stillValid(const TriggerEvent& e) const;

    WorldState& w_;
    std::vector<TriggerEvent> exitStack_;  // leaves delivered at once on deactivation (may nest)
    uint64_t handlerRuns_ = 0;  // trigger handlers called so far: a pass re-checks only after one ran
    uint64_t passRuns_ = 0;
};

}  // namespace physics_detail
}  // namespace qm

#pragma once
// Internal to the physics layer: only src/platform/physics/*.cpp include this header.
//
// Bodies and their transforms. Makes each RigidBody's Box2D body the first time it is needed and then only
// switches it on and off with the component; before each step moves bodies to transforms that game code
// moved (a teleport), after it writes the bodies' poses back into their transforms (world -> parent local),
// outer bodies before the ones nested under them.
#include <cstdint>
#include <vector>

struct b2Transform;

namespace qm {

class RigidBody;

namespace physics_detail {

struct BodyRecord;
struct ColliderSlot;
struct WorldState;

class BodySync {
  public:
    explicit BodySync(WorldState& w);

    // --- called by RigidBody
    void enabled(RigidBody& rb);
    void disabled(RigidBody& rb);
    void destroyed(RigidBody& rb);
    void typeChanged(RigidBody& rb);

    // Makes the Box2D body when `rb` has none (and takes in the live colliders below it); true when made.
    bool ensureBody(RigidBody& rb);
    // A dynamic body's mass: from its solid shapes with useAutoMass, else the set mass spread like them.
    static void applyMass(RigidBody& rb);

    // --- the step
    // Teleports bodies (and bodiless colliders) whose transforms game code moved, and refreshes the shapes.
    void syncBeforeStep();
    // Remembers every body's pose before the Box2D step, for the trigger pass's sweeps.
    void recordStartPoses();
    // The bodies' poses into their transforms.
    void writeBackAll();
    // The pose the slot's body had at the start of the step; true when it has moved since.
    bool startTransform(const ColliderSlot& s, b2Transform* out) const;

  private:
    void writeBack(BodyRecord& r);
    void removeRecord(int index);

    WorldState& w_;
    std::vector<uint32_t> detached_;  // colliders left by a removed body, to attach elsewhere
};

}  // namespace physics_detail
}  // namespace qm

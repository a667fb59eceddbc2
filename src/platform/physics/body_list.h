#pragma once
// Internal to the physics layer: only src/platform/physics/*.cpp include this header.
//
// Keeps switched-off bodies out of Box2D's body list. A pooled scene holds many more bodies than it simulates
// (a level of the game: about 30 switched on among 500 to 1200), and b2World::Step walks its whole body list
// several times per step, switched off or not. So a switched-off body is taken out of the list, and put back
// when it is switched on, at the very place it had: the list stays ordered by when each body was made (newest
// first, as Box2D itself orders it), so islands, contacts and the solver see the bodies in the same order as
// if none had ever been taken out, and play is unchanged to the last bit.
//
// What Box2D does with the list between steps, and why taking bodies out of it is safe:
//   - Step's loops over it skip switched-off bodies, clear their island flags, TOI fractions and forces; all
//   of
//     those are set again for a body before the step reads them (the game applies no forces);
//   - DestroyBody unlinks its body: a body taken out goes back in first;
//   - the body count is left as it is, so GetBodyCount() still counts every body and the island's worst case
//     is sized as before;
//   - ~b2World walks the list to free the fixtures' shapes: every body goes back in before the world dies.
// The body's user data holds its serial (the order in which it was made), its place in the list.
#include <cstddef>
#include <cstdint>
#include <vector>

class b2Body;
class b2World;
struct b2BodyDef;

namespace qm::physics_detail {

class BodyList {
  public:
    BodyList() { linked_.reserve(256); }

    // A new Box2D body, switched off and out of the list.
    b2Body* create(b2World& world, const b2BodyDef& def);
    // Switches the body on (back into the list at its place) or off (out of it).
    void setEnabled(b2World& world, b2Body* body, bool on);
    // Destroys a body, switched on or off.
    void destroy(b2World& world, b2Body* body);
    // Puts every switched-off body back into the list, before the world is destroyed. `bodies` lists every
    // body of the world not destroyed yet.
    void restoreAll(b2World& world, const std::vector<b2Body*>& bodies);
    // Starts over with a fresh, empty world.
    void reset();

    size_t linkedCount() const { return linked_.size(); }

  private:
    void link(b2World& world, b2Body* body);
    void unlink(b2World& world, b2Body* body);

    uint64_t nextSerial_ = 1;
    // The bodies in the list, in its order (highest serial first).
    std::vector<b2Body*> linked_;
};

}  // namespace qm::physics_detail

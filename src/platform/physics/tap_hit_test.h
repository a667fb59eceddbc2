#pragma once
// Internal to the physics layer: only src/platform/physics/*.cpp include this header.
//
// Tap hit testing: which collider under a world point is the topmost (see PhysicsWorld::colliderAt).
#include "platform/math/vec2.h"

namespace qm {

class Collider;
class DrawOrderSource;

namespace physics_detail {

struct WorldState;

// The topmost active collider whose shape contains `worldPoint`, or null. Solid before trigger; then the
// one drawn on top (its object's draw order, else the nearest drawn one's up its hierarchy; nothing drawn
// counts as below everything drawn); then the one made live last. Lines are never hit; objects waiting for
// removal are skipped.
Collider* topmostColliderAt(const WorldState& w, Vec2 worldPoint, const DrawOrderSource& drawOrder);

}  // namespace physics_detail
}  // namespace qm

#pragma once
// The placement of a scene object relative to its parent: position, rotation (degrees, counter-clockwise)
// and scale. World values are composed up the parent chain on demand (trees are shallow).
#include <cstdint>

#include "platform/math/vec2.h"

namespace qm {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;

    Vec2 localPosition{};
    float localRotationDeg = 0.0f;
    Vec2 localScale{1.0f, 1.0f};

    Vec2 position() const { return parentToWorldPoint(localPosition); }
    void setPosition(Vec2 world) { localPosition = worldToParentPoint(world); }
    float rotationDeg() const;
    Vec2 lossyScale() const;

    // Points between this object's local frame and the world.
    Vec2 transformPoint(Vec2 local) const;
    Vec2 inverseTransformPoint(Vec2 world) const;
    // A direction or offset (scale and rotation, no translation).
    Vec2 transformVector(Vec2 local) const;

    // Says that the object has jumped to where it is now rather than moved there: frames drawn between two
    // steps show it at its new place at once instead of on its way from the old one. Switching an object on
    // and moving it under another parent count as jumps by themselves.
    void jump() { ++jumps_; }
    // How many jumps so far (the drawing compares counts from step to step).
    uint32_t jumps() const { return jumps_; }

  private:
    friend class GameObject;
    Vec2 parentToWorldPoint(Vec2 p) const;
    Vec2 worldToParentPoint(Vec2 p) const;
    GameObject* owner_;
    uint32_t jumps_ = 0;
};

}  // namespace qm

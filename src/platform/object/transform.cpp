/*
 * Composes a transform with its ancestors by recursion: each level applies its scale, then its
 * rotation, then its offset, and passes the result up to the parent, while the inverse starts at
 * the root and undoes them in the opposite order. Nothing is cached, so a change to an ancestor
 * shows in the next call.
 */
#include "platform/object/transform.h"

#include <cmath>
#include <numbers>

#include "platform/object/game_object.h"

namespace qm {
namespace {

Vec2 rotate(Vec2 v, float degrees) {
    if (degrees == 0.0f) return v;
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// A scale of zero has no inverse; giving 0 keeps the division from producing infinities or NaN.
float safeDiv(float a, float b) {
    return b == 0.0f ? 0.0f : a / b;
}

}  // namespace

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

Vec2 Transform::parentToWorldPoint(Vec2 p) const {
    const Transform* t = parent();
    return t ? t->transformPoint(p) : p;
}

Vec2 Transform::worldToParentPoint(Vec2 p) const {
    const Transform* t = parent();
    return t ? t->inverseTransformPoint(p) : p;
}

Vec2 Transform::transformPoint(Vec2 local) const {
    return parentToWorldPoint(rotate(Vec2::scaled(local, localScale), localRotationDeg) + localPosition);
}

Vec2 Transform::inverseTransformPoint(Vec2 world) const {
    Vec2 q = rotate(worldToParentPoint(world) - localPosition, -localRotationDeg);
    return {safeDiv(q.x, localScale.x), safeDiv(q.y, localScale.y)};
}

Vec2 Transform::transformVector(Vec2 local) const {
    Vec2 v = rotate(Vec2::scaled(local, localScale), localRotationDeg);
    const Transform* t = parent();
    return t ? t->transformVector(v) : v;
}

// The sum is not wrapped: 30 degrees under a parent at 350 gives 380.
float Transform::rotationDeg() const {
    const Transform* t = parent();
    return localRotationDeg + (t ? t->rotationDeg() : 0.0f);
}

Vec2 Transform::lossyScale() const {
    const Transform* t = parent();
    return t ? Vec2::scaled(localScale, t->lossyScale()) : localScale;
}

}  // namespace qm

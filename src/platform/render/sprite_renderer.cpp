#include "platform/render/sprite_renderer.h"

#include <cmath>

#include "platform/object/game_object.h"

namespace qm {

Rect SpriteRenderer::bounds() const {
    if (!sprite) return {};
    const Transform& t = gameObject().transform();
    const Vec2 scale = t.lossyScale();
    const Vec2 size = sprite->sizeUnits();
    const float w = std::fabs(size.x * scale.x);
    const float h = std::fabs(size.y * scale.y);
    const Vec2 p = t.position();
    return {p.x - w * sprite->pivot.x, p.y - h * sprite->pivot.y, w, h};
}

}  // namespace qm

#include "platform/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/object/game_object.h"
#include "platform/render/sorting_layers.h"
#include "platform/ui/canvas.h"

namespace qm {
namespace {
std::vector<SpriteRenderer*>& registry() {
    static std::vector<SpriteRenderer*> list;
    return list;
}

class SpriteDrawOrder final : public DrawOrderSource {
  public:
    std::optional<DrawOrder> drawOrderOf(const GameObject& o) const override {
        const SpriteRenderer* sr = o.getComponent<SpriteRenderer>();
        if (!sr || !sr->isActiveAndEnabled()) return std::nullopt;
        return DrawOrder{sr->sortingLayer, sr->sortingOrder};
    }
};

bool takesPointer(const GameObject* o) {
    for (; o; o = o->parent())
        for (const auto& c : o->components())
            if (c->isActiveAndEnabled() && (c->hasHook(kHookPointerDown) || c->hasHook(kHookPointerUp)))
                return true;
    return false;
}
}  // namespace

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

bool SpriteRenderer::setSortingLayerName(std::string_view name) {
    const std::optional<int> layer = SortingLayers::of(engine()).find(name);
    if (!layer) return false;
    sortingLayer = *layer;
    return true;
}

void SpriteRenderer::onEnable() {
    registry().push_back(this);
}
void SpriteRenderer::onDisable() {
    std::erase(registry(), this);
}
const std::vector<SpriteRenderer*>& SpriteRenderer::enabledRenderers() {
    return registry();
}

GameObject* spriteHitTest(Vec2 worldPoint) {
    const SpriteRenderer* best = nullptr;
    for (const SpriteRenderer* s : registry()) {
        if (!s->sprite || s->gameObject().isPendingDestroy()) continue;
        if (best && (s->sortingLayer < best->sortingLayer ||
                     (s->sortingLayer == best->sortingLayer && s->sortingOrder < best->sortingOrder)))
            continue;
        if (!s->bounds().contains(worldPoint)) continue;
        if (UiCanvas::of(s->gameObject())) continue;
        if (!takesPointer(&s->gameObject())) continue;
        best = s;
    }
    return best ? &best->gameObject() : nullptr;
}

const DrawOrderSource& spriteDrawOrder() {
    static const SpriteDrawOrder source;
    return source;
}

}  // namespace qm

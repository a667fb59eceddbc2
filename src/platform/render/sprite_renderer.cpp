/*
 * Places sprites in the world, draws them and finds the one under a point. Enabling a renderer
 * adds it to one static list, which spriteHitTest scans, and enlists it in the world; disabling
 * undoes both. Culling and hit tests share the unrotated box from bounds(), while drawInWorld
 * works out its own, since it also applies drawScale and rotation.
 */
#include "platform/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/object/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/sorting_layers.h"

namespace qm {
namespace {
std::vector<SpriteRenderer*>& registry() {
    // Room for a level's sprites from the start: enabling one during play never allocates.
    static std::vector<SpriteRenderer*> list = [] {
        std::vector<SpriteRenderer*> l;
        l.reserve(1024);
        return l;
    }();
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

// Walks from the object up through its parents, so a sprite on a child counts when an enabled
// component above it handles pointer down or up.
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
    // A negative scale mirrors the picture, so its sign is dropped here to keep the box's size
    // positive. A 200 pixel wide sprite at 100 pixels per unit and scale -1 is 2 units wide.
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
    enlistInWorld();
}
void SpriteRenderer::onDisable() {
    // Erasing keeps the others in the order they were enabled, which spriteHitTest relies on to
    // settle ties.
    std::erase(registry(), this);
    leaveWorld();
}
const std::vector<SpriteRenderer*>& SpriteRenderer::enabledRenderers() {
    return registry();
}

bool SpriteRenderer::visibleInWorld(const Camera& camera) const {
    if (!sprite || !sprite->image || color.a <= 0) return false;
    const float halfW = camera.viewWidth() * 0.5f, halfH = camera.viewHeight() * 0.5f;
    const Vec2 centre = camera.gameObject().transform().position();
    const Rect b = bounds();
    const float reach = std::max(b.w, b.h);  // rotation can swing the box this far
    return !(b.x - reach > centre.x + halfW || b.x + b.w + reach < centre.x - halfW ||
             b.y - reach > centre.y + halfH || b.y + b.h + reach < centre.y - halfH);
}

// Needs a sprite with an image, which visibleInWorld checks; the sprite is dereferenced here
// without a test.
void SpriteRenderer::drawInWorld(Renderer& renderer, const Camera& camera) const {
    const Letterbox& viewport = renderer.viewport();
    const Transform& t = gameObject().transform();
    const Vec2 scale = Vec2::scaled(t.lossyScale(), drawScale);
    const Vec2 size = sprite->sizeUnits();
    const float w = std::fabs(size.x * scale.x), h = std::fabs(size.y * scale.y);
    const Vec2 pos = t.position();
    // The unrotated box in output pixels; rotation turns it around the pivot.
    const Vec2 lo = viewport.canvasToOutput(
        camera.worldToCanvas({pos.x - w * sprite->pivot.x, pos.y + h * (1 - sprite->pivot.y)}));
    const Vec2 hi = viewport.canvasToOutput(
        camera.worldToCanvas({pos.x + w * (1 - sprite->pivot.x), pos.y - h * sprite->pivot.y}));
    SDL_FRect dst{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    // A flip flag and a negative scale cancel out, so the picture is mirrored only when exactly
    // one of them holds.
    const bool fx = flipX != (scale.x < 0), fy = flipY != (scale.y < 0);
    // SDL turns clockwise for positive angles, hence the changed sign.
    const double angle = -t.rotationDeg();
    if (!Renderer::nearlyZero(angle)) {
        // SDL turns around the box's centre; move the box so that the pivot stays put.
        const Vec2 pivotPx{dst.x + dst.w * sprite->pivot.x, dst.y + dst.h * (1 - sprite->pivot.y)};
        const Vec2 centrePx{dst.x + dst.w * 0.5f, dst.y + dst.h * 0.5f};
        const float rad = static_cast<float>(angle * M_PI / 180.0);
        // With a 100 × 100 box, pivot (0, 0.5) and angle 90, off is (50, 0) and turned is (0, 50),
        // so the box moves by (-50, 50) and its centre ends up straight below the pivot.
        const Vec2 off = centrePx - pivotPx;
        const Vec2 turned{off.x * std::cos(rad) - off.y * std::sin(rad),
                          off.x * std::sin(rad) + off.y * std::cos(rad)};
        dst.x += turned.x - off.x;
        dst.y += turned.y - off.y;
    }
    renderer.drawTexture(sprite->image, dst, color, angle, fx, fy, 0, 1);
    ++renderer.stats().sprites;
}

GameObject* spriteHitTest(Vec2 worldPoint) {
    const SpriteRenderer* best = nullptr;
    for (const SpriteRenderer* s : registry()) {
        if (!s->sprite || s->gameObject().isPendingDestroy()) continue;
        // Only a strictly lower sprite is skipped, so on equal layer and order the one enabled
        // last wins. This cheap test comes before the bounds check and the walk up the parents.
        if (best && (s->sortingLayer < best->sortingLayer ||
                     (s->sortingLayer == best->sortingLayer && s->sortingOrder < best->sortingOrder)))
            continue;
        if (!s->bounds().contains(worldPoint)) continue;
        if (CanvasLayer::of(s->gameObject())) continue;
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

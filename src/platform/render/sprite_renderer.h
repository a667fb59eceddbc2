#pragma once
// Draws a sprite at its object's transform in the world, ordered by sorting layer then order in layer.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vec2.h"
#include "platform/physics/draw_order.h"
#include "platform/render/drawable.h"
#include "platform/render/sprite.h"

namespace qm {

class SpriteRenderer : public Behaviour<SpriteRenderer, Drawable> {
  public:
    SpriteRef sprite;
    Color color = Color::white();
    // A squash or stretch of the picture alone, around its pivot (a tile landing): bounds, hit tests and
    // physics keep the transform's size.
    Vec2 drawScale{1.0f, 1.0f};
    bool flipX = false;
    bool flipY = false;
    int sortingLayer = 0;  // higher layers draw above
    int sortingOrder = 0;  // within a layer, higher draws above

    // Puts the renderer on the layer of that name in its engine's SortingLayers. False, and the layer
    // unchanged, when no layer has that name.
    bool setSortingLayerName(std::string_view name);

    // The world-space box the sprite covers (its size × the object's scale, around the pivot); empty with no
    // sprite.
    Rect bounds() const;

    void onEnable() override;
    void onDisable() override;
    // Every enabled renderer on an active object, in the order they were enabled.
    static const std::vector<SpriteRenderer*>& enabledRenderers();

    // A sprite with its picture and some alpha whose box (with room to turn) meets the camera's view.
    bool visibleInWorld(const Camera& camera) const override;
    WorldSortKey worldSortKey() const override { return {sortingLayer, sortingOrder, 0}; }
    void drawInWorld(Renderer& renderer, const Camera& camera) const override;
};

// The topmost sprite (by sorting layer, then order) whose bounds hold the world point and whose object, or an
// ancestor, takes pointer events; null when none. Sprites under a canvas layer are not considered.
GameObject* spriteHitTest(Vec2 worldPoint);

// How high an object's sprite draws (its first SpriteRenderer, while enabled on an active object), for
// ranking the physics colliders under a tap.
const DrawOrderSource& spriteDrawOrder();

}  // namespace qm

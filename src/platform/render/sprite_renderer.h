#pragma once
// Draws a sprite at its object's transform in the world, ordered by sorting layer then order in layer.
#include <string>
#include <vector>

#include "platform/math/vec2.h"
#include "platform/render/drawable.h"
#include "platform/render/sprite.h"

namespace qm {

class SpriteRenderer : public Behaviour<SpriteRenderer, Drawable> {
  public:
    SpriteRef sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    int sortingLayer = 0;  // higher layers draw above
    int sortingOrder = 0;  // within a layer, higher draws above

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

}  // namespace qm

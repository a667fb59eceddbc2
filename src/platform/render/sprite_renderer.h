#pragma once
// Draws a sprite at its object's transform in the world, ordered by sorting layer then order in layer.
#include <string>

#include "platform/math/vec2.h"
#include "platform/object/component.h"
#include "platform/render/sprite.h"

namespace qm {

class SpriteRenderer : public Behaviour<SpriteRenderer> {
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
};

}  // namespace qm

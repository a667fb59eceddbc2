#pragma once
// A sprite: a named picture with its size in pixels and how many pixels make one world unit. Identity
// matters: two renderers show "the same sprite" when they hold the same Sprite object. The drawing layer
// attaches its texture through `image`.
#include <memory>
#include <string>

#include "platform/math/vec2.h"

namespace qm {

class Image;

struct Sprite {
    std::string name;
    int widthPx = 0;
    int heightPx = 0;
    float pixelsPerUnit = 100.0f;
    Vec2 pivot{0.5f, 0.5f};  // fraction of the size, from the bottom-left
    // Nine-slice border in pixels on every side, for interface images drawn Sliced (0: not sliceable).
    float sliceBorderPx = 0.0f;
    std::shared_ptr<const Image> image;  // the pixels, when the drawing layer has them

    Vec2 sizeUnits() const { return {widthPx / pixelsPerUnit, heightPx / pixelsPerUnit}; }
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace qm

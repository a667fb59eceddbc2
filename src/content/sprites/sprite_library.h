#pragma once
// The game's sprites by art name, drawn on first use and kept for the run, so the same name always gives the
// same Sprite object (goal pictures are matched by sprite identity).
#include <string_view>

#include "platform/render/sprite.h"

namespace qm {

// World sprites are drawn so that `kPixelsPerUnit` pixels make one world unit: a tile is one unit wide.
constexpr float kPixelsPerUnit = 160.0f;

// The sprite of an art item at its recommended size; null (and a log line) for an unknown name.
SpriteRef gameSprite(std::string_view artName);
// The same at another height in pixels (a separate cached sprite per height).
SpriteRef gameSprite(std::string_view artName, int heightPx);

}  // namespace qm

#pragma once
// The game's sprites by art name. A sprite exists at once with its name, size and pivot (layout, bounds and
// hit tests work); its picture is drawn on a worker thread and attached when ready. The cached forms give the
// same Sprite object for the same name and size (goal pictures are matched by sprite identity).
#include <string_view>

#include "platform/render/sprite.h"

namespace qm {

// World sprites are drawn so that `kPixelsPerUnit` pixels make one world unit: a tile is one unit wide.
constexpr float kPixelsPerUnit = 160.0f;

// The sprite of an art item at its recommended size; null (and a log line) for an unknown name.
SpriteRef gameSprite(std::string_view artName);
// The same at another height in pixels (a separate cached sprite per height), keeping its world size.
SpriteRef gameSprite(std::string_view artName, int heightPx);

// A new, uncached sprite of an art item drawn `heightPx` high (0: its recommended height), with the given
// pixels per world unit; `sliceable` keeps the item's nine-slice border. Null (and a log line) for an unknown
// name.
SpriteRef makeArtSprite(std::string_view artName, int heightPx, float pixelsPerUnit, bool sliceable);

}  // namespace qm

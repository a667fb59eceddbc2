#pragma once
// The game's sprites by art name. A sprite exists at once with its name, size and pivot (layout, bounds and
// hit tests work); its picture is drawn on a worker thread and attached when ready. The cached forms give the
// same Sprite object for the same name and size (goal pictures are matched by sprite identity).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/sprite.h"

namespace qm {

// World sprites are drawn so that `kPixelsPerUnit` pixels make one world unit: a tile is one unit wide.
constexpr float kPixelsPerUnit = 160.0f;

// Pictures are drawn at the size they are shown at: a sprite keeps its size (in pixels of the 1920 × 1080
// design, and in world units), but its picture is drawn `artPixelScale()` times that many pixels, the
// window's pixels per design pixel (at most 1). Headless runs and tools that draw at the design size keep 1.
void setArtPixelScale(float scale);
float artPixelScale();
// The height in pixels a picture `heightPx` high in the design is drawn at.
int artDrawnHeight(int heightPx);

// The sprite of an art item at its recommended size; null (and a log line) for an unknown name.
SpriteRef gameSprite(std::string_view artName);
// The same at another height in pixels (a separate cached sprite per height), keeping its world size. The
// cached sprite keeps the scale it was first drawn at, so that a tile and the goal showing it stay the same
// sprite however the window changes.
SpriteRef gameSprite(std::string_view artName, int heightPx);

// The name and height of every cached game sprite something besides the cache holds.
std::vector<std::pair<std::string, int>> gameSpritesInUse();

// A new, uncached sprite of an art item drawn `heightPx` high (0: its recommended height), with the given
// pixels per world unit; `sliceable` keeps the item's nine-slice border. Null (and a log line) for an unknown
// name.
SpriteRef makeArtSprite(std::string_view artName, int heightPx, float pixelsPerUnit, bool sliceable);

}  // namespace qm

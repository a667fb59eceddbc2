#pragma once
// The colour a window shows where the game has not drawn yet: when it first appears (before the first frame
// is presented) and where a resize uncovers new room. On X the display server paints it, so a window made
// hidden, given this colour and then shown appears in the game's colour at once instead of black. Elsewhere
// (Wayland shows a window only with its first frame) nothing is done.
#include <SDL.h>

#include <cstdint>

#include "platform/math/vec2.h"

namespace qm {

// Which bits of a pixel hold each channel (an X visual's masks).
struct PixelMasks {
    unsigned long red = 0, green = 0, blue = 0;
};

// `color` (0..1 channels, alpha ignored) as a pixel value under those masks.
unsigned long pixelValue(Color color, PixelMasks masks);

// True when the display now fills the window's undrawn parts with `color`.
bool fillUndrawnWith(SDL_Window* window, Color color);

}  // namespace qm

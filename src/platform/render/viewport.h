#pragma once
// The letterbox: where the 16:9 interface canvas (and the world view, which covers the same area) sits in a
// window or picture of any size. The canvas is scaled as large as fits, centred, with bars on the two other
// sides. Points convert both ways through here.
#include "platform/math/vec2.h"

namespace qm {

struct Letterbox {
    int x = 0, y = 0;  // top-left of the canvas area, in output pixels (y down)
    int w = 0, h = 0;  // size of the canvas area in output pixels
    float scale = 1;   // output pixels per canvas unit

    // Output pixel (y down, as windows report them) to canvas units (y up).
    Vec2 outputToCanvas(Vec2 px) const;
    // Canvas units to output pixels.
    Vec2 canvasToOutput(Vec2 canvas) const;
};

// The letterbox for an output of `width` × `height` pixels. Sizes below 1 are taken as 1.
Letterbox letterbox(int width, int height);

}  // namespace qm

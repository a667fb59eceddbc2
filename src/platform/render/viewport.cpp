/*
 * Fits the canvas into an output and converts points between the two; both conversions read the
 * rectangle letterbox() computes and undo each other.
 */
#include "platform/render/viewport.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"

namespace qm {

Letterbox letterbox(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    Letterbox lb;
    // The smaller ratio keeps both sides inside: a 16:9 canvas in 1600 × 1000 pixels becomes 1600
    // × 900 with y = 50.
    lb.scale = std::min(width / kCanvasWidth, height / kCanvasHeight);
    lb.w = std::max(1, static_cast<int>(std::lround(kCanvasWidth * lb.scale)));
    lb.h = std::max(1, static_cast<int>(std::lround(kCanvasHeight * lb.scale)));
    lb.w = std::min(lb.w, width);
    lb.h = std::min(lb.h, height);
    lb.x = (width - lb.w) / 2;
    lb.y = (height - lb.h) / 2;
    return lb;
}

Vec2 Letterbox::outputToCanvas(Vec2 px) const {
    // Uses the rounded w and h rather than scale, so the canvas corners land exactly on the area's
    // edges.
    const float sx = w / kCanvasWidth, sy = h / kCanvasHeight;
    return {(px.x - x) / sx, kCanvasHeight - (px.y - y) / sy};
}

Vec2 Letterbox::canvasToOutput(Vec2 canvas) const {
    const float sx = w / kCanvasWidth, sy = h / kCanvasHeight;
    return {x + canvas.x * sx, y + (kCanvasHeight - canvas.y) * sy};
}

}  // namespace qm

/*
 * Fits a wanted window size into a display's usable area and finds that area. usableBounds
 * supplies the rectangle that placeWindow takes as its limit.
 */
#include "platform/window/window_placement.h"

#include <algorithm>
#include <cmath>

namespace qm {

SDL_Rect placeWindow(int wantW, int wantH, const SDL_Rect& usable, const WindowFrame& frame) {
    constexpr int kSmallestW = 160, kSmallestH = 90;  // the window's own minimum size
    wantW = std::max(wantW, kSmallestW);
    wantH = std::max(wantH, kSmallestH);
    const int roomW = std::max(usable.w - frame.left - frame.right, kSmallestW);
    const int roomH = std::max(usable.h - frame.top - frame.bottom, kSmallestH);
    // One factor serves both sides, which keeps the shape: 1280 × 720 in a 1024 × 768 area without
    // a frame gives 0.8, so 1024 × 576 at y offset 96.
    const double shrink = std::min({1.0, static_cast<double>(roomW) / wantW, static_cast<double>(roomH) / wantH});
    SDL_Rect r;
    r.w = std::max(kSmallestW, static_cast<int>(std::floor(wantW * shrink)));
    r.h = std::max(kSmallestH, static_cast<int>(std::floor(wantH * shrink)));
    // Centred with its frame; a window larger than the area (a display under the minimum) starts at its corner.
    const int outerW = r.w + frame.left + frame.right, outerH = r.h + frame.top + frame.bottom;
    r.x = usable.x + std::max(0, (usable.w - outerW) / 2) + frame.left;
    r.y = usable.y + std::max(0, (usable.h - outerH) / 2) + frame.top;
    return r;
}

bool usableBounds(SDL_Window* window, SDL_Rect& out) {
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (display < 0) display = 0;
    // An empty or failed usable area falls back to the display's full bounds.
    if (SDL_GetDisplayUsableBounds(display, &out) == 0 && out.w > 0 && out.h > 0) return true;
    return SDL_GetDisplayBounds(display, &out) == 0 && out.w > 0 && out.h > 0;
}

}  // namespace qm

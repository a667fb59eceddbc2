/*
 * Packs a colour into the bit layout of a window's X visual and sets it as the window's
 * background, reporting false wherever there is no X11 window to set.
 */
#include "platform/window/undrawn_fill.h"

#include <SDL_syswm.h>
#ifndef __EMSCRIPTEN__
#include <X11/Xlib.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>

namespace qm {

unsigned long pixelValue(Color color, PixelMasks masks) {
    auto channel = [](float v, unsigned long mask) -> unsigned long {
        // An empty mask has no lowest set bit to shift to. For mask 0xF800 the shift is 11 and the
        // top level 31, so 0.5 becomes 15.5, rounds to 16 and gives 0x8000.
        if (mask == 0) return 0;
        const int shift = std::countr_zero(mask);
        const unsigned long top = mask >> shift;  // all ones: the channel's largest value
        const auto level = static_cast<unsigned long>(std::lround(std::clamp(v, 0.0f, 1.0f) * top));
        return (level << shift) & mask;
    };
    return channel(color.r, masks.red) | channel(color.g, masks.green) | channel(color.b, masks.blue);
}

#ifdef __EMSCRIPTEN__
// The page paints the canvas's background itself (the shell's colour); there is no X window.
bool fillUndrawnWith(SDL_Window*, Color) {
    return false;
}
#else
bool fillUndrawnWith(SDL_Window* window, Color color) {
    SDL_SysWMinfo info;
    // SDL reads the version from the struct before filling it, so this must precede the query.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    const ::Window xwindow = info.info.x11.window;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, xwindow, &attributes) || !attributes.visual) return false;
    const Visual& visual = *attributes.visual;
    XSetWindowBackground(display, xwindow,
                         pixelValue(color, {visual.red_mask, visual.green_mask, visual.blue_mask}));
    // Xlib buffers requests; flushing sends the new background without waiting for later traffic.
    XFlush(display);
    return true;
}
#endif

}  // namespace qm

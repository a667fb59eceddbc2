#pragma once
// Where a window of the game goes on its display: the size asked for, made smaller (keeping its shape) when
// it does not fit the display's usable area (the screen less its panels and docks) with its frame, and
// centred in that area, so that no corner is ever off screen.
#include <SDL.h>

namespace qm {

struct WindowFrame {
    int top = 0, left = 0, bottom = 0, right = 0;  // the decorations around the window's inside
};

// The inside's place and size (SDL's window rectangle) for a window that wants `wantW` × `wantH`.
SDL_Rect placeWindow(int wantW, int wantH, const SDL_Rect& usable, const WindowFrame& frame = {});

// The usable area of the display that holds `window` (or of the first display when `window` is null);
// false when SDL knows none.
bool usableBounds(SDL_Window* window, SDL_Rect& out);

}  // namespace qm

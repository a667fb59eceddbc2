#pragma once
// SDL_ttf, loaded when the first font cache is made rather than linked, so that the window's first picture
// does not wait for FreeType, HarfBuzz and theirs (about 2 ms of every start, before main). The header still
// gives the types and constants; every call goes through one table, filled from libSDL2_ttf-2.0.so.0.
//
// When the load fails no text is drawn, and the log says "text: SDL_ttf is not available (...)" once.
#include <SDL_ttf.h>

#include <string>

namespace qm {

#define QM_TTF_FUNCTIONS(X)   \
    X(TTF_CloseFont)          \
    X(TTF_FontAscent)         \
    X(TTF_FontHeight)         \
    X(TTF_FontLineSkip)       \
    X(TTF_Init)               \
    X(TTF_OpenFont)           \
    X(TTF_Quit)               \
    X(TTF_RenderUTF8_Blended) \
    X(TTF_SetFontHinting)     \
    X(TTF_SetFontOutline)     \
    X(TTF_SetFontStyle)       \
    X(TTF_SizeUTF8)

struct TtfApi {
#define QM_TTF_MEMBER(name) decltype(&::name) name = nullptr;
    QM_TTF_FUNCTIONS(QM_TTF_MEMBER)
#undef QM_TTF_MEMBER
};

// The loaded table, or null with `reason` set. Any thread.
const TtfApi* ttfApi(std::string& reason);

// Tests only: the next load uses this file name instead; "" goes back to the packaged one.
void useTtfLibraryForTesting(std::string name);

}  // namespace qm

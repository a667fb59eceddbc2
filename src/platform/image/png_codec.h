#pragma once
// SDL_image, loaded the first time a PNG is read or written rather than linked: the game itself never does
// either (only the tools and tests do), and SDL_image brings the TIFF, WebP and JPEG libraries and theirs,
// which cost every start of the game about 4 ms before main. Every call goes through one table, filled from
// libSDL2_image-2.0.so.0.
//
// When the load fails, reading and writing PNGs fail, and the log says "image: SDL_image is not available
// (...)" once.
#include <SDL_image.h>

#include <string>

namespace qm {

#define QM_PNG_CODEC_FUNCTIONS(X) \
    X(IMG_Load)                   \
    X(IMG_SavePNG)

struct PngCodecApi {
#define QM_PNG_CODEC_MEMBER(name) decltype(&::name) name = nullptr;
    QM_PNG_CODEC_FUNCTIONS(QM_PNG_CODEC_MEMBER)
#undef QM_PNG_CODEC_MEMBER
};

// The loaded table, or null with `reason` set. Any thread.
const PngCodecApi* pngCodec(std::string& reason);

// Tests only: the next load uses this file name instead; "" goes back to the packaged one.
void usePngCodecLibraryForTesting(std::string name);

}  // namespace qm

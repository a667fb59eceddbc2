/*
 * Keeps straight-alpha RGBA8 pictures in memory, blends colours and pictures into them, and moves
 * them to and from image files. Single pixels and whole pictures both go through one blending
 * step, `over`, so they mix alike. Saving and loading first ask for the codec table, then pass the
 * pixels through an SDL surface with the same byte order as the pixel vector. On failure the
 * caller gets only the return value; the cause goes to the log.
 */
#include "platform/image/image.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/image/png_codec.h"
#include "platform/log/log.h"

namespace qm {

// The pixel count uses the clamped members, so width_ and height_ must stay declared before
// pixels_.
Image::Image(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

Rgba8 Image::at(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < width_ && y < height_);
    // Rows are packed without padding: in a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 +
    // 3) * 4 = 92.
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::set(int x, int y, Rgba8 c) {
    assert(x >= 0 && y >= 0 && x < width_ && y < height_);
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

namespace {

// Straight-alpha source-over on one pixel, in floats to keep rounding honest for faint edges.
void over(uint8_t* d, const uint8_t* s, float coverage) {
    const float sa = s[3] / 255.0f * std::clamp(coverage, 0.0f, 1.0f);
    // Besides saving work, this keeps the division below away from zero, since oa is at least sa.
    if (sa <= 0.0f) return;
    const float da = d[3] / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    for (int i = 0; i < 3; ++i) {
        // Each colour is weighted by its own alpha, then divided by the result's alpha to stay
        // straight. With sa 0.5, source 200 over an opaque 100 gives 150; over a fully transparent
        // pixel it stays 200.
        const float c = (s[i] * sa + d[i] * da * (1.0f - sa)) / oa;
        d[i] = static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 255.0f)));
    }
    d[3] = static_cast<uint8_t>(std::lround(oa * 255.0f));
}

}  // namespace

void Image::blendPixel(int x, int y, Rgba8 c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const uint8_t s[4] = {c.r, c.g, c.b, c.a};
    over(&pixels_[(static_cast<size_t>(y) * width_ + x) * 4], s, coverage);
}

void Image::compositeOver(const Image& src, int x, int y, float opacity) {
    // Clipping happens once here, so the loops need no bounds tests. With x = -3, px starts at 0
    // and reads source column 3; without overlap the loops don't run.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(width_, x + src.width()), y1 = std::min(height_, y + src.height());
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            const uint8_t* s = &src.pixels_[(static_cast<size_t>(py - y) * src.width_ + (px - x)) * 4];
            over(&pixels_[(static_cast<size_t>(py) * width_ + px) * 4], s, opacity);
        }
    }
}

void Image::fill(Rgba8 c) {
    for (size_t i = 0; i + 3 < pixels_.size(); i += 4) {
        pixels_[i] = c.r;
        pixels_[i + 1] = c.g;
        pixels_[i + 2] = c.b;
        pixels_[i + 3] = c.a;
    }
}

bool savePng(const Image& image, const std::string& path) {
    if (image.empty()) {
        debuglog::write("savePng: empty picture, nothing written to " + path);
        return false;
    }
    std::string unavailable;
    const PngCodecApi* codec = pngCodec(unavailable);
    if (!codec) {
        debuglog::write("savePng: cannot write " + path + ": " + unavailable);
        return false;
    }
    // RGBA32 names the byte order R, G, B, A whatever the machine: the picture's own layout.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels().data()), image.width(),
                                           image.height(), 32, image.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        debuglog::write(std::string("savePng: cannot wrap pixels: ") + SDL_GetError());
        return false;
    }
    const int rc = codec->IMG_SavePNG(surface, path.c_str());
    // The surface only borrowed the picture's pixels, so this frees the wrapper alone, and does so
    // before the result is tested.
    SDL_FreeSurface(surface);
    if (rc != 0) {
        debuglog::write("savePng: cannot write " + path + ": " + SDL_GetError());
        return false;
    }
    return true;
}

std::optional<Image> loadPng(const std::string& path) {
    std::string unavailable;
    const PngCodecApi* codec = pngCodec(unavailable);
    if (!codec) {
        debuglog::write("loadPng: cannot read " + path + ": " + unavailable);
        return std::nullopt;
    }
    SDL_Surface* loaded = codec->IMG_Load(path.c_str());
    if (!loaded) {
        debuglog::write("loadPng: cannot read " + path + ": " + SDL_GetError());
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Conversion made a separate surface, so the decoded one can go now, whether or not that
    // succeeded.
    SDL_FreeSurface(loaded);
    if (!rgba) {
        debuglog::write("loadPng: cannot convert " + path + ": " + SDL_GetError());
        return std::nullopt;
    }
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row because SDL may pad its rows: pitch can exceed w * 4, while Image has no
    // padding.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(&image.pixels()[static_cast<size_t>(y) * rgba->w * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace qm

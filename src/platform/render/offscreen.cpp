#include "platform/render/offscreen.h"

#include <algorithm>

#include "platform/log/log.h"

namespace qm {

OffscreenTarget::OffscreenTarget(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        debuglog::write(std::string("offscreen: cannot make a surface: ") + SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_)
        debuglog::write(std::string("offscreen: cannot make a software renderer: ") + SDL_GetError());
}

OffscreenTarget::~OffscreenTarget() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

Image OffscreenTarget::read() const {
    Image out(width_, height_);
    if (!surface_) return out;
    SDL_LockSurface(surface_);
    auto& px = out.pixels();
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface_->pixels) +
                                                            static_cast<size_t>(y) * surface_->pitch);
        for (int x = 0; x < width_; ++x) {
            const uint32_t v = row[x];
            uint8_t* d = &px[(static_cast<size_t>(y) * width_ + x) * 4];
            d[0] = static_cast<uint8_t>(v >> 16);
            d[1] = static_cast<uint8_t>(v >> 8);
            d[2] = static_cast<uint8_t>(v);
            d[3] = 255;
        }
    }
    SDL_UnlockSurface(surface_);
    return out;
}

bool OffscreenTarget::savePng(const std::string& path) const {
    return qm::savePng(read(), path);
}

}  // namespace qm

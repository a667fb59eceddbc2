#pragma once
// An offscreen picture to draw frames into: a 32-bit surface with SDL's software renderer over it. Needs no
// window, no video driver and no display; the same drawing code as the window runs on it. Screenshots and the
// pixel tests use this, so their pixels do not depend on a graphics driver.
#include <SDL.h>

#include <string>

#include "platform/image/image.h"

namespace qm {

class OffscreenTarget {
  public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    SDL_Renderer* renderer() const { return renderer_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // What has been drawn so far, as straight-alpha RGBA (opaque).
    Image read() const;
    bool savePng(const std::string& path) const;

  private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace qm

#pragma once
// A plain picture in memory: straight (not premultiplied) alpha RGBA8, row-major, top row first.
// Made by the game's own art code and handed to the renderer, which uploads it as a texture.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

class Image {
  public:
    Image() = default;
    // A fully transparent picture; negative sizes are treated as 0.
    Image(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }

    // Four bytes per pixel, R G B A, width * height pixels.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& pixels() { return pixels_; }

    // Pixel access; coordinates must be inside the picture (asserted).
    Rgba8 at(int x, int y) const;
    void set(int x, int y, Rgba8 c);

    // Source-over compositing of one straight-alpha colour onto a pixel; `coverage` (0..1) scales its alpha.
    // Outside the picture this does nothing.
    void blendPixel(int x, int y, Rgba8 c, float coverage = 1.0f);

    // Source-over compositing of a whole picture with its top-left corner at (x, y), clipped to this picture.
    void compositeOver(const Image& src, int x, int y, float opacity = 1.0f);

    void fill(Rgba8 c);

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

// Writes a PNG through SDL_image (no SDL_Init needed). Logs and returns false on failure or an empty picture.
bool savePng(const Image& image, const std::string& path);

// Reads any picture SDL_image can decode, converted to straight-alpha RGBA8. Logs and returns nothing on
// failure.
std::optional<Image> loadPng(const std::string& path);

}  // namespace qm

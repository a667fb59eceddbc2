#pragma once
// The drawing kit: a floating-point, premultiplied-alpha canvas on which distance-field shapes are filled
// with solid colours, gradients or procedural paints, with anti-aliased edges, soft shadows, glows and blend
// modes.
//
// Units: shapes and paints are given in drawing units; one unit is `pixelsPerUnit` pixels. Art is designed
// once in a fixed unit grid (say 100 x 100) and drawn at any pixel size by choosing the scale. Edges are
// anti-aliased over one pixel whatever the scale; `feather` widens the ramp for soft shapes.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/image/image.h"
#include "platform/image/shape.h"

namespace qm::draw {

// Straight-alpha colour, each channel 0..1 (sRGB values, blended as they are, as painters expect).
struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    static Color hex(uint32_t rgb, float alpha = 1.0f);
    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    Color mixed(Color o, float t) const;
    Color lighter(float t) const;  // towards white
    Color darker(float t) const;   // towards a deep, slightly saturated shade
    Color saturated(float factor) const;
};

struct GradientStop {
    float at;  // 0..1 along the gradient
    Color color;
};

class Paint {
  public:
    Paint(Color c) : kind_(Kind::Solid), solid_(c) {}  // NOLINT: a colour is a paint
    static Paint solid(Color c) { return Paint(c); }
    static Paint linear(Vec2 from, Vec2 to, std::vector<GradientStop> stops);
    static Paint linear(Vec2 from, Vec2 to, Color a, Color b) { return linear(from, to, {{0, a}, {1, b}}); }
    static Paint radial(Vec2 centre, float radius, std::vector<GradientStop> stops);
    static Paint radial(Vec2 centre, float radius, Color a, Color b) {
        return radial(centre, radius, {{0, a}, {1, b}});
    }
    // Any colour field, for textures (wood grain, crumbs, grass).
    static Paint custom(std::function<Color(Vec2)> fn);

    Color at(Vec2 p) const;

  private:
    enum class Kind { Solid, Linear, Radial, Custom };
    Paint() = default;
    Color sample(float t) const;
    Kind kind_ = Kind::Solid;
    Color solid_;
    Vec2 p0_, p1_;
    float radius_ = 1;
    std::vector<GradientStop> stops_;
    std::function<Color(Vec2)> fn_;
};

enum class Blend {
    Over,   // ordinary painting
    Atop,   // paints only where the canvas already has paint, keeping its alpha: shading inside a drawn shape
    Add,    // light: glows and sparkles
    Erase,  // removes paint by the source's alpha: holes and cut-outs
    Multiply,  // darkens by the source colour, keeping alpha
};

class Canvas {
  public:
    Canvas(int widthPx, int heightPx, float pixelsPerUnit = 1.0f);
    // A strip of a widthPx x heightPx drawing: only rows [firstRow, firstRow + rows) are kept, and every
    // operation paints exactly the pixels it would paint there on the whole canvas (so a drawing made strip
    // by strip is the same, bit for bit, at a fraction of the memory). Positions and sizes stay those of the
    // whole drawing. dropShadow needs the whole canvas (its blur reads rows beyond the strip).
    Canvas(int widthPx, int heightPx, float pixelsPerUnit, int firstRow, int rows);

    int width() const { return width_; }
    int height() const { return height_; }
    // The rows this canvas keeps (all of them unless it is a strip).
    int firstRow() const { return top_; }
    int rowsKept() const { return rows_; }
    float pixelsPerUnit() const { return scale_; }
    // Size in drawing units.
    float unitsWide() const { return width_ / scale_; }
    float unitsHigh() const { return height_ / scale_; }

    // Fills the shape. `feather` (units) softens the edge beyond the one-pixel anti-aliasing ramp.
    void fill(const Shape& shape, const Paint& paint, float feather = 0.0f, Blend blend = Blend::Over,
              float opacity = 1.0f);
    // Paints a band of `width` units centred on the shape's edge.
    void stroke(const Shape& shape, float width, const Paint& paint, Blend blend = Blend::Over);
    // A soft shadow of the shape: offset, blurred by `blur` units.
    void shadow(const Shape& shape, Vec2 offset, float blur, Color color);
    // Fills the whole canvas.
    void flood(const Paint& paint, Blend blend = Blend::Over);

    // Composites another canvas of the same size on top.
    void draw(const Canvas& layer, float opacity = 1.0f, Blend blend = Blend::Over);
    // Paints the layer's silhouette, blurred and offset, in `color` under what comes next: a soft drop shadow
    // of anything already drawn on the layer.
    void dropShadow(const Canvas& layer, Vec2 offset, float blur, Color color);
    // Draws a straight-alpha picture with its top-left corner at `topLeft` (units), bilinearly resampled so
    // that each of its pixels covers `unitsPerPixel` units (0: one canvas pixel, drawn as it is).
    void drawImage(const Image& image, Vec2 topLeft, float unitsPerPixel = 0.0f, float opacity = 1.0f);

    // Premultiplied RGBA of one pixel (for tests and tools); y must be one of the rows kept.
    const float* pixel(int x, int y) const {
        return &data_[(static_cast<size_t>(y - top_) * width_ + x) * 4];
    }

    Image toImage() const;
    // Writes the rows kept into the same rows of `image` (width() wide, height() high), as toImage would.
    void copyRowsTo(Image& image) const;

  private:
    int width_, height_;
    int top_ = 0, rows_ = 0;  // the rows kept
    float scale_;
    std::vector<float> data_;  // premultiplied RGBA
    void blendAt(size_t index, Color c, float alpha, Blend blend);
};

// Draws a picture strip by strip, `draw` painting the whole drawing on each strip of at most `stripRows`
// rows: the same pixels as drawing it on one canvas, with only one strip's floating-point scratch alive.
// For drawings made of fills, strokes, floods, images and layers of the same strip (no dropShadow).
Image drawInStrips(int widthPx, int heightPx, float pixelsPerUnit, int stripRows,
                   const std::function<void(Canvas&)>& draw);

// Smooth random field in 0..1 (value noise on a unit lattice), repeatable for a seed.
float valueNoise(Vec2 p, uint32_t seed = 0);
// Several octaves of value noise, 0..1.
float fractalNoise(Vec2 p, int octaves, uint32_t seed = 0);
// Repeatable hash of an integer, 0..1.
float hash01(uint32_t n);

}  // namespace qm::draw

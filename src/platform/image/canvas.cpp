/*
 * Draws shapes, gradients, images and shadows into a float RGBA buffer and converts it to an 8-bit
 * image. Callers give positions in units, which scale_ turns into pixels, and each pixel is
 * sampled at its centre. The buffer holds colour already multiplied by alpha, and every drawing
 * method ends in blendAt, which keeps it so. A canvas may hold only a strip of rows of a larger
 * picture: coordinates still refer to the whole picture, and top_ is subtracted only when indexing
 * the buffer. Large fills, floods and blurs are split across threads by rows.
 */
#include "platform/image/canvas.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <thread>

namespace qm::draw {

// Takes 0xRRGGBB: 0xff8000 gives red 1, green 128/255 (about 0.5) and blue 0.
Color Color::hex(uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
}
// Mixes alpha along with the colour. `t` is not clamped, so values outside 0 to 1 go past either
// end.
Color Color::mixed(Color o, float t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}
// White is given this colour's own alpha, so only the colour changes, not the opacity.
Color Color::lighter(float t) const {
    return mixed({1, 1, 1, a}, t);
}
Color Color::darker(float t) const {
    // Shade towards a darker, richer version of the same hue instead of grey, as cartoon shading does.
    const Color deep{r * r * 0.55f, g * g * 0.55f, b * b * 0.6f + 0.04f, a};
    return mixed(deep, t);
}
// Moves each channel away from or towards the colour's brightness: 0 gives grey, 1 leaves it as it
// is. For (1, 0.5, 0.5) the brightness is 0.65, so a factor of 2 gives red 1.35, clamped to 1, and
// 0.35 for the other two.
Color Color::saturated(float f) const {
    const float l = 0.3f * r + 0.59f * g + 0.11f * b;
    auto c = [&](float v) { return std::clamp(l + (v - l) * f, 0.0f, 1.0f); };
    return {c(r), c(g), c(b), a};
}

namespace {

// Runs body(begin, end) over [0, count) split across threads when the work is large enough to pay for them.
// Every pixel is written by exactly one thread, so the result is the same as running it in one go.
template <class Body>
void parallelRows(int count, size_t pixels, const Body& body) {
    constexpr size_t kPixelsPerThread = 60000;
#ifdef __EMSCRIPTEN__
    const unsigned hw = 1;  // the browser build has no threads
#else
    const unsigned hw = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
#endif
    // One thread per full 60000 pixels, up to `hw`: 200000 pixels get three. hardware_concurrency
    // may return 0 when it does not know, hence the lower bound of 1 above.
    const int threads =
        static_cast<int>(std::min<size_t>(hw, std::max<size_t>(1, pixels / kPixelsPerThread)));
    if (threads <= 1 || count < 2) {
        body(0, count);
        return;
    }
    std::vector<std::thread> pool;
    // Rounded up so that no row is left over: 100 rows on three threads become 34, 34 and 32. With
    // few rows the later shares can be empty, and those start no thread.
    const int per = (count + threads - 1) / threads;
    for (int t = 1; t < threads; ++t) {
        const int b = t * per, e = std::min(count, b + per);
        if (b < e) pool.emplace_back([&body, b, e] { body(b, e); });
    }
    // The calling thread does the first share itself. The join must follow before returning,
    // because the threads hold a reference to `body`.
    body(0, std::min(count, per));
    for (std::thread& th : pool) th.join();
}

}  // namespace

// The stops must be in ascending order of `at`; sample() walks them in order and does not sort.
Paint Paint::linear(Vec2 from, Vec2 to, std::vector<GradientStop> stops) {
    Paint p;
    p.kind_ = Kind::Linear;
    p.p0_ = from;
    p.p1_ = to;
    p.stops_ = std::move(stops);
    return p;
}
Paint Paint::radial(Vec2 centre, float radius, std::vector<GradientStop> stops) {
    Paint p;
    p.kind_ = Kind::Radial;
    p.p0_ = centre;
    // Kept above zero because at() divides by it.
    p.radius_ = std::max(radius, 1e-6f);
    p.stops_ = std::move(stops);
    return p;
}
Paint Paint::custom(std::function<Color(Vec2)> fn) {
    Paint p;
    p.kind_ = Kind::Custom;
    p.fn_ = std::move(fn);
    return p;
}

// Holds the first colour before the first stop and the last colour after the last. With stops at
// 0.2 and 0.6, t = 0.3 lies a quarter of the way between them. Two stops at the same position make
// a hard edge; no stops give a default Color.
Color Paint::sample(float t) const {
    if (stops_.empty()) return {};
    if (t <= stops_.front().at) return stops_.front().color;
    for (size_t i = 1; i < stops_.size(); ++i) {
        if (t <= stops_[i].at) {
            const float span = std::max(stops_[i].at - stops_[i - 1].at, 1e-6f);
            return stops_[i - 1].color.mixed(stops_[i].color, (t - stops_[i - 1].at) / span);
        }
    }
    return stops_.back().color;
}

Color Paint::at(Vec2 p) const {
    switch (kind_) {
        case Kind::Solid:
            return solid_;
        case Kind::Linear: {
            const Vec2 d = p1_ - p0_;
            // Projects the point onto the line from p0_ to p1_. From (0, 0) to (10, 0), the point
            // (2.5, 7) gives 0.25, whatever its y. If both ends coincide the result is 0, the
            // first stop.
            const float t = dot(p - p0_, d) / std::max(dot(d, d), 1e-12f);
            return sample(std::clamp(t, 0.0f, 1.0f));
        }
        case Kind::Radial:
            return sample(std::clamp(length(p - p0_) / radius_, 0.0f, 1.0f));
        case Kind::Custom:
            // fill() and flood() may call this from several threads at once, so the function must
            // allow that.
            return fn_(p);
    }
    return solid_;
}

Canvas::Canvas(int w, int h, float pixelsPerUnit) : Canvas(w, h, pixelsPerUnit, 0, std::max(0, h)) {}

// The strip is cut to fit the picture: 8 rows from row 96 of a picture 100 high become 4. Each
// clamp uses members set before it, and members are initialised in declaration order, so height_,
// top_ and rows_ must be declared in that order and before data_.
Canvas::Canvas(int w, int h, float pixelsPerUnit, int firstRow, int rows)
    : width_(std::max(0, w)),
      height_(std::max(0, h)),
      top_(std::clamp(firstRow, 0, height_)),
      rows_(std::clamp(rows, 0, height_ - top_)),
      scale_(pixelsPerUnit),
      data_(static_cast<size_t>(width_) * rows_ * 4, 0.0f) {
    assert(pixelsPerUnit > 0);
}

// `i` is the index of the pixel's red float. `c` is a plain colour, not multiplied by alpha; its
// own `a` is ignored, so callers work it into `alpha`.
void Canvas::blendAt(size_t i, Color c, float alpha, Blend blend) {
    float* d = &data_[i];
    const float sa = std::clamp(alpha, 0.0f, 1.0f);
    switch (blend) {
        case Blend::Over:
            d[0] = c.r * sa + d[0] * (1 - sa);
            d[1] = c.g * sa + d[1] * (1 - sa);
            d[2] = c.b * sa + d[2] * (1 - sa);
            d[3] = sa + d[3] * (1 - sa);
            break;
        // Paints only where something is already there: the new colour is scaled by the existing
        // alpha, and the alpha itself stays unchanged.
        case Blend::Atop: {
            const float da = d[3];
            d[0] = c.r * sa * da + d[0] * (1 - sa);
            d[1] = c.g * sa * da + d[1] * (1 - sa);
            d[2] = c.b * sa * da + d[2] * (1 - sa);
            break;
        }
        case Blend::Add: {
            const float da = d[3];
            d[0] = std::min(d[0] + c.r * sa, 1.0f);
            d[1] = std::min(d[1] + c.g * sa, 1.0f);
            d[2] = std::min(d[2] + c.b * sa, 1.0f);
            d[3] = std::min(da + sa * std::max({c.r, c.g, c.b}), 1.0f);
            // A colour channel above alpha would come out brighter than 1 when divided back, so
            // alpha is raised to at least the largest channel.
            d[3] = std::max({d[3], d[0], d[1], d[2]});
            break;
        }
        case Blend::Erase:
            // Scaling all four floats fades the pixel without changing its hue; the given colour
            // plays no part.
            for (int k = 0; k < 4; ++k) d[k] *= (1 - sa);
            break;
        case Blend::Multiply:
            // At strength 0 the factor is 1, at full strength it is the colour itself: strength
            // 0.5 with a channel of 0.4 gives 0.7. Alpha is left alone.
            d[0] *= 1 - sa + sa * c.r;
            d[1] *= 1 - sa + sa * c.g;
            d[2] *= 1 - sa + sa * c.b;
            break;
    }
}

// Turns the shape's signed distance (negative inside) into coverage: half at the edge, falling
// from full to none over a ramp of rampPx pixels centred on it. `feather` is in units and widens
// the ramp, which is at least one pixel for anti-aliasing.
void Canvas::fill(const Shape& shape, const Paint& paint, float feather, Blend blend, float opacity) {
    const float rampPx = std::max(1.0f, feather * scale_);
    const Box b = shape.bounds().expanded(rampPx / scale_);
    const int x0 = std::max(0, static_cast<int>(std::floor(b.lo.x * scale_)));
    const int y0 = std::max(0, static_cast<int>(std::floor(b.lo.y * scale_)));
    const int x1 = std::min(width_, static_cast<int>(std::ceil(b.hi.x * scale_)) + 1);
    const int y1 = std::min(height_, static_cast<int>(std::ceil(b.hi.y * scale_)) + 1);
    const bool soft = feather * scale_ > 1.0f;
    const float inv = 1.0f / scale_;
    // Work in tiles: one distance at a tile's centre tells whether the whole tile is outside (skip it) or
    // inside (no edge to anti-alias). The margin is generous because some fields only approximate the
    // distance.
    constexpr int kTile = 8;
    // No pixel of a tile is farther from its centre than half the diagonal, 8 × 0.7072 or about
    // 5.66 pixels, and half the ramp lies on either side of the edge. With a one-pixel ramp the
    // margin is about 9.2.
    const float margin = 1.5f * (kTile * 0.7072f + rampPx * 0.5f);
    // The tiles stay where they are on the whole canvas (their centres decide what is skipped); a strip only
    // visits the tile rows that reach its rows, and paints only its own rows of them.
    const int rowLo = std::max(y0, top_), rowHi = std::min(y1, top_ + rows_);
    if (rowHi <= rowLo || x1 <= x0) return;
    // With y0 = 3 and a strip of rows 20 to 29, the first tile row is 17 / 8 = 2, starting at row
    // 19, and two tile rows are visited.
    const int firstTileRow = (rowLo - y0) / kTile;
    const int tileRows = (rowHi - y0 + kTile - 1) / kTile - firstTileRow;
    parallelRows(tileRows, static_cast<size_t>(rowHi - rowLo) * static_cast<size_t>(x1 - x0),
                 [&](int rowBegin, int rowEnd) {
                     const int tyEnd = std::min(y1, y0 + (firstTileRow + rowEnd) * kTile);
                     for (int ty = y0 + (firstTileRow + rowBegin) * kTile; ty < tyEnd; ty += kTile) {
                         // Cut at the shape's last row, not the strip's, so that a tile has the
                         // same centre in every strip it touches.
                         const int ty1 = std::min(y1, ty + kTile);
                         for (int tx = x0; tx < x1; tx += kTile) {
                             const int tx1 = std::min(x1, tx + kTile);
                             const Vec2 centre{(tx + tx1) * 0.5f * inv, (ty + ty1) * 0.5f * inv};
                             const float dc = shape.distance(centre) * scale_;
                             if (dc > margin) continue;
                             const bool inside = dc < -margin;
                             for (int y = std::max(ty, rowLo); y < std::min(ty1, rowHi); ++y) {
                                 for (int x = tx; x < tx1; ++x) {
                                     const Vec2 p{(x + 0.5f) * inv, (y + 0.5f) * inv};
                                     float cov = 1.0f;
                                     if (!inside) {
                                         const float dPx = shape.distance(p) * scale_;
                                         // With a four-pixel ramp, a point one pixel outside the
                                         // edge gets 0.25, which the smoothing below lowers to
                                         // about 0.16. One-pixel ramps stay linear.
                                         cov = std::clamp(0.5f - dPx / rampPx, 0.0f, 1.0f);
                                         if (cov <= 0.0f) continue;
                                         if (soft) cov = cov * cov * (3 - 2 * cov);
                                     }
                                     const Color c = paint.at(p);
                                     blendAt((static_cast<size_t>(y - top_) * width_ + x) * 4, c,
                                             c.a * cov * opacity, blend);
                                 }
                             }
                         }
                     }
                 });
}

void Canvas::stroke(const Shape& shape, float w, const Paint& paint, Blend blend) {
    fill(shape.band(w), paint, 0.0f, blend);
}

// With a blur of 4 the ramp reaches 2 units to each side of an edge moved in by 1, so the shadow
// extends 1 unit beyond the offset shape.
void Canvas::shadow(const Shape& shape, Vec2 offset, float blur, Color color) {
    // A distance field blurs for free: a wide ramp centred a little inside the edge looks like a Gaussian
    // blur.
    fill(shape.translated(offset).shrunk(blur * 0.25f), color, blur);
}

void Canvas::flood(const Paint& paint, Blend blend) {
    const float inv = 1.0f / scale_;
    parallelRows(rows_, static_cast<size_t>(width_) * rows_, [&](int r0, int r1) {
        for (int y = top_ + r0; y < top_ + r1; ++y) {
            for (int x = 0; x < width_; ++x) {
                // The paint is asked in coordinates of the whole picture, so a gradient continues
                // unbroken from one strip to the next.
                const Color c = paint.at({(x + 0.5f) * inv, (y + 0.5f) * inv});
                blendAt((static_cast<size_t>(y - top_) * width_ + x) * 4, c, c.a, blend);
            }
        }
    });
}

void Canvas::draw(const Canvas& layer, float opacity, Blend blend) {
    assert(layer.width_ == width_ && layer.height_ == height_ && layer.top_ == top_ && layer.rows_ == rows_);
    for (size_t i = 0; i < data_.size(); i += 4) {
        const float la = layer.data_[i + 3] * opacity;
        // Also guards the division by alpha below.
        if (la <= 0.0f) continue;
        // Un-premultiply to reuse the single-colour blend.
        const float a = layer.data_[i + 3];
        const Color c{layer.data_[i] / a, layer.data_[i + 1] / a, layer.data_[i + 2] / a, 1};
        blendAt(i, c, la, blend);
    }
}

namespace {

// One pass of a running box blur along rows (stride 1) or columns (stride width).
void boxBlur(std::vector<float>& v, int w, int h, int radius, bool rows) {
    if (radius <= 0) return;
    const int n = rows ? w : h, lines = rows ? h : w;
    const float norm = 1.0f / (2 * radius + 1);
    parallelRows(lines, static_cast<size_t>(w) * h, [&](int l0, int l1) {
        // The blur writes back in place, so each line is copied first; the running sum would
        // otherwise take in values already blurred. Each thread has its own copy.
        std::vector<float> line(static_cast<size_t>(n));
        for (int l = l0; l < l1; ++l) {
            auto idx = [&](int k) {
                return rows ? static_cast<size_t>(l) * w + k : static_cast<size_t>(k) * w + l;
            };
            for (int k = 0; k < n; ++k) line[k] = v[idx(k)];
            float sum = 0;
            for (int k = -radius; k <= radius; ++k) sum += (k >= 0 && k < n) ? line[k] : 0.0f;
            for (int k = 0; k < n; ++k) {
                v[idx(k)] = sum * norm;
                // Slides the window by one sample, so the cost per pixel does not grow with the
                // radius.
                const int add = k + radius + 1, drop = k - radius;
                if (add < n) sum += line[add];
                if (drop >= 0) sum -= line[drop];
            }
        }
    });
}

}  // namespace

// Draws only the shadow, not the layer. It needs whole canvases because the vertical blur reads
// rows that a strip does not hold.
void Canvas::dropShadow(const Canvas& layer, Vec2 offset, float blur, Color color) {
    assert(layer.width_ == width_ && layer.height_ == height_);
    assert(top_ == 0 && rows_ == height_ && layer.top_ == 0 && layer.rows_ == height_);  // whole canvases
    std::vector<float> alpha(static_cast<size_t>(width_) * height_, 0.0f);
    const int ox = static_cast<int>(std::lround(offset.x * scale_));
    const int oy = static_cast<int>(std::lround(offset.y * scale_));
    for (int y = 0; y < height_; ++y) {
        const int sy = y - oy;
        if (sy < 0 || sy >= height_) continue;
        for (int x = 0; x < width_; ++x) {
            const int sx = x - ox;
            if (sx < 0 || sx >= width_) continue;
            alpha[static_cast<size_t>(y) * width_ + x] =
                layer.data_[(static_cast<size_t>(sy) * width_ + sx) * 4 + 3];
        }
    }
    // Three box passes approximate a Gaussian of the given radius.
    const int r = std::max(0, static_cast<int>(std::lround(blur * scale_ / 3.0f)));
    // With a radius of 0 the passes return at once and the shadow keeps the layer's own edges.
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(alpha, width_, height_, r, true);
        boxBlur(alpha, width_, height_, r, false);
    }
    for (size_t i = 0; i < alpha.size(); ++i) {
        if (alpha[i] > 0.0f) blendAt(i * 4, color, alpha[i] * color.a, Blend::Over);
    }
}

void Canvas::drawImage(const Image& image, Vec2 topLeft, float unitsPerPixel, float opacity) {
    if (image.empty()) return;
    // Zero or a negative unitsPerPixel draws the image one to one, whatever the canvas scale.
    const float pxScale = unitsPerPixel > 0 ? unitsPerPixel * scale_ : 1.0f;  // canvas pixels per image pixel
    const int x0 = std::max(0, static_cast<int>(std::floor(topLeft.x * scale_)));
    const int y0 = std::max(top_, static_cast<int>(std::floor(topLeft.y * scale_)));
    const int x1 =
        std::min(width_, static_cast<int>(std::ceil(topLeft.x * scale_ + image.width() * pxScale)));
    const int y1 =
        std::min(top_ + rows_, static_cast<int>(std::ceil(topLeft.y * scale_ + image.height() * pxScale)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Bilinear sample in premultiplied space.
            const float u = (x + 0.5f - topLeft.x * scale_) / pxScale - 0.5f;
            const float v = (y + 0.5f - topLeft.y * scale_) / pxScale - 0.5f;
            // Rounds down rather than towards zero, since positions near the left and top borders
            // are negative. At twice the size, the first canvas pixel falls at -0.25: neighbours
            // -1 and 0 with weight 0.75 on the second, both clamped to pixel 0.
            const int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
            const float fu = u - iu, fv = v - iv;
            float acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                // The low bit of `k` picks the left or right neighbour, the high bit the upper or
                // lower one.
                const int sx = std::clamp(iu + (k & 1), 0, image.width() - 1);
                const int sy = std::clamp(iv + (k >> 1), 0, image.height() - 1);
                const float w = ((k & 1) ? fu : 1 - fu) * ((k >> 1) ? fv : 1 - fv);
                const Rgba8 s = image.at(sx, sy);
                const float a = s.a / 255.0f;
                // Weighting colour by alpha keeps the hidden colour of transparent pixels from
                // bleeding into the edges.
                acc[0] += s.r / 255.0f * a * w;
                acc[1] += s.g / 255.0f * a * w;
                acc[2] += s.b / 255.0f * a * w;
                acc[3] += a * w;
            }
            if (acc[3] <= 0.0f) continue;
            blendAt((static_cast<size_t>(y - top_) * width_ + x) * 4,
                    {acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], 1}, acc[3] * opacity, Blend::Over);
        }
    }
}

Image Canvas::toImage() const {
    Image img(width_, height_);
    copyRowsTo(img);
    return img;
}

void Canvas::copyRowsTo(Image& img) const {
    assert(img.width() == width_ && img.height() == height_);
    uint8_t* px = img.pixels().data() + static_cast<size_t>(top_) * width_ * 4;
    for (size_t i = 0; i < data_.size(); i += 4) {
        const float a = std::clamp(data_[i + 3], 0.0f, 1.0f);
        // Fully transparent pixels are skipped, so the image keeps what it already held there.
        if (a <= 0.0f) continue;
        for (int k = 0; k < 3; ++k) {
            // Divides the alpha back out; adding 0.5 makes the cast round to nearest. A stored
            // 0.25 at alpha 0.5 is a channel of 0.5, written as 128.
            px[i + k] = static_cast<uint8_t>(std::clamp(data_[i + k] / a, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
        px[i + 3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
    }
}

// Keeps only one strip of float pixels in memory at a time. `draw` is called once per strip and
// must draw the whole picture the same way each time. A picture 1000 rows high in strips of 64
// takes 16 calls, the last keeping 40 rows.
Image drawInStrips(int widthPx, int heightPx, float pixelsPerUnit, int stripRows,
                   const std::function<void(Canvas&)>& draw) {
    Image img(std::max(0, widthPx), std::max(0, heightPx));
    const int step = std::max(1, stripRows);
    for (int top = 0; top < img.height(); top += step) {
        Canvas strip(widthPx, heightPx, pixelsPerUnit, top, step);
        draw(strip);
        strip.copyRowsTo(img);
    }
    return img;
}

float hash01(uint32_t n) {
    n ^= n >> 16;
    n *= 0x7feb352dU;
    n ^= n >> 15;
    n *= 0x846ca68bU;
    n ^= n >> 16;
    // Keeps 24 bits, which a float holds exactly, so the result runs from 0 to 1 with both ends
    // possible.
    return (n & 0xffffff) / static_cast<float>(0xffffff);
}

// Blends the random values at the four corners of the cell around `p`. The smoothed weights have
// zero slope at cell borders, so no creases show there. Rounding down keeps cells even below zero:
// -0.25 lies in cell -1 at 0.75.
float valueNoise(Vec2 p, uint32_t seed) {
    const float fx = std::floor(p.x), fy = std::floor(p.y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = p.x - fx, ty = p.y - fy;
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    auto h = [&](int x, int y) {
        return hash01(static_cast<uint32_t>(x) * 73856093U ^ static_cast<uint32_t>(y) * 19349663U ^
                      seed * 83492791U);
    };
    const float a = h(ix, iy), b = h(ix + 1, iy), c = h(ix, iy + 1), d = h(ix + 1, iy + 1);
    return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

// Adds octaves of growing frequency and halving strength, each with a seed of its own, then
// divides by the total strength (0.875 for three) to stay within 0 to 1. `octaves` must be at
// least 1, or that total is zero.
float fractalNoise(Vec2 p, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += valueNoise(p, seed + static_cast<uint32_t>(i) * 101U) * amp;
        norm += amp;
        p = p * 2.03f;
        amp *= 0.5f;
    }
    return sum / norm;
}

}  // namespace qm::draw

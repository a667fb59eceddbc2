#include "platform/render/resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qm {
namespace {

struct Tap {
    int src;
    float weight;
};

// For each output index, the source indices it reads and their weights (summing to 1).
std::vector<std::vector<Tap>> taps(int inN, int outN) {
    std::vector<std::vector<Tap>> out(static_cast<size_t>(outN));
    const double r = static_cast<double>(inN) / outN;
    for (int i = 0; i < outN; ++i) {
        auto& t = out[static_cast<size_t>(i)];
        if (r >= 1.0) {
            const double a = i * r, b = (i + 1) * r;
            for (int s = static_cast<int>(std::floor(a)); s < static_cast<int>(std::ceil(b)) && s < inN;
                 ++s) {
                const double w = std::min(b, s + 1.0) - std::max(a, static_cast<double>(s));
                if (w > 1e-9) t.push_back({s, static_cast<float>(w / r)});
            }
        } else {
            const double c = (i + 0.5) * r - 0.5;
            const int s0 = static_cast<int>(std::floor(c));
            const float f = static_cast<float>(c - s0);
            const int a = std::clamp(s0, 0, inN - 1), b = std::clamp(s0 + 1, 0, inN - 1);
            t.push_back({a, 1.0f - f});
            t.push_back({b, f});
        }
    }
    return out;
}

// Premultiplied float pixels.
struct Plane {
    int w = 0, h = 0;
    std::vector<float> px;
    float* at(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

Plane toPlane(const Image& img, int x0, int y0, int w, int h) {
    Plane p{w, h, std::vector<float>(static_cast<size_t>(w) * h * 4)};
    const auto& src = img.pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* s = &src[(static_cast<size_t>(y + y0) * img.width() + (x + x0)) * 4];
            const float a = s[3] / 255.0f;
            float* d = p.at(x, y);
            d[0] = s[0] / 255.0f * a;
            d[1] = s[1] / 255.0f * a;
            d[2] = s[2] / 255.0f * a;
            d[3] = a;
        }
    return p;
}

Plane resamplePlane(const Plane& in, int w, int h) {
    Plane mid{w, in.h, std::vector<float>(static_cast<size_t>(w) * in.h * 4, 0.0f)};
    const auto tx = taps(in.w, w);
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < w; ++x) {
            float* d = mid.at(x, y);
            for (const Tap& t : tx[static_cast<size_t>(x)]) {
                const float* s = &in.px[(static_cast<size_t>(y) * in.w + t.src) * 4];
                for (int c = 0; c < 4; ++c) d[c] += s[c] * t.weight;
            }
        }
    Plane out{w, h, std::vector<float>(static_cast<size_t>(w) * h * 4, 0.0f)};
    const auto ty = taps(in.h, h);
    for (int y = 0; y < h; ++y)
        for (const Tap& t : ty[static_cast<size_t>(y)])
            for (int x = 0; x < w; ++x) {
                float* d = out.at(x, y);
                const float* s = mid.at(x, t.src);
                for (int c = 0; c < 4; ++c) d[c] += s[c] * t.weight;
            }
    return out;
}

void paste(Image& dst, const Plane& p, int x0, int y0) {
    auto& out = dst.pixels();
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const float* s = &p.px[(static_cast<size_t>(y) * p.w + x) * 4];
            uint8_t* d = &out[(static_cast<size_t>(y + y0) * dst.width() + (x + x0)) * 4];
            const float a = std::clamp(s[3], 0.0f, 1.0f);
            d[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
            for (int c = 0; c < 3; ++c)
                d[c] =
                    a > 0 ? static_cast<uint8_t>(std::lround(std::clamp(s[c] / a, 0.0f, 1.0f) * 255.0f)) : 0;
        }
}

}  // namespace

Image resampleImage(const Image& src, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (src.empty()) return Image(width, height);
    if (width == src.width() && height == src.height()) return src;
    Image out(width, height);
    paste(out, resamplePlane(toPlane(src, 0, 0, src.width(), src.height()), width, height), 0, 0);
    return out;
}

Image nineSliceImage(const Image& src, int width, int height, float borderPx, float borderScale) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (src.empty()) return Image(width, height);
    const int sb =
        std::clamp(static_cast<int>(std::lround(borderPx)), 0, std::min(src.width(), src.height()) / 2);
    if (sb <= 0) return resampleImage(src, width, height);
    int db = static_cast<int>(std::lround(sb * borderScale));
    db = std::clamp(db, 0, std::min(width, height) / 2);
    const int sx[4] = {0, sb, src.width() - sb, src.width()};
    const int sy[4] = {0, sb, src.height() - sb, src.height()};
    const int dx[4] = {0, db, width - db, width};
    const int dy[4] = {0, db, height - db, height};
    Image out(width, height);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const int sw = sx[i + 1] - sx[i], sh = sy[j + 1] - sy[j];
            const int dw = dx[i + 1] - dx[i], dh = dy[j + 1] - dy[j];
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
            paste(out, resamplePlane(toPlane(src, sx[i], sy[j], sw, sh), dw, dh), dx[i], dy[j]);
        }
    return out;
}

}  // namespace qm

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

// Resamples the sw × sh block of `src` at (x0, y0) to w × h and writes it into `dst` at (dx, dy), in strips:
// premultiplied float rows are made only for the source rows the current output row reads (a few at a time,
// each made once), never a float copy of the whole picture. A 1920 × 1080 backdrop took about 70 MB of float
// scratch that way; now a few rows of it. The sums run in the same order as a whole-picture pass would.
// Only output rows [rowBegin, rowEnd) are made (each depends on its own taps alone, so a band of rows comes
// out as it would in the whole pass); output row y goes to row dy + y - rowBegin of `dst`.
void resampleBlock(const Image& src, int x0, int y0, int sw, int sh, int w, int h, Image& dst, int dx, int dy,
                   int rowBegin, int rowEnd) {
    const auto tx = taps(sw, w);
    const auto ty = taps(sh, h);
    const auto& in = src.pixels();
    std::vector<float> line(static_cast<size_t>(sw) * 4);
    // Horizontally resampled rows of the source, for source rows first..first + count - 1 (a sliding window).
    std::vector<std::vector<float>> window;
    int first = 0;
    auto midRow = [&](int sy) -> const std::vector<float>& {
        while (sy >= first + static_cast<int>(window.size())) {
            const int row = first + static_cast<int>(window.size());
            for (int x = 0; x < sw; ++x) {
                const uint8_t* p = &in[(static_cast<size_t>(row + y0) * src.width() + (x + x0)) * 4];
                const float a = p[3] / 255.0f;
                float* d = &line[static_cast<size_t>(x) * 4];
                d[0] = p[0] / 255.0f * a;
                d[1] = p[1] / 255.0f * a;
                d[2] = p[2] / 255.0f * a;
                d[3] = a;
            }
            std::vector<float> mid(static_cast<size_t>(w) * 4, 0.0f);
            for (int x = 0; x < w; ++x) {
                float* d = &mid[static_cast<size_t>(x) * 4];
                for (const Tap& t : tx[static_cast<size_t>(x)]) {
                    const float* s = &line[static_cast<size_t>(t.src) * 4];
                    for (int c = 0; c < 4; ++c) d[c] += s[c] * t.weight;
                }
            }
            window.push_back(std::move(mid));
        }
        return window[static_cast<size_t>(sy - first)];
    };
    std::vector<float> outRow(static_cast<size_t>(w) * 4);
    auto& out = dst.pixels();
    for (int y = rowBegin; y < rowEnd; ++y) {
        const auto& rowTaps = ty[static_cast<size_t>(y)];
        // Rows above the lowest one this output row reads are never read again (taps only move down).
        int lowest = rowTaps.empty() ? first : rowTaps.front().src;
        for (const Tap& t : rowTaps) lowest = std::min(lowest, t.src);
        while (first < lowest && !window.empty()) {
            window.erase(window.begin());
            ++first;
        }
        if (window.empty()) first = std::max(first, lowest);
        std::fill(outRow.begin(), outRow.end(), 0.0f);
        for (const Tap& t : rowTaps) {
            const std::vector<float>& m = midRow(t.src);
            for (int x = 0; x < w; ++x) {
                float* d = &outRow[static_cast<size_t>(x) * 4];
                const float* s = &m[static_cast<size_t>(x) * 4];
                for (int c = 0; c < 4; ++c) d[c] += s[c] * t.weight;
            }
        }
        for (int x = 0; x < w; ++x) {
            const float* s = &outRow[static_cast<size_t>(x) * 4];
            uint8_t* d = &out[(static_cast<size_t>(y - rowBegin + dy) * dst.width() + (x + dx)) * 4];
            const float a = std::clamp(s[3], 0.0f, 1.0f);
            d[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
            for (int c = 0; c < 3; ++c)
                d[c] =
                    a > 0 ? static_cast<uint8_t>(std::lround(std::clamp(s[c] / a, 0.0f, 1.0f) * 255.0f)) : 0;
        }
    }
}

}  // namespace

Image resampleImage(const Image& src, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (src.empty()) return Image(width, height);
    if (width == src.width() && height == src.height()) return src;
    Image out(width, height);
    resampleBlock(src, 0, 0, src.width(), src.height(), width, height, out, 0, 0, 0, height);
    return out;
}

void resampleRows(const Image& src, int width, int height, int firstRow, Image& rows) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const int end = std::min(height, firstRow + rows.height());
    if (src.empty() || rows.width() != width || firstRow < 0 || end <= firstRow) return;
    if (width == src.width() && height == src.height()) {
        const size_t rowBytes = static_cast<size_t>(width) * 4;
        std::copy_n(src.pixels().begin() + static_cast<std::ptrdiff_t>(firstRow * rowBytes),
                    static_cast<size_t>(end - firstRow) * rowBytes, rows.pixels().begin());
        return;
    }
    resampleBlock(src, 0, 0, src.width(), src.height(), width, height, rows, 0, 0, firstRow, end);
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
            resampleBlock(src, sx[i], sy[j], sw, sh, dw, dh, out, dx[i], dy[j], 0, dh);
        }
    return out;
}

}  // namespace qm

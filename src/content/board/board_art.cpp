#include "content/board/board_art.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "content/sprites/sprite_library.h"
#include "platform/image/canvas.h"
#include "platform/render/async_sprite.h"

namespace board {
namespace {

using qm::draw::Box;
using qm::draw::Canvas;
using qm::draw::Color;
using qm::draw::Paint;
using qm::draw::Shape;

// Drawing units: 100 per tile. Pixels: the same density as the tiles' art.
constexpr float kUnitsPerTile = 100.0f;
constexpr float kPixelsPerUnit = qm::kPixelsPerUnit / kUnitsPerTile;

// The board's panel and its lanes, on the whole board or a strip of it (w x h drawing units).
void paintBackdrop(Canvas& c, int columns, float w, float h);

// Drawn `pixelScale` times the tiles' density: at the size the window shows it.
qm::Image drawBackdrop(int columns, int rows, float pixelScale) {
    const float w = kUnitsPerTile * static_cast<float>(columns);
    const float h = kUnitsPerTile * static_cast<float>(rows);
    const float ppu = kPixelsPerUnit * pixelScale;
    const int widthPx = static_cast<int>(w * ppu);
    // Strip by strip (about 2 MB of scratch each): the same pixels as one canvas of the whole board.
    const int stripRows = std::max(8, (2 << 20) / std::max(1, widthPx * 16));
    return qm::draw::drawInStrips(widthPx, static_cast<int>(h * ppu), ppu, stripRows,
                                  [&](Canvas& c) { paintBackdrop(c, columns, w, h); });
}

void paintBackdrop(Canvas& c, int columns, float w, float h) {
    // Opaque, so the scene behind never muddies the tiles; a light rim frames it against the daytime sky.
    const Color deep = Color::hex(0x2A2358);
    const Color lane = Color::hex(0x3A3278);
    const Color rim = Color::hex(0xE8E0FF, 0.9f);

    const Shape panel = Shape::roundedRect({{2, 2}, {w - 2, h - 2}}, 14);
    c.fill(panel, Paint::linear({0, 0}, {0, h}, deep.lighter(0.08f), deep));
    // Lanes: each column a slightly lighter, softly rounded channel, so the columns read at a glance.
    for (int i = 0; i < columns; ++i) {
        const float x0 = kUnitsPerTile * static_cast<float>(i);
        const Shape channel = Shape::roundedRect({{x0 + 7, 8}, {x0 + kUnitsPerTile - 7, h - 8}}, 10);
        c.fill(channel, Paint::linear({0, 0}, {0, h}, lane.lighter(0.08f), lane), 1.5f);
    }
    // A thin bright rim inside the edge, and a soft glow along the top where tiles leave.
    c.stroke(panel.shrunk(1.8f), 3.2f, rim);
    c.fill(Shape::roundedRect({{6, 4}, {w - 6, 40}}, 12),
           Paint::linear({0, 4}, {0, 40}, Color::hex(0xFFFFFF, 0.10f), Color::hex(0xFFFFFF, 0.0f)), 4.0f);
}

}  // namespace

qm::SpriteRef backdropSprite(int numColumns, int rows) {
    static std::map<std::tuple<int, int, float>, qm::SpriteRef> cache;
    const float pixelScale = qm::artPixelScale();
    const auto key = std::make_tuple(numColumns, rows, pixelScale);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    qm::Sprite shape;
    shape.name = "BoardBackdrop";
    shape.widthPx = static_cast<int>(kUnitsPerTile * static_cast<float>(numColumns) * kPixelsPerUnit);
    shape.heightPx = static_cast<int>(kUnitsPerTile * static_cast<float>(rows) * kPixelsPerUnit);
    shape.pixelsPerUnit = qm::kPixelsPerUnit;
    // Drawn on the art workers like every other picture, so opening a level never waits for it.
    qm::SpriteRef sprite = qm::makeSpriteAsync(std::move(shape), [numColumns, rows, pixelScale] {
        return drawBackdrop(numColumns, rows, pixelScale);
    });
    cache.emplace(key, sprite);
    return sprite;
}

}  // namespace board

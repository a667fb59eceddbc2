// Cards for the games the promotion banner shows, 16:9: each game's own board as a player knows it from its
// title (a minefield with a flag, a sudoku grid, tetravex's split tiles, a grid of lights, a hitori grid
// with shaded and ringed cells) on a backdrop in the game's colour.
#include <cmath>

#include "content/art/parts.h"

namespace qm::art {
namespace {

constexpr float kWide = 100.0f * 16.0f / 9.0f;

// The card's backdrop: a rounded panel with a soft light from the top left and a few faint rays.
void backdrop(Canvas& c, Color base) {
    const Box card{{2.0f, 1.5f}, {kWide - 2.0f, 96.0f}};
    const Shape panel = Shape::roundedRect(card, 9.0f);
    c.fill(panel.translated({0.0f, 1.5f}), palette::black(0.3f), 2.5f);
    c.fill(panel, Paint::linear({0, 0}, {0, 100}, base.lighter(0.25f), base.darker(0.25f)));
    for (int i = 0; i < 7; ++i) {
        const float a = -0.3f + i * 0.45f;
        const Shape ray = Shape::wedge({kWide * 0.5f, 50.0f}, 140.0f, a, a + 0.2f) & panel;
        c.fill(ray, palette::white(0.06f));
    }
    c.fill(Shape::circle({kWide * 0.25f, 15.0f}, 60.0f) & panel, palette::white(0.08f), 20.0f);
    c.stroke(panel, 3.0f, base.darker(0.55f));
}

// The board's frame, centred: a tray under a square of `size`.
Box board(Canvas& c, float size, Color tray) {
    const Vec2 mid{kWide * 0.5f, 50.0f};
    const Box b{{mid.x - size / 2, mid.y - size / 2}, {mid.x + size / 2, mid.y + size / 2}};
    GlossStyle style;
    style.gloss = 0.25f;
    style.sparkle = false;
    glossy(c, Shape::roundedRect(b.expanded(4.0f), 5.0f), tray, style);
    return b;
}

Box cell(const Box& b, int n, int col, int row, float gap) {
    const float w = b.width() / n;
    return {{b.lo.x + col * w + gap, b.lo.y + row * w + gap},
            {b.lo.x + (col + 1) * w - gap, b.lo.y + (row + 1) * w - gap}};
}

void drawMines(Canvas& c) {
    backdrop(c, Color::hex(0x4FA34A));
    const Box b = board(c, 74.0f, Color::hex(0x6B7280));
    constexpr int kN = 6;
    // Open cells (true) and the count dots on them, a mine and a flag on closed cells.
    constexpr int kCounts[kN][kN] = {{-1, -1, 1, 0, 0, 0}, {-1, 3, 1, 0, 1, 1},  {-1, 2, 0, 0, 1, -1},
                                     {1, 1, 0, 1, 2, -1},  {0, 0, 0, 1, -1, -1}, {0, 0, 0, 1, -1, -1}};
    const Color dots[] = {Color::hex(0x2F6FE0), Color::hex(0x2E9E3A), Color::hex(0xE0412F)};
    for (int r = 0; r < kN; ++r) {
        for (int q = 0; q < kN; ++q) {
            const Box k = cell(b, kN, q, r, 0.8f);
            const int n = kCounts[r][q];
            if (n < 0) {
                GlossStyle s;
                s.outline = 0.8f;
                s.shadowDrop = 0.0f;
                s.sparkle = false;
                glossyBody(c, Shape::roundedRect(k, 1.5f), Color::hex(0xB9C0CC), s);
            } else {
                c.fill(Shape::rect(k), Color::hex(0xE8E4DA));
                for (int d = 0; d < n; ++d) {
                    const Vec2 at{k.centre().x + (d - (n - 1) * 0.5f) * 3.2f, k.centre().y};
                    c.fill(Shape::circle(at, 1.4f), dots[n - 1]);
                }
            }
        }
    }
    // A flag on one closed cell, a mine on another.
    const Box f = cell(b, kN, 0, 1, 0.8f);
    const Vec2 p = f.centre();
    c.fill(Shape::rect({{p.x - 0.5f, p.y - 4.5f}, {p.x + 0.5f, p.y + 4.0f}}), palette::ink());
    c.fill(Shape::polygon({{p.x + 0.5f, p.y - 4.5f}, {p.x + 5.0f, p.y - 2.5f}, {p.x + 0.5f, p.y - 0.5f}}),
           palette::red());
    const Vec2 m = cell(b, kN, 5, 4, 0.8f).centre();
    c.fill(Shape::star(m, 8, 5.0f, 3.0f), palette::ink());
    c.fill(Shape::circle(m + Vec2{-1.0f, -1.0f}, 0.9f), palette::white(0.8f));
}

void drawSudoku(Canvas& c) {
    backdrop(c, Color::hex(0x3C7FD9));
    const Box b = board(c, 78.0f, palette::cream());
    c.fill(Shape::rect(b), palette::white());
    constexpr int kN = 9;
    const float w = b.width() / kN;
    // The givens, as a sudoku shows them: a few per block, drawn as the count of their digit in pips.
    for (int r = 0; r < kN; ++r) {
        for (int q = 0; q < kN; ++q) {
            const uint32_t h = static_cast<uint32_t>(r * 9 + q) * 2654435761u;
            if (draw::hash01(h) > 0.38f) continue;
            const int digit = 1 + static_cast<int>(draw::hash01(h + 7u) * 4.0f);
            const Vec2 mid = cell(b, kN, q, r, 0.0f).centre();
            for (int d = 0; d < digit; ++d) {
                const float a = d * 2.0f * kPi / digit;
                const Vec2 at = digit == 1 ? mid : polar(mid, 1.9f, a);
                c.fill(Shape::circle(at, 1.0f), Color::hex(0x2B4E9A));
            }
        }
    }
    for (int i = 0; i <= kN; ++i) {
        const float line = i % 3 == 0 ? 1.3f : 0.45f;
        const float x = b.lo.x + i * w, y = b.lo.y + i * w;
        c.fill(Shape::rect({{x - line / 2, b.lo.y}, {x + line / 2, b.hi.y}}), palette::ink());
        c.fill(Shape::rect({{b.lo.x, y - line / 2}, {b.hi.x, y + line / 2}}), palette::ink());
    }
}

void drawTetravex(Canvas& c) {
    backdrop(c, Color::hex(0x8E55D6));
    const Box b = board(c, 74.0f, Color::hex(0x4A3470));
    const Color colours[] = {palette::red(),  palette::yellow(), palette::green(),
                             palette::blue(), palette::orange(), palette::purple()};
    constexpr int kN = 3;
    // Edge colours shared by neighbours, so the tiles fit as a solved board does.
    auto horizontal = [](int r, int q) { return (r * 5 + q * 3 + 1) % 6; };  // the edge under row r
    auto vertical = [](int r, int q) { return (r * 2 + q * 5 + 4) % 6; };    // the edge right of column q
    for (int r = 0; r < kN; ++r) {
        for (int q = 0; q < kN; ++q) {
            const Box k = cell(b, kN, q, r, 1.2f);
            const Vec2 tl = k.lo, br = k.hi, tr{k.hi.x, k.lo.y}, bl{k.lo.x, k.hi.y}, mid = k.centre();
            const int top = r == 0 ? (q * 4 + 2) % 6 : horizontal(r - 1, q);
            const int bottom = r == kN - 1 ? (q * 2 + 5) % 6 : horizontal(r, q);
            const int left = q == 0 ? (r * 4 + 3) % 6 : vertical(r, q - 1);
            const int right = q == kN - 1 ? (r * 3 + 1) % 6 : vertical(r, q);
            c.fill(Shape::polygon({tl, tr, mid}), colours[top]);
            c.fill(Shape::polygon({tr, br, mid}), colours[right]);
            c.fill(Shape::polygon({br, bl, mid}), colours[bottom]);
            c.fill(Shape::polygon({bl, tl, mid}), colours[left]);
            c.stroke(Shape::segment(tl, br, 0.01f), 0.6f, palette::ink().withAlpha(0.7f));
            c.stroke(Shape::segment(tr, bl, 0.01f), 0.6f, palette::ink().withAlpha(0.7f));
            c.stroke(Shape::roundedRect(k, 1.0f), 1.0f, palette::ink());
            c.fill(Shape::rect({tl, {tr.x, tl.y + 2.0f}}), palette::white(0.25f));
        }
    }
}

void drawLightsOff(Canvas& c) {
    backdrop(c, Color::hex(0x243056));
    const Box b = board(c, 74.0f, Color::hex(0x151B30));
    constexpr int kN = 5;
    constexpr unsigned kLit = 0b01010'11101'01010'00100'01110;  // a cross of lights half switched off
    for (int r = 0; r < kN; ++r) {
        for (int q = 0; q < kN; ++q) {
            const Box k = cell(b, kN, q, r, 1.3f);
            const bool lit = (kLit >> (24 - (r * kN + q))) & 1u;
            const Shape pad = Shape::roundedRect(k, 2.5f);
            if (lit) {
                c.fill(pad.grown(1.5f), palette::yellow().withAlpha(0.45f), 3.0f);
                c.fill(pad,
                       Paint::radial(k.centre(), k.width() * 0.7f, Color::hex(0xFFF6B0), palette::gold()));
            } else {
                c.fill(pad, Paint::linear(k.lo, k.hi, Color::hex(0x3B4670), Color::hex(0x222A48)));
            }
            c.stroke(pad, 0.7f, palette::black(0.6f));
        }
    }
}

void drawHitori(Canvas& c) {
    backdrop(c, Color::hex(0xE0762E));
    const Box b = board(c, 74.0f, palette::wood());
    constexpr int kN = 5;
    // 0 a plain cell, 1 shaded, 2 ringed (kept).
    constexpr int kCells[kN][kN] = {
        {2, 1, 0, 2, 0}, {0, 2, 0, 1, 2}, {1, 0, 2, 0, 0}, {0, 2, 1, 0, 2}, {2, 0, 0, 2, 1}};
    for (int r = 0; r < kN; ++r) {
        for (int q = 0; q < kN; ++q) {
            const Box k = cell(b, kN, q, r, 0.7f);
            const int kind = kCells[r][q];
            c.fill(Shape::rect(k), kind == 1 ? palette::ink() : palette::cream());
            if (kind == 2) c.stroke(Shape::circle(k.centre(), k.width() * 0.32f), 1.2f, Color::hex(0x2E6FD0));
            if (kind != 1) c.fill(Shape::circle(k.centre(), 1.2f), palette::ink().withAlpha(0.8f));
        }
    }
}

}  // namespace

void drawPromoCard(Canvas& c, int game) {
    switch (game) {
        case 0:
            drawMines(c);
            break;
        case 1:
            drawSudoku(c);
            break;
        case 2:
            drawTetravex(c);
            break;
        case 3:
            drawLightsOff(c);
            break;
        default:
            drawHitori(c);
            break;
    }
}

}  // namespace qm::art

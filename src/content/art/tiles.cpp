// The tiles of the board. Each colour has its own silhouette so that the kinds stay apart without colour:
// heart, star, leaf, drop, gem and flower.
#include <cmath>

#include "content/art/parts.h"

namespace qm::art {
namespace {

GlossStyle tileStyle() {
    GlossStyle s;
    s.outline = 3.2f;
    s.shadowDrop = 3.5f;
    s.shadowBlur = 4.5f;
    return s;
}

Shape dropShape() {
    // A round belly with a tip: the circle and the triangle to the tip through its tangent points.
    const Vec2 c{50, 61}, tip{50, 9};
    const float r = 30;
    const float dist = tip.y - c.y;  // negative: tip above
    const float a = std::acos(r / std::fabs(dist));
    const Vec2 t1{c.x + r * std::sin(a), c.y - r * std::cos(a)};
    const Vec2 t2{c.x - r * std::sin(a), c.y - r * std::cos(a)};
    return (Shape::circle(c, r) | Shape::polygon({tip, t1, c, t2})).grown(2.0f);
}

Shape leafShape() {
    // Two overlapping circles make a pointed leaf; turned so it lies diagonally.
    const Shape lens = Shape::circle({50 - 25, 50}, 48) & Shape::circle({50 + 25, 50}, 48);
    return lens.rotated(kPi * 0.25f, {50, 50}).grown(1.5f);
}

Shape flowerShape() {
    Shape s = Shape::circle({50, 52}, 25);
    for (int i = 0; i < 6; ++i) {
        s = s.smoothUnion(Shape::circle(draw::polar({50, 52}, 24, -kPi / 2 + i * kPi / 3), 16.5f), 4.0f);
    }
    return s;
}

Shape gemShape() {
    // A tall crystal, pointed at both ends: narrow where the heart is wide, so the two never look alike.
    return Shape::polygon({{50, 6}, {77, 27}, {77, 73}, {50, 94}, {23, 73}, {23, 27}}).grown(2.0f);
}

}  // namespace

void drawRedTile(Canvas& c) {
    const Shape heart = Shape::heart({{11, 15}, {89, 86}}).grown(1.0f);
    glossy(c, heart, palette::red(), tileStyle());
}

void drawYellowTile(Canvas& c) {
    const Shape star = Shape::star({50, 54}, 5, 40, 19).grown(4.5f);
    Canvas layer = blankLike(c);
    glossyBody(layer, star, palette::yellow(), tileStyle());
    // A friendly crease from the centre to each tip gives the star its faceted depth.
    for (int i = 0; i < 5; ++i) {
        const Vec2 tip = draw::polar({50, 54}, 33, -kPi / 2 + i * 2 * kPi / 5);
        layer.fill(Shape::segment({50, 54}, tip, 1.4f), palette::white(0.35f), 0.6f, Blend::Atop);
    }
    withShadow(c, layer, 3.5f, 4.5f);
}

void drawGreenTile(Canvas& c) {
    const Shape leaf = leafShape();
    Canvas layer = blankLike(c);
    glossyBody(layer, leaf, palette::green(), tileStyle());
    // Midrib and side veins, darker green.
    const Color vein = palette::green().darker(0.45f).withAlpha(0.7f);
    const Vec2 a{24, 76}, b{76, 24};
    layer.fill(Shape::segment(a, b, 2.6f), vein);
    for (int i = 1; i <= 3; ++i) {
        const float t = 0.2f + 0.2f * i;
        const Vec2 p = a + (b - a) * t;
        layer.fill(Shape::segment(p, p + Vec2{-12, -4}, 1.8f), vein);
        layer.fill(Shape::segment(p, p + Vec2{4, 12}, 1.8f), vein);
    }
    // A little stalk out of the lower corner.
    glossyBody(layer, Shape::segment({24, 76}, {14, 86}, 5.0f), palette::green().darker(0.2f),
               GlossStyle{.outline = 2.0f, .gloss = 0, .rimShade = 0, .sparkle = false});
    withShadow(c, layer, 3.5f, 4.5f);
}

void drawBlueTile(Canvas& c) {
    glossy(c, dropShape(), palette::blue(), tileStyle());
}

void drawPurpleTile(Canvas& c) {
    const Shape gem = gemShape();
    Canvas layer = blankLike(c);
    glossyBody(layer, gem, palette::purple(), tileStyle());
    // Facets: a lit left face, a shaded right face, bevels at both points and a table in the middle.
    const Color dark = palette::purple().darker(0.5f);
    layer.fill(Shape::polygon({{50, 6}, {50, 94}, {23, 73}, {23, 27}}), palette::white(0.16f), 0,
               Blend::Atop);
    layer.fill(Shape::polygon({{50, 6}, {77, 27}, {77, 73}, {50, 94}}), dark.withAlpha(0.22f), 0,
               Blend::Atop);
    const Shape table = Shape::polygon({{50, 22}, {64, 33}, {64, 67}, {50, 78}, {36, 67}, {36, 33}});
    layer.fill(table, palette::white(0.14f), 0, Blend::Atop);
    layer.fill(table.band(1.3f), palette::white(0.4f), 0, Blend::Atop);
    for (auto [a, b] : {std::pair{Vec2{50, 6}, Vec2{50, 22}},
                        {Vec2{23, 27}, Vec2{36, 33}},
                        {Vec2{77, 27}, Vec2{64, 33}},
                        {Vec2{23, 73}, Vec2{36, 67}},
                        {Vec2{77, 73}, Vec2{64, 67}},
                        {Vec2{50, 78}, Vec2{50, 94}}}) {
        layer.fill(Shape::segment(a, b, 1.3f),
                   a.x > 50 || b.x > 50 ? dark.withAlpha(0.5f) : palette::white(0.45f), 0, Blend::Atop);
    }
    layer.fill(twinkle({38, 24}, 7), palette::white(0.95f));
    withShadow(c, layer, 3.5f, 4.5f);
}

void drawOrangeTile(Canvas& c) {
    Canvas layer = blankLike(c);
    glossyBody(layer, flowerShape(), palette::orange(), tileStyle());
    // A sunny centre.
    const Shape heart = Shape::circle({50, 52}, 13);
    layer.fill(heart.grown(2.2f), palette::orange().darker(0.6f));
    layer.fill(heart, Paint::radial({47, 48}, 15, Color::hex(0xFFF3A0), Color::hex(0xFFB22E)));
    layer.fill(Shape::circle({46, 47}, 3.5f), palette::white(0.85f));
    withShadow(c, layer, 3.5f, 4.5f);
}

void drawBox(Canvas& c) {
    Canvas layer = blankLike(c);
    const Box outer{{8, 8}, {92, 92}};
    const Shape crate = Shape::roundedRect(outer, 8);
    const Color wood = palette::wood();
    const Color edge = Color::hex(0x5A3418);
    layer.fill(crate.grown(3), edge);
    // Planks with grain: horizontal boards, each its own shade, streaked with noise.
    const Paint grain = Paint::custom([wood](Vec2 p) {
        const int board = static_cast<int>(std::floor((p.y - 8) / 21.0f));
        const float shade = 0.92f + 0.1f * draw::hash01(static_cast<uint32_t>(board) + 7U);
        const float streak = draw::fractalNoise({p.x * 0.06f, p.y * 0.9f + board * 13.0f}, 3, 5);
        Color cw = wood.mixed(Color::hex(0xE0A868), 0.3f);
        cw = cw.mixed(wood.darker(0.4f), std::pow(streak, 2.0f) * 0.9f);
        return Color{cw.r * shade, cw.g * shade, cw.b * shade, 1};
    });
    layer.fill(crate, grain);
    // Gaps between boards.
    for (int i = 1; i < 4; ++i) {
        const float y = 8 + 21.0f * i;
        layer.fill(Shape::rect({{8, y - 0.9f}, {92, y + 0.9f}}), edge.withAlpha(0.7f), 0, Blend::Atop);
    }
    // Frame and the diagonal brace, lighter boards with a bevel.
    const Color frame = Color::hex(0xB0703A);
    const Shape border = crate - Shape::roundedRect({{20, 20}, {80, 80}}, 3);
    const Shape brace = Shape::segment({22, 76}, {78, 24}, 13) & Shape::rect({{18, 18}, {82, 82}});
    const Shape bars = border | brace;
    layer.fill(bars.grown(1.6f), edge);
    layer.fill(bars, Paint::linear({0, 8}, {0, 92}, frame.lighter(0.3f), frame.darker(0.2f)));
    layer.fill(bars - bars.translated({0, 2.2f}), palette::white(0.35f), 0.6f);
    layer.fill(bars - bars.translated({0, -2.2f}), edge.withAlpha(0.35f), 0.6f);
    // Nails at the corners.
    for (Vec2 p : {Vec2{14, 14}, Vec2{86, 14}, Vec2{14, 86}, Vec2{86, 86}}) {
        layer.fill(Shape::circle(p, 3.2f), Color::hex(0x3A3340));
        layer.fill(Shape::circle(p, 2.4f),
                   Paint::radial(p - Vec2{1, 1}, 3, Color::hex(0xDAD6E0), Color::hex(0x6D6878)));
    }
    withShadow(c, layer, 3.5f, 4.5f);
}

void drawCookie(Canvas& c) {
    Canvas layer = blankLike(c);
    const Vec2 centre{50, 51};
    // A round cookie with a gently wobbly edge.
    const Shape body = Shape::custom(
        [centre](Vec2 p) {
            const Vec2 d = p - centre;
            const float a = std::atan2(d.y, d.x);
            const float wobble = 1.6f * std::sin(a * 7 + 0.5f) + 1.0f * std::sin(a * 11 + 2.0f);
            return draw::length(d) - (40 + wobble);
        },
        Box{centre, centre}.expanded(44));
    const Color dough = Color::hex(0xE0A552);
    layer.fill(body.grown(3), Color::hex(0x6B3A16));
    layer.fill(body, Paint::custom([dough, centre](Vec2 p) {
                   const float n = draw::fractalNoise(p * 0.18f, 3, 11);
                   const float r = draw::length(p - centre) / 42.0f;
                   Color col = dough.lighter(0.25f).mixed(dough.darker(0.25f), std::clamp(r * r, 0.0f, 1.0f));
                   return col.mixed(dough.darker(0.35f), n * 0.5f);
               }));
    // Baked rim.
    layer.fill(body - body.shrunk(5), Color::hex(0xB0692A).withAlpha(0.45f), 3);
    layer.fill(body.shrunk(6) & Shape::ellipse({44, 34}, 26, 14), palette::white(0.25f), 4);
    // Chocolate chips.
    const Vec2 chips[] = {{34, 36}, {60, 30}, {68, 55}, {44, 62}, {28, 56}, {55, 76}, {50, 46}, {76, 40}};
    const float sizes[] = {5.5f, 5, 6, 5.5f, 4.5f, 4.5f, 4, 4};
    for (int i = 0; i < 8; ++i) {
        const Shape chip = Shape::star(chips[i], 5, sizes[i] * 0.8f, sizes[i] * 0.62f, i * 0.7f).grown(1.8f);
        layer.fill(chip, Color::hex(0x4A2410));
        layer.fill(Shape::circle(chips[i] + Vec2{-1.5f, -1.8f}, sizes[i] * 0.32f), Color::hex(0x8A5434));
    }
    withShadow(c, layer, 3.5f, 4.5f);
}

void drawIce(Canvas& c, bool cracked) {
    Canvas layer = blankLike(c);
    const Shape cube = Shape::roundedRect({{9, 9}, {91, 91}}, 13);
    const Color ice = Color::hex(0x9EDCFF);
    layer.fill(cube.grown(3), Color::hex(0x2F7FB8));
    layer.fill(cube, Paint::linear({10, 10}, {90, 90},
                                   {{0, Color::hex(0xE8FAFF)}, {0.45f, ice}, {1, Color::hex(0x5FB4EC)}}));
    // Frosty cloud inside and a bevelled inner face.
    layer.fill(cube.shrunk(4), Paint::custom([](Vec2 p) {
                   const float n = draw::fractalNoise(p * 0.07f, 3, 3);
                   return palette::white(std::clamp((n - 0.45f) * 1.4f, 0.0f, 0.5f));
               }));
    const Shape face = Shape::roundedRect({{19, 19}, {81, 81}}, 8);
    layer.fill(face.band(1.6f), palette::white(0.55f));
    layer.fill(cube - cube.translated({3, 3}), palette::white(0.5f), 1.0f);
    layer.fill(cube - cube.translated({-3, -3}), Color::hex(0x2F7FB8, 0.35f), 1.0f);
    // Glints: two diagonal streaks and a twinkle.
    layer.fill(Shape::segment({24, 46}, {46, 24}, 5) & face, palette::white(0.7f), 0.8f);
    layer.fill(Shape::segment({30, 56}, {56, 30}, 2.2f) & face, palette::white(0.55f), 0.5f);
    layer.fill(twinkle({73, 27}, 6), palette::white(0.95f));
    if (cracked) {
        // Cracks radiate from a hit point; each drawn as a dark line with a bright lip.
        const Vec2 hit{58, 60};
        const Vec2 ends[] = {{91, 50}, {74, 91}, {40, 91}, {9, 66}, {30, 9}, {68, 9}};
        const float kinks[] = {6, -5, 4, -6, 5, -4};
        for (int i = 0; i < 6; ++i) {
            const Vec2 e = ends[i];
            const Vec2 mid = hit + (e - hit) * 0.5f + Vec2{kinks[i], -kinks[i] * 0.6f};
            const Shape line = Shape::segment(hit, mid, 2.2f) | Shape::segment(mid, e, 1.6f);
            layer.fill(line.translated({0.8f, 0.8f}), palette::white(0.8f), 0, Blend::Atop);
            layer.fill(line, Color::hex(0x1F5E91, 0.85f), 0, Blend::Atop);
            // A small branch off each crack.
            const Vec2 br = mid + Vec2{(e.y - hit.y) * 0.18f, (hit.x - e.x) * 0.18f};
            layer.fill(Shape::segment(mid, br, 1.2f), Color::hex(0x1F5E91, 0.7f), 0, Blend::Atop);
        }
        layer.fill(Shape::circle(hit, 4), palette::white(0.8f), 1.5f, Blend::Atop);
        // A chip knocked out of the corner.
        const Shape chip = Shape::polygon({{96, 63}, {96, 96}, {67, 96}, {80, 80}});
        layer.fill(chip, palette::white(), 0.3f, Blend::Erase);
        layer.fill(chip.band(3.0f) & cube, Color::hex(0x2F7FB8), 0, Blend::Atop);
    }
    withShadow(c, layer, 3.5f, 4.5f);
}

}  // namespace qm::art

// Power-ups and rewards: bombs and their cones, the two touches, coins, tickets, the gift and the prize
// wheel.
#include <cmath>

#include "content/art/parts.h"

namespace qm::art {
namespace {

// drawColorBomb picks from this table with i % 6, so the length and that modulus have to change
// together.
const Color kTileColours[6] = {palette::red(),  palette::yellow(), palette::green(),
                               palette::blue(), palette::purple(), palette::orange()};

// A bomb's fuse with a burning spark, from the top of a sphere.
void fuse(Canvas& c, Vec2 from, Vec2 bend, Vec2 to) {
    // The wider dark stroke goes down first and the narrower light one over it, so the dark shows
    // as an edge on both sides of the fuse.
    c.fill(Shape::curve(from, bend, to, 4.2f, 8), Color::hex(0x5A3A20));
    c.fill(Shape::curve(from, bend, to, 2.0f, 8), Color::hex(0xB88A58));
    // The additive glow comes before the two stars, which then stay crisp on top of it.
    c.fill(Shape::circle(to, 7), Color::hex(0xFFB020, 0.45f), 4, Blend::Add);
    c.fill(Shape::star(to, 8, 7, 3), Color::hex(0xFFD240));
    c.fill(Shape::star(to, 4, 4, 1.5f, 0.4f), palette::white());
}

// Draws the sphere and then its collar, with no shadow, so a caller can add its own details to the
// same layer and shade the finished bomb once. Y grows downwards, so centre.y - r is the top of
// the sphere. With centre (50, 58) and r 34 the collar spans y 19 to 29, and the fuse has to start
// inside that band to look plugged in.
void bombBody(Canvas& c, Vec2 centre, float r, Color base) {
    // The collar the fuse comes out of.
    const Shape collar =
        Shape::roundedRect({{centre.x - 8, centre.y - r - 5}, {centre.x + 8, centre.y - r + 5}}, 2);
    glossyBody(c, Shape::circle(centre, r), base, GlossStyle{.outline = 3.0f});
    glossyBody(c, collar, Color::hex(0x8A8FA8), GlossStyle{.outline = 2.2f, .sparkle = false});
}

// The triangle's lower corners sit 17 from the axis at y 66, where the circle is about 17.5 wide
// on each side. They are therefore buried in the circle and leave no notch; moving or resizing
// either part can expose them.
Shape coneShape() {
    // A flame-like cone pointing up, round at its base.
    return Shape::circle({50, 70}, 18) | Shape::polygon({{50, 6}, {67, 66}, {33, 66}});
}

// Builds one union of six arms, each with two twigs, so that glossyBody gives the flake a single
// outline and gradient instead of outlining each arm across its neighbours. All lengths scale with
// r: for r 38 the twigs branch off about 22 from the centre and are 11.4 long.
Shape snowflake(Vec2 c, float r, float w) {
    Shape s;
    for (int i = 0; i < 6; ++i) {
        const float a = -kPi / 2 + i * kPi / 3;
        const Vec2 tip = draw::polar(c, r, a);
        s = s | Shape::segment(c, tip, w);
        const Vec2 mid = draw::polar(c, r * 0.58f, a);
        s = s | Shape::segment(mid, draw::polar(mid, r * 0.3f, a - 0.8f), w * 0.8f);
        s = s | Shape::segment(mid, draw::polar(mid, r * 0.3f, a + 0.8f), w * 0.8f);
    }
    return s;
}

}  // namespace

void drawColorBomb(Canvas& c) {
    // The separate blank layer matters for the sprinkles: Blend::Atop paints only where the layer
    // already has pixels, so they are held to the bomb and cannot touch what the caller's canvas
    // already shows.
    Canvas layer = blankLike(c);
    const Vec2 centre{50, 58};
    bombBody(layer, centre, 34, Color::hex(0x3A2E5C));
    // Sprinkles of every tile colour.
    for (int i = 0; i < 14; ++i) {
        // Seeds 3i + 1 and 3i + 2 never coincide for any two sprinkles, so angle and distance get
        // their own hash inputs. With a hash between 0 and 1 the distance runs from 8 to 28,
        // inside the radius of 34.
        const float a = draw::hash01(static_cast<uint32_t>(i) * 3U + 1U) * 2 * kPi;
        const float rr = 8 + draw::hash01(static_cast<uint32_t>(i) * 3U + 2U) * 20;
        const Vec2 p = draw::polar(centre, rr, a);
        // Half of the sprinkle's length as a vector, so the stroke from p - d to p + d is 6.4
        // long. Multiplying the angle by 2.3 keeps the sprinkles from all pointing away from the
        // centre.
        const Vec2 d = draw::polar({0, 0}, 3.2f, a * 2.3f);
        layer.fill(Shape::segment(p - d, p + d, 3.6f), kTileColours[i % 6].lighter(0.1f), 0, Blend::Atop);
    }
    // This highlight follows the sprinkles because they cover part of the gloss that bombBody
    // painted.
    layer.fill(Shape::ellipse({40, 42}, 12, 7).rotated(-0.5f, {40, 42}), palette::white(0.45f), 2);
    fuse(layer, {50, 22}, {52, 12}, {64, 9});
    withShadow(c, layer, 3, 4);
}

void drawCrossBomb(Canvas& c) {
    Canvas layer = blankLike(c);
    const Vec2 centre{50, 58};
    bombBody(layer, centre, 33, Color::hex(0xD8343E));
    // A white plus with arrow heads: it fires four ways.
    const Shape plus = Shape::segment({50, 40}, {50, 76}, 7) | Shape::segment({32, 58}, {68, 58}, 7);
    Shape heads;
    for (int i = 0; i < 4; ++i) {
        // Quarter turns from the right: 0, 90, 180 and 270 degrees. Each head has its tip 24 from
        // the centre and its back corners at 15, while the plus's bars end at 18, so heads and
        // bars overlap and join.
        const float a = i * kPi / 2;
        const Vec2 tip = draw::polar(centre, 24, a);
        heads = heads |
                Shape::polygon({tip, draw::polar(centre, 15, a - 0.45f), draw::polar(centre, 15, a + 0.45f)});
    }
    // Joining the parts before growing them gives the sign one continuous dark border, with no
    // lines where a head meets its bar.
    const Shape sign = plus | heads.grown(1.0f);
    layer.fill(sign.grown(2.2f), Color::hex(0x7A1020, 0.8f));
    // The gradient ends at y 34 and 82, the tips of the upper and lower heads (58 - 24 and 58 +
    // 24).
    layer.fill(sign, Paint::linear({0, 34}, {0, 82}, palette::white(), Color::hex(0xFFE0E0)));
    fuse(layer, {50, 23}, {48, 12}, {36, 9});
    withShadow(c, layer, 3, 4);
}

// The cone is built pointing up and turned by quarter turns about (50, 50), so cone and core must
// share that pivot to stay aligned. It gets a blurred orange halo in place of a shadow.
void drawCone(Canvas& c, int direction) {
    Canvas layer = blankLike(c);
    const Shape cone = coneShape().rotated(direction * kPi / 2, {50, 50});
    const Shape core = (Shape::circle({50, 70}, 10) | Shape::polygon({{50, 20}, {59, 66}, {41, 66}}))
                           .rotated(direction * kPi / 2, {50, 50});
    // The gradient's ends have to turn with the shape. For direction 1 the tip angle is -90 + 90 =
    // 0 degrees, giving (94, 50), and the base lands at (30, 50), so the yellow stays at the
    // point.
    const Vec2 tip = draw::polar({50, 50}, 44, -kPi / 2 + direction * kPi / 2);
    const Vec2 base = draw::polar({50, 50}, 20, kPi / 2 + direction * kPi / 2);
    layer.fill(cone.grown(5), Color::hex(0xFF9020, 0.5f), 5);
    layer.fill(cone.grown(2.5f), Color::hex(0xC0400A));
    layer.fill(cone, Paint::linear(tip, base, Color::hex(0xFFE14A), Color::hex(0xFF5A1E)));
    layer.fill(core, Paint::linear(tip, base, palette::white(0.95f), Color::hex(0xFFF2A0)), 2);
    c.draw(layer);
}

void drawMagicTouch(Canvas& c) {
    Canvas layer = blankLike(c);
    // A wand lying diagonally, a star on its tip.
    const Shape stick = Shape::segment({22, 80}, {58, 44}, 9);
    glossyBody(layer, stick, Color::hex(0x3A2E5C), GlossStyle{.outline = 2.6f, .sparkle = false});
    // The pale end is slightly wider than the stick, to cover its full width, and Atop holds it to
    // pixels already painted.
    layer.fill(Shape::segment({24, 78}, {32, 70}, 9.4f), palette::white(0.9f), 0, Blend::Atop);
    // Drawn after the stick to hide its upper end, which lies 10 from the star's centre, within
    // the inner radius of 11.
    const Shape star = Shape::star({64, 36}, 5, 24, 11, -kPi / 2 + 0.2f).grown(3);
    glossyBody(layer, star, Color::hex(0xFF6FD0), GlossStyle{.outline = 3.0f});
    for (auto [p, r] :
         {std::pair{Vec2{28, 26}, 7.0f}, {Vec2{86, 64}, 6.0f}, {Vec2{40, 14}, 4.0f}, {Vec2{88, 16}, 4.5f}}) {
        layer.fill(twinkle(p, r), Color::hex(0xFFF3A0));
    }
    withShadow(c, layer, 3, 4);
}

void drawFreezeTouch(Canvas& c) {
    Canvas layer = blankLike(c);
    const Shape flake = snowflake({50, 52}, 38, 9).grown(1);
    glossyBody(layer, flake, Color::hex(0x6CCBFF), GlossStyle{.outline = 3.0f, .sparkle = false});
    // The hexagonal hub covers the crowded middle where the six arms meet.
    const Shape hub = Shape::regularPolygon({50, 52}, 6, 12);
    layer.fill(hub.grown(2), Color::hex(0x1F6FA8));
    layer.fill(hub, Paint::radial({47, 48}, 14, palette::white(), Color::hex(0xA8E4FF)));
    layer.fill(twinkle({74, 22}, 7), palette::white());
    withShadow(c, layer, 3, 4);
}

void drawMagicTouchArea(Canvas& c) {
    // A soft magic circle where the magic touch lands: translucent so the tile shows through.
    c.fill(Shape::circle({50, 50}, 44), Paint::radial({50, 50}, 46,
                                                      {{0, Color::hex(0xFFD8F4, 0.75f)},
                                                       {0.6f, Color::hex(0xE070FF, 0.45f)},
                                                       {1, Color::hex(0xA040FF, 0.0f)}}));
    c.fill(Shape::ring({50, 50}, 36, 2.5f), Color::hex(0xFFF0FF, 0.8f), 1);
    for (int i = 0; i < 6; ++i) {
        const Vec2 p = draw::polar({50, 50}, 36, i * kPi / 3);
        c.fill(twinkle(p, 6), palette::white(0.95f));
    }
    c.fill(Shape::star({50, 50}, 5, 14, 6).grown(1.5f), palette::white(0.9f), 1);
}

void drawCoin(Canvas& c) {
    Canvas layer = blankLike(c);
    const Vec2 p{50, 50};
    // Four discs from large to small make the coin: a dark edge 3 wide, the bright rim, a dark
    // groove 2 wide and the face. The face's gradient runs opposite to the rim's, darker at the
    // top, which makes it look sunken.
    layer.fill(Shape::circle(p, 44), Color::hex(0x9A5A08));
    layer.fill(Shape::circle(p, 41),
               Paint::linear({0, 8}, {0, 92}, Color::hex(0xFFE27A), Color::hex(0xE09010)));
    layer.fill(Shape::circle(p, 31), Color::hex(0xC07810));
    layer.fill(Shape::circle(p, 29),
               Paint::linear({0, 20}, {0, 80}, Color::hex(0xFFC83A), Color::hex(0xFFE890)));
    // A play sign: the coin is earned by watching videos.
    const Shape play = Shape::polygon({{42, 36}, {64, 50}, {42, 64}}).grown(2.5f);
    // The light copy, 1.5 lower, goes first and peeks out under the dark sign, so the sign looks
    // engraved.
    layer.fill(play.translated({0, 1.5f}), Color::hex(0xFFF6C8, 0.9f));
    layer.fill(play, Color::hex(0xC07010));
    layer.fill(Shape::ellipse({36, 26}, 10, 5).rotated(-0.6f, {36, 26}), palette::white(0.7f), 2);
    withShadow(c, layer, 2.5f, 3.5f, 0.3f);
}

// The ticket spans x 8 to 152, so with equal margins it expects a canvas 160 units wide, an aspect
// of 1.6.
void drawSpinTicket(Canvas& c) {
    Canvas layer = blankLike(c);
    const Box b{{8, 14}, {152, 86}};
    // The notches are cut before glossyBody grows the shape, so the outline follows their curves
    // too.
    Shape ticket = Shape::roundedRect(b, 9) - Shape::circle({8, 50}, 11) - Shape::circle({152, 50}, 11);
    glossyBody(layer, ticket, Color::hex(0xFF5A8A), GlossStyle{.outline = 3.0f, .sparkle = false});
    // Perforation and a gold star.
    for (int i = 0; i < 7; ++i)
        layer.fill(Shape::circle({116, 22 + i * 9.5f}, 2), Color::hex(0xB02050, 0.8f));
    // x 62 is midway between the ticket's left edge at 8 and the perforation at 116.
    const Shape star = Shape::star({62, 50}, 5, 25, 11).grown(2.5f);
    glossyBody(layer, star, palette::gold(), GlossStyle{.outline = 2.5f});
    layer.fill(Shape::roundedRect({{126, 36}, {144, 64}}, 4), palette::white(0.35f));
    withShadow(c, layer, 3, 4);
}

void drawGift(Canvas& c) {
    Canvas layer = blankLike(c);
    const Color box = Color::hex(0x4FB0FF), ribbon = Color::hex(0xFF4A6A);
    glossyBody(layer, Shape::roundedRect({{16, 44}, {84, 90}}, 6), box,
               GlossStyle{.outline = 3, .sparkle = false});
    glossyBody(layer, Shape::roundedRect({{10, 32}, {90, 48}}, 5), box.lighter(0.1f),
               GlossStyle{.outline = 3, .sparkle = false});
    // One strip crosses lid and box, so it must follow both; Atop trims it to what they painted.
    layer.fill(Shape::rect({{43, 32}, {57, 90}}), ribbon, 0, Blend::Atop);
    layer.fill(Shape::rect({{43, 32}, {47, 90}}), palette::white(0.3f), 0, Blend::Atop);
    // The bow: two loops and a knot.
    const Shape bow = Shape::ellipse({36, 22}, 14, 9).rotated(0.35f, {36, 22}) |
                      Shape::ellipse({64, 22}, 14, 9).rotated(-0.35f, {64, 22});
    glossyBody(layer, bow, ribbon, GlossStyle{.outline = 2.6f, .sparkle = false});
    layer.fill(Shape::ellipse({36, 22}, 6, 3.5f).rotated(0.35f, {36, 22}), ribbon.darker(0.5f));
    layer.fill(Shape::ellipse({64, 22}, 6, 3.5f).rotated(-0.35f, {64, 22}), ribbon.darker(0.5f));
    // The knot comes last to hide where the two loops meet.
    glossyBody(layer, Shape::circle({50, 28}, 7), ribbon.lighter(0.1f),
               GlossStyle{.outline = 2.4f, .sparkle = false});
    withShadow(c, layer, 3, 4);
}

void drawPrizeWheel(Canvas& c) {
    Canvas layer = blankLike(c);
    const Vec2 p{50, 50};
    const int segments = 8;
    const Color fills[4] = {palette::red(), palette::yellow(), palette::blue(), palette::green()};
    layer.fill(Shape::circle(p, 48), Color::hex(0x5A2A10));
    layer.fill(Shape::circle(p, 46.5f),
               Paint::linear({0, 2}, {0, 98}, Color::hex(0xFFE07A), Color::hex(0xC07810)));
    for (int i = 0; i < segments; ++i) {
        // Half a segment is taken off so that segment 0 is centred at the top: it runs from -112.5
        // to -67.5 degrees, and the rest follow clockwise.
        const float a0 = -kPi / 2 - kPi / segments + i * 2 * kPi / segments;
        const float a1 = a0 + 2 * kPi / segments;
        const Color col = fills[i % 4];
        const Shape seg = Shape::wedge(p, 40, a0, a1);
        layer.fill(seg, Paint::radial(p, 40, col.lighter(0.35f), col.darker(0.1f)));
        layer.fill(Shape::segment(p, draw::polar(p, 40, a0), 1.2f), Color::hex(0xFFF4DC));
        // Each segment carries a little token.
        const Vec2 t = draw::polar(p, 27, (a0 + a1) / 2);
        // Uses the same i % 4 as the colour, so each token keeps its colour and appears twice, on
        // opposite segments. Tokens are offset along the screen axes, so they stay upright all
        // round the wheel. A grown ink copy under each one serves as its outline.
        switch (i % 4) {
            case 0:  // bomb
                layer.fill(Shape::circle(t, 6.5f).grown(1.2f), palette::ink());
                layer.fill(Shape::circle(t, 6.5f),
                           Paint::radial(t - Vec2{2, 2}, 8, Color::hex(0x7A6AA0), Color::hex(0x2A1E40)));
                layer.fill(Shape::segment(t + Vec2{2, -6}, t + Vec2{4, -9}, 1.5f), Color::hex(0xFFB020));
                break;
            case 1:  // star
                layer.fill(Shape::star(t, 5, 8, 3.6f).grown(1.4f), palette::ink());
                layer.fill(Shape::star(t, 5, 8, 3.6f), palette::white());
                break;
            case 2:  // wand sparkle
                layer.fill(twinkle(t, 9).grown(1.2f), palette::ink());
                layer.fill(twinkle(t, 9), Color::hex(0xFFF3A0));
                break;
            default:  // gift
                layer.fill(Shape::roundedRect({t - Vec2{6, 5}, t + Vec2{6, 6}}, 1.5f).grown(1.2f),
                           palette::ink());
                layer.fill(Shape::roundedRect({t - Vec2{6, 5}, t + Vec2{6, 6}}, 1.5f), Color::hex(0xFF6AD0));
                layer.fill(Shape::rect({t - Vec2{1.2f, 5}, t + Vec2{1.2f, 6}}), palette::white());
                layer.fill(Shape::rect({t - Vec2{6, 0.2f}, t + Vec2{6, 2.2f}}), palette::white());
                layer.fill(Shape::ellipse(t + Vec2{-2.5f, -6.5f}, 2.6f, 1.6f) |
                               Shape::ellipse(t + Vec2{2.5f, -6.5f}, 2.6f, 1.6f),
                           palette::white());
                break;
        }
    }
    layer.fill(Shape::ring(p, 40, 1.4f), Color::hex(0x8A4A10));
    // Bulbs round the rim.
    for (int i = 0; i < 16; ++i) {
        // Radius 43.5 centres the bulbs on the gold band between the segments' edge at 40 and the
        // rim at 46.5.
        const Vec2 b = draw::polar(p, 43.5f, i * kPi / 8);
        layer.fill(Shape::circle(b, 2.2f),
                   Paint::radial(b - Vec2{0.5f, 0.5f}, 2.4f, palette::white(), Color::hex(0xFFE890)));
    }
    // Light falling across the top half.
    layer.fill(Shape::circle(p, 40) & Shape::ellipse({44, 30}, 34, 20), palette::white(0.18f), 3);
    const Shape hub = Shape::circle(p, 8);
    glossyBody(layer, hub, palette::gold(), GlossStyle{.outline = 2.2f});
    withShadow(c, layer, 1.5f, 2.5f, 0.35f);
}

// The face of the playable wheel: eight plain segments (their prizes are pictures laid over them by the
// scene), the two try-again segments pale, gold spokes between them, the rim's bulbs and the hub. Segment i
// is centred at 90° - 45° × i on screen (the first at the top, then clockwise).
void drawPrizeWheelFace(Canvas& c) {
    Canvas layer = blankLike(c);
    const Vec2 p{50, 50};
    const int segments = 8;
    // The index is the segment number, clockwise from the top, so the cream entries 3 and 7 fall
    // at the lower right and upper left. Reordering this list moves the colours under the pictures
    // the scene lays on top.
    const Color fills[segments] = {palette::red(),   palette::purple(), palette::blue(),   palette::cream(),
                                   palette::green(), palette::yellow(), palette::orange(), palette::cream()};
    layer.fill(Shape::circle(p, 48), Color::hex(0x5A2A10));
    layer.fill(Shape::circle(p, 46.5f),
               Paint::linear({0, 2}, {0, 98}, Color::hex(0xFFE07A), Color::hex(0xC07810)));
    for (int i = 0; i < segments; ++i) {
        const float a0 = -kPi / 2 - kPi / segments + i * 2 * kPi / segments;
        const float a1 = a0 + 2 * kPi / segments;
        const Color col = fills[i];
        layer.fill(Shape::wedge(p, 40, a0, a1), Paint::radial(p, 40, col.lighter(0.3f), col.darker(0.05f)));
    }
    // The spokes of the axle, between the segments.
    for (int i = 0; i < segments; ++i) {
        // This is the starting edge of segment i. A loop of its own, after all the wedges, keeps a
        // later wedge from covering half of a spoke.
        const float a = -kPi / 2 - kPi / segments + i * 2 * kPi / segments;
        // Spokes start at radius 7, under the hub of radius 8 drawn later, so their inner ends
        // stay hidden.
        layer.fill(Shape::segment(draw::polar(p, 7, a), draw::polar(p, 40, a), 1.5f).grown(0.5f),
                   Color::hex(0x8A4A10));
        layer.fill(Shape::segment(draw::polar(p, 7, a), draw::polar(p, 40, a), 1.5f), palette::gold());
    }
    layer.fill(Shape::ring(p, 40, 1.4f), Color::hex(0x8A4A10));
    for (int i = 0; i < 16; ++i) {
        const Vec2 b = draw::polar(p, 43.5f, i * kPi / 8);
        layer.fill(Shape::circle(b, 2.2f),
                   Paint::radial(b - Vec2{0.5f, 0.5f}, 2.4f, palette::white(), Color::hex(0xFFE890)));
    }
    layer.fill(Shape::circle(p, 40) & Shape::ellipse({44, 30}, 34, 20), palette::white(0.14f), 3);
    glossyBody(layer, Shape::circle(p, 8), palette::gold(), GlossStyle{.outline = 2.2f});
    withShadow(c, layer, 1.5f, 2.5f, 0.35f);
}

void drawWheelPointer(Canvas& c) {
    Canvas layer = blankLike(c);
    // A pin pointing down onto the wheel: round head, sharp tip.
    const Vec2 head{37.5f, 32};
    // The triangle's top corners lie 23.5 from the axis at y 42, just within the circle's 24
    // there, so head and point join without a step.
    const Shape pin = Shape::circle(head, 26) | Shape::polygon({{14, 42}, {61, 42}, {37.5f, 95}});
    glossyBody(layer, pin, palette::red(), GlossStyle{.outline = 3.2f});
    glossyBody(layer, Shape::circle(head, 11), palette::gold(), GlossStyle{.outline = 2.4f});
    withShadow(c, layer, 3, 4);
}

void drawBadgeAlert(Canvas& c) {
    Canvas layer = blankLike(c);
    // An outlineColor with alpha above zero replaces the darkened base colour that glossyBody
    // would otherwise use. The radius of 40 plus the outline of 5 leaves 5 units to the canvas
    // edge for the shadow.
    glossyBody(layer, Shape::circle({50, 50}, 40), palette::red(),
               GlossStyle{.outline = 5, .sparkle = false, .outlineColor = palette::white()});
    layer.fill(Shape::segment({50, 28}, {50, 56}, 12), palette::white());
    layer.fill(Shape::circle({50, 72}, 7), palette::white());
    withShadow(c, layer, 2, 3);
}

}  // namespace qm::art

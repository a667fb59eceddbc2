// Things on and around the board: the spider and its web, the empty marker slot, stars and result displays.
#include <cmath>

#include "content/art/parts.h"

namespace qm::art {
namespace {

void eye(Canvas& c, Vec2 p, float r, Vec2 look) {
    c.fill(Shape::circle(p, r + 1.2f), palette::ink());
    c.fill(Shape::circle(p, r),
           Paint::radial(p - Vec2{r * 0.3f, r * 0.3f}, r * 1.3f, palette::white(), Color::hex(0xDDE3F0)));
    const Vec2 pupil = p + look * (r * 0.35f);
    c.fill(Shape::circle(pupil, r * 0.52f), palette::ink());
    c.fill(Shape::circle(pupil + Vec2{-r * 0.18f, -r * 0.2f}, r * 0.18f), palette::white());
}

}  // namespace

void drawSpider(Canvas& c, bool dizzy) {
    Canvas layer = blankLike(c);
    const Color body = Color::hex(0x4B3A6E);
    const Color leg = Color::hex(0x2E2245);
    // Thread it hangs from.
    layer.fill(Shape::segment({50, 0}, {50, 30}, 1.6f), palette::white(0.85f));
    // Eight bent legs, four a side.
    for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < 4; ++i) {
            const float y = 46 + i * 8.0f;
            const Vec2 hip{50 + side * 14.0f, y};
            const Vec2 knee{50 + side * (32.0f + i * 1.5f), y - 14 + i * 5.0f};
            const Vec2 foot{50 + side * (42.0f - i * 1.0f), y + 10 + i * 4.0f};
            layer.fill(Shape::segment(hip, knee, 6.5f) | Shape::segment(knee, foot, 5.5f), leg);
            layer.fill(Shape::segment(hip, knee, 3.0f) | Shape::segment(knee, foot, 2.5f),
                       body.lighter(0.15f));
        }
    }
    // Round fuzzy body and a head with big eyes.
    const Shape abdomen = Shape::circle({50, 62}, 24);
    glossyBody(layer, abdomen, body, GlossStyle{.outline = 2.6f});
    layer.fill(Shape::circle({50, 70}, 9), Color::hex(0xE0577E, 0.9f));  // a heart-red mark on the back
    layer.fill(Shape::heart({{43, 64}, {57, 76}}), Color::hex(0xFF7FA0), 0, Blend::Atop);
    const Shape head = Shape::ellipse({50, 40}, 17, 14);
    glossyBody(layer, head, body.lighter(0.1f), GlossStyle{.outline = 2.6f, .sparkle = false});
    if (dizzy) {
        // Spiral eyes: the tap knocked it silly.
        for (float x : {43.0f, 57.0f}) {
            layer.fill(Shape::circle({x, 38}, 6.5f), palette::white());
            layer.fill(Shape::arc({x, 38}, 3.8f, 0, kPi * 1.5f, 1.4f) |
                           Shape::arc({x, 38}, 1.6f, kPi, kPi * 2.4f, 1.2f),
                       palette::ink());
        }
        layer.fill(Shape::ellipse({50, 48}, 4, 3), Color::hex(0x2A1A38));
        for (int i = 0; i < 3; ++i) {
            layer.fill(Shape::star(draw::polar({50, 26}, 14, kPi + i * kPi / 2), 5, 4, 1.8f).grown(0.6f),
                       palette::yellow());
        }
    } else {
        eye(layer, {43, 38}, 6.5f, {0.2f, 0.5f});
        eye(layer, {57, 38}, 6.5f, {-0.2f, 0.5f});
        // A shy smile with two tiny fangs.
        layer.fill(Shape::arc({50, 44}, 5, kPi * 0.2f, kPi * 0.8f, 1.4f), palette::ink());
        layer.fill(Shape::polygon({{46.5f, 48.5f}, {48.5f, 48.5f}, {47.5f, 51.5f}}), palette::white());
        layer.fill(Shape::polygon({{51.5f, 48.5f}, {53.5f, 48.5f}, {52.5f, 51.5f}}), palette::white());
        layer.fill(Shape::ellipse({38, 45}, 3.2f, 2), Color::hex(0xFF7FA0, 0.6f));
        layer.fill(Shape::ellipse({62, 45}, 3.2f, 2), Color::hex(0xFF7FA0, 0.6f));
    }
    withShadow(c, layer, 2.5f, 4.0f, 0.3f);
}

void drawCobweb(Canvas& c, int tears) {
    // A hanging piece of web: the drop line down the middle and a small radial web around it. Pieces join top
    // to bottom along the drop line, so they can be laid one below the other.
    Canvas layer = blankLike(c);
    const Color silk = palette::white(0.9f);
    const Vec2 hub{50, 50};
    layer.fill(Shape::segment({50, -2}, {50, 102}, 1.6f), silk);
    const int spokes = 8;
    Shape web;
    for (int i = 0; i < spokes; ++i) {
        // Torn webs lose some spokes and rings.
        if (tears >= 1 && (i == 1 || i == 2)) continue;
        if (tears >= 2 && (i == 5 || i == 6)) continue;
        const float a = i * 2 * kPi / spokes + 0.2f;
        web = web | Shape::segment(hub, draw::polar(hub, 44, a), 1.0f);
    }
    for (int ring = 1; ring <= 3; ++ring) {
        const float r = 12.0f * ring;
        for (int i = 0; i < spokes; ++i) {
            if (tears >= 1 && ring >= 2 && (i == 1 || i == 0)) continue;
            if (tears >= 2 && ring >= 1 && (i == 4 || i == 5)) continue;
            const float a0 = i * 2 * kPi / spokes + 0.2f, a1 = (i + 1) * 2 * kPi / spokes + 0.2f;
            const Vec2 p0 = draw::polar(hub, r, a0), p1 = draw::polar(hub, r, a1);
            // Sagging threads between spokes.
            const Vec2 mid = (p0 + p1) * 0.5f + (hub - (p0 + p1) * 0.5f) * 0.18f;
            web = web | Shape::curve(p0, mid, p1, 0.9f, 5);
        }
    }
    // Loose threads left by a tear hang down from the last spoke still standing.
    if (tears >= 1) {
        const float a = 0.2f;
        const Vec2 from = draw::polar(hub, 36, a);
        web = web | Shape::curve(from, from + Vec2{2, 8}, from + Vec2{-3, 16}, 0.9f, 6);
    }
    if (tears >= 2) {
        const float a = 4 * 2 * kPi / 8 + 0.2f;
        const Vec2 from = draw::polar(hub, 24, a);
        web = web | Shape::curve(from, from + Vec2{-2, 9}, from + Vec2{2, 18}, 0.9f, 6);
    }
    layer.fill(web.grown(0.9f), Color::hex(0x6A7AA8, 0.35f),
               1.2f);  // faint shadow line so silk reads on light art
    layer.fill(web, silk);
    // Dew drops.
    for (Vec2 p : {Vec2{62, 40}, Vec2{35, 62}, Vec2{58, 74}}) {
        layer.fill(Shape::circle(p, 2.2f),
                   Paint::radial(p - Vec2{0.6f, 0.6f}, 2.4f, palette::white(), Color::hex(0xA8D8FF, 0.8f)));
    }
    c.draw(layer);
}

void drawMarkerSlot(Canvas& c) {
    const Shape slot = Shape::roundedRect({{10, 10}, {90, 90}}, 18);
    c.fill(slot, Color::hex(0x2A2050, 0.45f));
    c.fill(slot - slot.translated({0, 4}), Color::hex(0x120A30, 0.45f), 2);
    c.fill(slot.band(2.5f), palette::white(0.55f));
    c.fill(Shape::circle({50, 50}, 8), palette::white(0.25f));
}

void drawStar(Canvas& c, bool full) {
    const Shape star = Shape::star({50, 54}, 5, 40, 19).grown(5);
    if (full) {
        Canvas layer = blankLike(c);
        glossyBody(layer, star, palette::gold(), GlossStyle{.outline = 3.2f});
        layer.fill(star.shrunk(6).band(1.5f), palette::white(0.35f), 0, Blend::Atop);
        withShadow(c, layer, 3, 4, 0.35f);
    } else {
        // An empty socket: sunk into the surface, cool grey.
        c.fill(star.grown(3), Color::hex(0x3A3F66, 0.9f));
        c.fill(star, Paint::linear({0, 10}, {0, 90}, Color::hex(0x5A6090), Color::hex(0x8A92C0)));
        c.fill(star - star.translated({0, 4}), Color::hex(0x22264A, 0.6f), 2);
        c.fill(star.band(1.2f).translated({0, 1.5f}) & star, palette::white(0.25f));
    }
}

void drawRank(Canvas& c, int stars) {
    // Three stars on a gentle arc, the middle one larger and higher.
    const float w = c.unitsWide();
    const struct {
        Vec2 centre;
        float scale;
        float tilt;
    } places[3] = {{{w * 0.5f - 72, 60}, 0.75f, -0.25f},
                   {{w * 0.5f, 48}, 0.95f, 0},
                   {{w * 0.5f + 72, 60}, 0.75f, 0.25f}};
    Canvas layer = blankLike(c);
    const int order[3] = {0, 2, 1};  // draw the middle star last so it sits on top
    for (int k : order) {
        const auto& pl = places[k];
        const Shape star = Shape::star({0, 0}, 5, 40, 19)
                               .grown(5)
                               .rotated(pl.tilt, {0, 0})
                               .scaled(pl.scale, {0, 0})
                               .translated(pl.centre);
        if (k < stars) {
            glossyBody(layer, star, palette::gold(), GlossStyle{.outline = 3.5f});
        } else {
            layer.fill(star.grown(3.5f), Color::hex(0x3A3F66));
            layer.fill(star, Paint::linear({0, 10}, {0, 95}, Color::hex(0x6A70A0), Color::hex(0x9AA2CC)));
            layer.fill(star - star.translated({0, 4}), Color::hex(0x22264A, 0.5f), 2);
        }
    }
    withShadow(c, layer, 3, 4, 0.35f);
}

}  // namespace qm::art

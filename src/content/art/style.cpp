#include "content/art/style.h"

#include <algorithm>

namespace qm::art {

Canvas blankLike(const Canvas& c) {
    return Canvas(c.width(), c.height(), c.pixelsPerUnit());
}

void glossyBody(Canvas& c, const Shape& s, Color base, const GlossStyle& st) {
    const Box b = s.bounds();
    const float h = b.height(), w = b.width();
    const Color outline = st.outlineColor.a > 0 ? st.outlineColor : base.darker(0.78f);
    if (st.outline > 0) c.fill(s.grown(st.outline), outline);
    // Body: light from above, deepening towards the base.
    c.fill(s, Paint::linear({0, b.lo.y}, {0, b.hi.y},
                            {{0.0f, base.lighter(0.28f)}, {0.5f, base}, {1.0f, base.darker(0.28f)}}));
    // A soft radial bloom off-centre gives the body volume.
    c.fill(s, Paint::radial({b.lo.x + w * 0.38f, b.lo.y + h * 0.36f}, std::max(w, h) * 0.6f,
                            base.lighter(0.25f).withAlpha(0.55f), base.withAlpha(0.0f)));
    // Rim shade along the lower edge: the part of the body not covered by itself moved up.
    if (st.rimShade > 0) {
        c.fill(s - s.translated({0, -h * 0.1f}), base.darker(0.55f).withAlpha(st.rimShade), h * 0.05f);
    }
    // Top gloss: the upper part of the slightly shrunk body, fading downwards.
    if (st.gloss > 0) {
        const Shape cap = s.shrunk(std::max(h, w) * 0.07f) &
                          Shape::ellipse({b.centre().x - w * 0.04f, b.lo.y + h * 0.2f}, w * 0.44f, h * 0.27f);
        c.fill(cap,
               Paint::linear({0, b.lo.y}, {0, b.lo.y + h * 0.5f}, palette::white(st.gloss),
                             palette::white(0.05f)),
               h * 0.015f);
    }
    if (st.sparkle) {
        c.fill(Shape::circle({b.lo.x + w * 0.27f, b.lo.y + h * 0.3f}, std::max(h, w) * 0.045f),
               palette::white(0.9f));
    }
}

void glossy(Canvas& c, const Shape& s, Color base, const GlossStyle& st) {
    Canvas layer = blankLike(c);
    glossyBody(layer, s, base, st);
    withShadow(c, layer, st.shadowDrop, st.shadowBlur, st.shadowAlpha);
}

void withShadow(Canvas& c, const Canvas& layer, float drop, float blur, float alpha) {
    if (alpha > 0) c.dropShadow(layer, {0, drop}, blur, Color::hex(0x1A1030, alpha));
    c.draw(layer);
}

Shape twinkle(Vec2 p, float r) {
    const float t = r * 0.22f;
    return Shape::polygon({{p.x, p.y - r},
                           {p.x + t, p.y - t},
                           {p.x + r, p.y},
                           {p.x + t, p.y + t},
                           {p.x, p.y + r},
                           {p.x - t, p.y + t},
                           {p.x - r, p.y},
                           {p.x - t, p.y - t}});
}

}  // namespace qm::art

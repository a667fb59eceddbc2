#pragma once
// The house style shared by every drawing of the art book: one palette, and the few recipes that give the
// friendly cartoon look (dark coloured outline, body gradient, rim shade, top gloss, soft drop shadow).
#include "platform/image/canvas.h"

namespace qm::art {

using draw::Blend;
using draw::Box;
using draw::Canvas;
using draw::Color;
using draw::Paint;
using draw::Shape;
using draw::Vec2;

constexpr float kPi = 3.14159265358979f;

namespace palette {
inline Color red() {
    return Color::hex(0xF03E52);
}
inline Color yellow() {
    return Color::hex(0xFFC62E);
}
inline Color green() {
    return Color::hex(0x52C93F);
}
inline Color blue() {
    return Color::hex(0x3C8CF5);
}
inline Color purple() {
    return Color::hex(0xA45BE8);
}
inline Color orange() {
    return Color::hex(0xFF8526);
}
inline Color grey() {
    return Color::hex(0x9AA3B5);
}
inline Color gold() {
    return Color::hex(0xFFC21A);
}
inline Color ink() {
    return Color::hex(0x2B1E3A);
}  // outlines of neutral things
inline Color cream() {
    return Color::hex(0xFFF4DC);
}
inline Color wood() {
    return Color::hex(0xC98A4B);
}
inline Color white(float a = 1.0f) {
    return {1, 1, 1, a};
}
inline Color black(float a = 1.0f) {
    return {0, 0, 0, a};
}
}  // namespace palette

struct GlossStyle {
    float outline = 3.0f;     // outline width in units (0: none)
    float shadowDrop = 3.0f;  // drop shadow offset
    float shadowBlur = 4.0f;
    float shadowAlpha = 0.35f;
    float gloss = 0.75f;     // opacity of the top gloss
    float rimShade = 0.45f;  // opacity of the lower rim shade
    bool sparkle = true;
    Color outlineColor{};  // alpha 0: a deep shade of the body colour
};

// A new empty canvas of the same size and scale.
Canvas blankLike(const Canvas& c);

// A glossy cartoon body for a shape, drawn on its own layer and composited with a soft drop shadow.
void glossy(Canvas& c, const Shape& s, Color base, const GlossStyle& style = {});
// The same recipe without the shadow, drawn straight onto `c` (for parts of a larger drawing).
void glossyBody(Canvas& c, const Shape& s, Color base, const GlossStyle& style = {});

// Composites a layer onto `c` with a soft drop shadow below it.
void withShadow(Canvas& c, const Canvas& layer, float drop = 3.0f, float blur = 4.0f, float alpha = 0.35f);

// A small four-point twinkle.
Shape twinkle(Vec2 centre, float radius);

}  // namespace qm::art

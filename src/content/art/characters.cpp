// Characters: the knight of each world (caged until its final level is won, then free) and the world mascots.
#include <cmath>

#include "content/art/parts.h"

namespace qm::art {
namespace {

// World 1 is blue, 2 purple and 3 teal; any other number falls through to red, just as
// drawCharacter draws the dragon for any number it has no case for. The knight's tunic uses this
// colour as it is, and the plume a lighter tint of it.
Color worldColour(int world) {
    switch (world) {
        case 1:
            return Color::hex(0x3C8CF5);
        case 2:
            return Color::hex(0xA45BE8);
        case 3:
            return Color::hex(0x1FB8A8);
        default:
            return Color::hex(0xF04A3E);
    }
}

// The shared gloss settings for the figures here, with sparkle switched off. The outline is the
// one part callers vary: about 2.0 for thin things such as the sword or the scarf, up to 2.8 for
// the largest bodies, so small parts are not swallowed by their own ink.
GlossStyle soft(float outline = 2.4f) {
    return GlossStyle{.outline = outline,
                      .gloss = 0.55f,
                      .rimShade = 0.35f,
                      .sparkle = false,
                      .outlineColor = palette::ink()};
}

// Draws an upright oval pupil, 0.8 r wide and r tall about p, then a large highlight up and to the
// left and a faint one down and to the right. Y grows downwards, so a negative offset is higher.
// The highlights are placed in fractions of r and scale with the eye.
void cuteEye(Canvas& c, Vec2 p, float r, bool sad = false) {
    c.fill(Shape::ellipse(p, r * 0.8f, r), palette::ink());
    c.fill(Shape::circle(p + Vec2{-r * 0.25f, -r * 0.35f}, r * 0.32f), palette::white());
    c.fill(Shape::circle(p + Vec2{r * 0.25f, r * 0.35f}, r * 0.14f), palette::white(0.8f));
    if (sad) {
        // The brow's inner end must be the higher one to look sad, so its tilt flips at x = 40,
        // the knight's centre line. For the eye at (34, 40) with r = 3.4, s is -1 and the brow
        // runs from (30.6, 36.06) up to (37.4, 33.06). A sad eye on a figure centred elsewhere
        // would need another dividing line.
        const float s = p.x < 40 ? -1.0f : 1.0f;
        c.fill(Shape::segment(p + Vec2{-r, -r * 1.6f - s * 1.5f}, p + Vec2{r, -r * 1.6f + s * 1.5f}, 1.6f),
               palette::ink());
    }
}

void blush(Canvas& c, Vec2 p, float r) {
    c.fill(Shape::ellipse(p, r, r * 0.6f), Color::hex(0xFF6F8A, 0.5f), 1.5f);
}

}  // namespace

void drawKnight(Canvas& c, int world, bool caged) {
    // Inside a cage the knight is drawn a little smaller, standing on the cage floor.
    const float shrink = caged ? 0.84f : 1.0f;
    // The layer keeps the pixel size of c but has fewer pixels per unit when caged, so the same
    // coordinates below draw a smaller knight, outlines included, without scaling each number. The
    // result sits towards the top left corner until it is placed further down.
    Canvas layer(c.width(), c.height(), c.pixelsPerUnit() * shrink);
    // This goes straight onto c, before the knight and the bars are composited, which is what puts
    // it behind them both.
    if (caged) {
        // The cage's shadowy inside, behind the knight.
        c.fill(Shape::circle({40, 34}, 31) | Shape::rect({{9, 34}, {71, 90}}), Color::hex(0x2B1E3A, 0.22f));
    }
    const Color team = worldColour(world);
    const Color steel = Color::hex(0xB8C2D8);
    const Vec2 head{40, 36};
    // Legs and body.
    for (float x : {32.0f, 48.0f})
        glossyBody(layer, Shape::roundedRect({{x - 5, 70}, {x + 5, 90}}, 4), steel, soft());
    // Both poses draw the arms before the tunic, so the shoulder ends at x = 24 and x = 56
    // disappear under its 22 to 58 span. Moving the arms after the body would show their round
    // ends on the chest.
    if (!caged) {
        // Free: arms up in triumph, a sword held high.
        glossyBody(layer, Shape::segment({56, 60}, {68, 40}, 8), steel, soft());
        glossyBody(layer, Shape::segment({24, 60}, {12, 44}, 8), steel, soft());
        // The sword is built from the back forwards: the blade ends at y = 38, the guard from 36
        // to 41 hides that cut edge, and the fist drawn last overlaps the guard so the hand seems
        // to grip it.
        const Shape blade = Shape::polygon({{66, 38}, {72, 38}, {72, 8}, {69, 3}, {66, 8}});
        glossyBody(layer, blade, Color::hex(0xE8F0FF), soft(2.0f));
        glossyBody(layer, Shape::roundedRect({{60, 36}, {78, 41}}, 2), palette::gold(), soft(2.0f));
        glossyBody(layer, Shape::circle({69, 44}, 5), steel.lighter(0.2f), soft(2.0f));
    } else {
        // Caged: hands on the bars.
        glossyBody(layer, Shape::segment({56, 60}, {64, 52}, 8), steel, soft());
        glossyBody(layer, Shape::segment({24, 60}, {16, 52}, 8), steel, soft());
    }
    const Shape body = Shape::roundedRect({{22, 52}, {58, 78}}, 10);
    glossyBody(layer, body, team, soft());
    // Blend::Atop paints just where the layer already has paint. Here it holds decoration inside
    // the figure: the belt below is a plain rectangle, and its square corners would otherwise
    // stick out past the tunic's rounded ones.
    layer.fill(Shape::star({40, 64}, 5, 7, 3).grown(1), palette::gold(), 0, Blend::Atop);
    layer.fill(Shape::rect({{22, 74}, {58, 78}}), Color::hex(0x6A4A2A), 0, Blend::Atop);  // belt
    // Helmet with an open face, and a plume in the world's colour.
    const Shape plume = Shape::ellipse({40, 12}, 8, 10).rotated(-0.3f, {40, 12}) |
                        Shape::ellipse({48, 10}, 7, 9).rotated(0.4f, {48, 10});
    // The plume comes before the helmet, whose top at y = 14 covers the plume's lower end and
    // makes it look planted there.
    glossyBody(layer, plume, team.lighter(0.15f), soft());
    const Shape helmet = Shape::circle(head, 22);
    glossyBody(layer, helmet, steel, soft(2.6f));
    const Shape faceHole = Shape::roundedRect({{26, 30}, {54, 52}}, 9);
    // A slightly larger dark shape under the skin leaves a 1.5 unit rim, which reads as the
    // thickness of the helmet. The face features follow in order on top of the skin.
    layer.fill(faceHole.grown(1.5f), Color::hex(0x4A5270));
    layer.fill(faceHole, Paint::linear({0, 30}, {0, 52}, Color::hex(0xFFE0C8), Color::hex(0xF6C2A0)));
    cuteEye(layer, {34, 40}, 3.4f, caged);
    cuteEye(layer, {46, 40}, 3.4f, caged);
    blush(layer, {30, 46}, 2.6f);
    blush(layer, {50, 46}, 2.6f);
    if (caged) {
        // Angles from pi to 2 pi run over the upper half of a circle, because y grows downwards,
        // so this arc is a frown. The free knight's mouth uses angles between 0 and pi, the lower
        // half, and smiles.
        layer.fill(Shape::arc({40, 50}, 3.5f, kPi * 1.15f, kPi * 1.85f, 1.4f), palette::ink());
        // A tear.
        layer.fill(Shape::circle({31, 45}, 1.6f) | Shape::polygon({{29.6f, 44.6f}, {32.4f, 44.6f}, {31, 41}}),
                   Color::hex(0x7AD0FF));
    } else {
        layer.fill(Shape::arc({40, 45}, 4.5f, kPi * 0.1f, kPi * 0.9f, 1.6f), palette::ink());
    }
    // The brow band is added after the face so that it laps over the top edge of the opening at y
    // = 30.
    layer.fill(Shape::rect({{20, 28}, {60, 31}}) & helmet, Color::hex(0x7A84A0), 0, Blend::Atop);
    if (caged) {
        Canvas placed = blankLike(c);
        // The offset makes (40, 92) the fixed point of the shrinking: 92 * 0.84 + 92 * 0.16 is 92
        // again, and likewise 40 for x. The knight stays centred and its feet, at y = 90, land at
        // about 90.3, within the floor ring that spans 88 to 96. Change the 92 together with the
        // floor.
        placed.drawImage(layer.toImage(), {40 * (1 - shrink), 92 * (1 - shrink)});
        withShadow(c, placed, 2, 3, 0.3f);
    } else {
        withShadow(c, layer, 2, 3, 0.3f);
    }
    if (caged) {
        // The cage in front: a domed top, iron bars and a floor ring.
        Canvas cage = blankLike(c);
        const Color iron = Color::hex(0x5A5F78);
        Shape bars;
        // Bars stand clear of the knight's face so the sad eyes show through.
        for (float x : {8.0f, 19.0f, 30.0f, 50.0f, 61.0f, 72.0f}) {
            const float dx = x - 40;
            // Each bar begins on the dome, a circle of radius 32 about (40, 34). At x = 30, dx is
            // -10 and the root about 30.4, so the bar starts near y = 3.6; at x = 8 the root is 0
            // and it starts at 34. The clamp keeps a bar set wider than the dome from taking the
            // root of a negative number.
            const float top = 34 - std::sqrt(std::max(0.0f, 32 * 32 - dx * dx));
            bars = bars | Shape::segment({x, top + 1}, {x, 92}, 2.6f);
        }
        const Shape dome = Shape::arc({40, 34}, 32, kPi * 1.0f, kPi * 2.0f, 4.0f);
        const Shape floor = Shape::roundedRect({{4, 88}, {76, 96}}, 3);
        const Shape frame = bars | dome | Shape::roundedRect({{5, 32}, {75, 36}}, 2) | floor;
        // Bars, dome, crossband and floor are joined first and outlined as one grown silhouette,
        // so no ink lines cut across the joints. The ring gets its own outline because it is laid
        // over the finished frame.
        cage.fill(frame.grown(1.6f), palette::ink());
        cage.fill(frame, Paint::linear({0, 0}, {0, 100}, iron.lighter(0.4f), iron));
        const Shape ring = Shape::ring({40, -0.5f}, 3.2f, 2.2f);
        cage.fill(ring.grown(1.4f), palette::ink());
        cage.fill(ring, iron.lighter(0.3f));
        withShadow(c, cage, 1.5f, 2.5f, 0.3f);
    } else {
        // The twinkles go directly onto c after the knight, so they lie in front and get no
        // shadow. The first entry spells out std::pair because the list's element type is deduced
        // from it; the bare braces after it then convert.
        for (auto [p, r] : {std::pair{Vec2{10, 22}, 5.0f}, {Vec2{74, 60}, 4.0f}, {Vec2{16, 76}, 3.5f}}) {
            c.fill(twinkle(p, r), Color::hex(0xFFE45A));
        }
    }
}

// An overlay for the picture that drawCharacter makes for world 1, painted straight onto c with no
// shadow of its own.
void drawCharacterBlink(Canvas& c, int world) {
    (void)world;  // only the owl blinks: its big round eyes read best closed
    const Color lid = Color::hex(0xC58A58);
    for (float x : {36.0f, 64.0f}) {
        // The lid's centre and size follow the owl's eyes: radius 10.6 hides the white of radius
        // 10 and the pupil, yet leaves the orange ring of radius 12.5 showing. If the owl's eyes
        // move or change size, these numbers must follow.
        c.fill(Shape::circle({x, 44}, 10.6f), Paint::linear({0, 34}, {0, 54}, lid.lighter(0.15f), lid));
        c.fill(Shape::arc({x, 42}, 7, 0.25f, kPi - 0.25f, 1.8f), palette::ink());
    }
}

void drawCharacter(Canvas& c, int world) {
    // The whole mascot is built on an empty layer so that the Atop fills are cut to the figure and
    // not to whatever c already holds, and so that a single shadow is made from the complete
    // silhouette at the end.
    Canvas layer = blankLike(c);
    switch (world) {
        case 1: {  // the owl of the meadow, with a quill
            const Color brown = Color::hex(0xB0784A);
            const Shape tufts = Shape::polygon({{26, 34}, {24, 12}, {42, 28}}).grown(2) |
                                Shape::polygon({{74, 34}, {76, 12}, {58, 28}}).grown(2);
            // The smooth union melts the ear tufts into the head over about 6 units, where a plain
            // union would leave sharp creases.
            const Shape body = Shape::ellipse({50, 56}, 32, 36).smoothUnion(tufts, 6);
            glossyBody(layer, body, brown, soft(2.8f));
            layer.fill(Shape::ellipse({50, 70}, 19, 20), Color::hex(0xF6DDB8), 0, Blend::Atop);
            for (int i = 0; i < 6; ++i) {
                // Six breast feathers in two rows of three: the remainder picks the column and
                // integer division the row, so i = 4 lands at (50, 73).
                const Vec2 p{42.0f + (i % 3) * 8.0f, 64.0f + (i / 3) * 9.0f};
                layer.fill(Shape::arc(p, 3, 0.2f, kPi - 0.2f, 1.2f), brown.darker(0.2f));
            }
            for (float x : {36.0f, 64.0f}) {
                layer.fill(Shape::circle({x, 44}, 12.5f), Color::hex(0xFFB43A));
                layer.fill(Shape::circle({x, 44}, 10), palette::white());
                // The pupils shift 1.5 units towards the beak, to 37.5 and 62.5, which gives the
                // owl its slightly cross-eyed look.
                cuteEye(layer, {x + (x < 50 ? 1.5f : -1.5f), 45}, 5.5f);
            }
            layer.fill(Shape::polygon({{45, 52}, {55, 52}, {50, 62}}).grown(1.2f), Color::hex(0xFF9A20));
            glossyBody(layer, Shape::ellipse({19, 68}, 7, 15).rotated(0.25f, {19, 68}), brown.darker(0.2f),
                       soft());
            // The quill under its wing.
            // A curved feather: a vane notched along its edge, a shaft, and an inked nib.
            const Vec2 nib{76, 74}, tip{93, 28};
            Shape vane = Shape::ellipse({86, 48}, 6.5f, 19).rotated(0.38f, {86, 48});
            for (int i = 0; i < 3; ++i) {
                // Bites three notches out of the lower left edge, 12 units from the vane's centre
                // and 0.35 radians apart; the first is centred near (78.9, 57.7).
                vane = vane - Shape::circle(draw::polar({86, 48}, 12, 2.2f + i * 0.35f), 2.2f);
            }
            // Removes the vane below y = 62, leaving a bare shaft from there down to the nib at y
            // = 74. The right wing is drawn after the quill so that it covers part of it.
            vane = vane - Shape::rect({{60, 62}, {100, 100}});
            glossyBody(layer, vane, Color::hex(0x8FD6E8), soft(2.0f));
            layer.fill(Shape::curve(nib, {86, 50}, tip, 1.6f, 8), Color::hex(0x3A6A8A));
            layer.fill(Shape::segment(nib, nib + Vec2{-3, 6}, 2.4f).grown(0.6f), palette::ink());
            glossyBody(layer, Shape::ellipse({81, 68}, 7, 15).rotated(-0.25f, {81, 68}), brown.darker(0.2f),
                       soft());
            for (float x : {40.0f, 60.0f})
                layer.fill(Shape::ellipse({x, 92}, 6, 3).grown(1), Color::hex(0xFF9A20));
            break;
        }
        case 2: {  // the fox of the dusk forest
            const Color fur = Color::hex(0xFF8A2E);
            const Shape tail = Shape::ellipse({78, 70}, 12, 24).rotated(0.6f, {78, 70});
            glossyBody(layer, tail, fur, soft());
            // At this point the layer holds just the tail, so Atop cuts the white tip to the
            // tail's outline. The body and head come later and cover the tail's root.
            layer.fill(Shape::ellipse({88, 56}, 7, 9), palette::white(), 0, Blend::Atop);
            glossyBody(layer, Shape::ellipse({48, 74}, 20, 20), fur, soft());
            layer.fill(Shape::ellipse({48, 80}, 11, 13), Color::hex(0xFFF4E8), 0, Blend::Atop);
            const Shape ears = Shape::polygon({{22, 36}, {24, 6}, {44, 26}}).grown(2) |
                               Shape::polygon({{74, 36}, {72, 6}, {52, 26}}).grown(2);
            const Shape head = Shape::custom(
                [](Vec2 p) {
                    // A wide head narrowing to the snout.
                    const float dx = std::fabs(p.x - 48);
                    const float widen = std::clamp((58 - p.y) / 30.0f, 0.0f, 1.0f);
                    // A signed distance in the sense that it is negative inside and zero on the
                    // edge. The half width is 28 at y = 28 and above, and narrows to 18 at y = 58
                    // and below, so the edge is an ellipse with a changing width. The Box given
                    // after it has to enclose the result.
                    return draw::length({dx / (18 + 10 * widen), (p.y - 44) / 22}) * 18 - 18;
                },
                Box{{18, 20}, {78, 68}});
            glossyBody(layer, head | ears, fur, soft(2.8f));
            layer.fill(Shape::polygon({{27, 32}, {27, 14}, {39, 27}}), Color::hex(0x5A2A20), 0, Blend::Atop);
            layer.fill(Shape::polygon({{69, 32}, {69, 14}, {57, 27}}), Color::hex(0x5A2A20), 0, Blend::Atop);
            layer.fill(Shape::ellipse({48, 56}, 14, 10), Color::hex(0xFFF4E8), 0, Blend::Atop);
            cuteEye(layer, {38, 42}, 4.5f);
            cuteEye(layer, {58, 42}, 4.5f);
            layer.fill(Shape::ellipse({48, 54}, 4, 3), palette::ink());
            // Two small arcs that meet at x = 48, right under the nose, form the muzzle's double
            // curve.
            layer.fill(Shape::arc({45, 57}, 3, 0.2f, kPi - 0.2f, 1.2f) |
                           Shape::arc({51, 57}, 3, 0.2f, kPi - 0.2f, 1.2f),
                       palette::ink());
            blush(layer, {30, 52}, 4);
            blush(layer, {66, 52}, 4);
            break;
        }
        case 3: {  // the penguin of the snowy peaks, in a scarf
            const Shape body = Shape::ellipse({50, 56}, 30, 38);
            glossyBody(layer, body, Color::hex(0x2E3A5C), soft(2.8f));
            layer.fill(Shape::ellipse({50, 66}, 20, 26), Color::hex(0xF6F8FF), 0, Blend::Atop);
            layer.fill(Shape::ellipse({40, 40}, 11, 12) | Shape::ellipse({60, 40}, 11, 12),
                       Color::hex(0xF6F8FF), 0, Blend::Atop);
            cuteEye(layer, {41, 40}, 5);
            cuteEye(layer, {59, 40}, 5);
            layer.fill(Shape::ellipse({50, 50}, 7, 4).grown(1), Color::hex(0xFF9A20));
            blush(layer, {34, 50}, 4);
            blush(layer, {66, 50}, 4);
            glossyBody(layer, Shape::ellipse({20, 64}, 6, 16).rotated(0.4f, {20, 64}), Color::hex(0x2E3A5C),
                       soft());
            glossyBody(layer, Shape::ellipse({80, 64}, 6, 16).rotated(-0.4f, {80, 64}), Color::hex(0x2E3A5C),
                       soft());
            // The band and its hanging end are one shape, so they share an outline. It is drawn
            // after the belly and flippers to lie over them.
            const Shape scarf =
                Shape::roundedRect({{26, 56}, {74, 64}}, 4) | Shape::roundedRect({{58, 60}, {68, 80}}, 3);
            glossyBody(layer, scarf, palette::red(), soft(2.0f));
            for (float x : {40.0f, 60.0f})
                layer.fill(Shape::ellipse({x, 93}, 8, 4).grown(1), Color::hex(0xFF9A20));
            break;
        }
        default: {  // the little dragon of the lava castle
            const Color scale = Color::hex(0x4CC46A);
            // The two circles bite into the lower edge, up to about y = 65, and give the wing its
            // scalloped membrane. The left wing is the same shape mirrored about x = 50.
            const Shape wing = Shape::polygon({{62, 50}, {94, 22}, {96, 66}, {64, 66}}).grown(1.5f) -
                               Shape::circle({88, 74}, 9) - Shape::circle({74, 73}, 8);
            for (const Shape& w : {wing, wing.mirroredX(50)}) {
                glossyBody(layer, w, Color::hex(0xA45BE8), soft());
            }
            for (int side = -1; side <= 1; side += 2) {
                const float s = static_cast<float>(side);
                for (Vec2 tip : {Vec2{94, 24}, Vec2{81, 64}, Vec2{95, 64}}) {
                    // The wing's ribs are mirrored by hand through s: the tip at x = 94 becomes 6
                    // on the left. The middle tip, x = 81, falls on the point between the two
                    // scallops. The ribs start at 36 and 64, where the head drawn later hides
                    // their ends.
                    layer.fill(Shape::segment({50 + s * 14, 50}, {50 + s * (tip.x - 50), tip.y}, 1.4f),
                               Color::hex(0x6A2AA0, 0.8f));
                }
            }
            glossyBody(layer, Shape::ellipse({50, 72}, 22, 20), scale, soft());
            layer.fill(Shape::ellipse({50, 78}, 12, 13), Color::hex(0xFFE8A0), 0, Blend::Atop);
            const Shape horns = Shape::polygon({{32, 28}, {26, 8}, {40, 22}}).grown(1.5f) |
                                Shape::polygon({{68, 28}, {74, 8}, {60, 22}}).grown(1.5f);
            glossyBody(layer, horns, Color::hex(0xFFE8A0), soft());
            glossyBody(layer, Shape::ellipse({50, 40}, 24, 20), scale, soft(2.8f));
            cuteEye(layer, {41, 38}, 5);
            cuteEye(layer, {59, 38}, 5);
            layer.fill(Shape::circle({45, 50}, 1.4f) | Shape::circle({55, 50}, 1.4f), scale.darker(0.6f));
            layer.fill(Shape::arc({50, 48}, 6, kPi * 0.15f, kPi * 0.85f, 1.6f), palette::ink());
            layer.fill(Shape::ellipse({33, 47}, 4, 2.4f) | Shape::ellipse({67, 47}, 4, 2.4f),
                       Color::hex(0xFF8AA8, 0.8f), 1.0f);
            for (int i = 0; i < 3; ++i) {
                // Three spikes along the crown, 6 units apart. The fabs term lowers the outer two
                // by 1.5, so the middle one stands highest.
                layer.fill(Shape::polygon({{44.0f + i * 6, 20.0f + std::fabs(i - 1.0f) * 1.5f},
                                           {47.0f + i * 6, 13.0f + std::fabs(i - 1.0f) * 1.5f},
                                           {50.0f + i * 6, 20.0f + std::fabs(i - 1.0f) * 1.5f}})
                               .grown(1),
                           palette::orange());
            }
            break;
        }
    }
    withShadow(c, layer, 2.5f, 3.5f, 0.3f);
}

}  // namespace qm::art

// Interface pieces: panels, ribbons, buttons, level buttons, the time bar, icon glyphs and particles.
#include <cmath>

#include "content/art/parts.h"

namespace qm::art {
namespace {

// Paints the interface pictures as stacks of filled shapes on a canvas 100 units high, with y
// pointing down; wide pieces read unitsWide() so their right edge follows the aspect. Later fills
// cover earlier ones, so the order within a function is back to front. Buttons build face and base
// with pressable() in a separate layer, which withShadow() then puts on the canvas. Icon numbers
// become silhouettes in iconShape(); drawIcon() gives them a common outline and gradient, and the
// locked level button borrows one as its padlock. Nothing is remembered between calls.
const Color kPanelEdge = Color::hex(0x4A3A86);

// A chunky button: a darker base below the face makes it look pressable.
void pressable(Canvas& layer, const Shape& face, Color base, float depth) {
    const Color edge = base.darker(0.8f);
    // One silhouette for face and base, so their outlines never double up into a darker seam.
    layer.fill(face.grown(3) | face.translated({0, depth}).grown(3), edge);
    // The base is the face moved down by `depth`, so once the face covers it only a strip of that
    // height shows at the bottom.
    layer.fill(face.translated({0, depth}), base.darker(0.35f));
    // Outline 0 because the shared silhouette above already supplies the edge; one drawn here
    // would cut across the base.
    glossyBody(layer, face, base, GlossStyle{.outline = 0.0f, .gloss = 0.6f, .sparkle = false});
    // A bright inner rim along the top edge catches the light.
    const Box b = face.bounds();
    // The gradient runs from the top of the face to its centre, so the rim has faded out halfway
    // down: for a face from y 8 to 82 it is gone at 45.
    layer.fill(face.shrunk(2.2f).band(1.6f),
               Paint::linear(b.lo, {b.lo.x, b.centre().y}, palette::white(0.55f), palette::white(0.0f)),
               0.6f);
}

// Box and cone overlap between x 26 and 30 so the union has no gap, and everything right of x 48
// stays free for the waves or the cross.
Shape speaker() {
    return Shape::roundedRect({{14, 38}, {30, 62}}, 2) |
           Shape::polygon({{26, 40}, {48, 20}, {48, 80}, {26, 60}});
}

// The beam overhangs the stem centres at x 40 and 78 by 3, half the stem width, so its ends are
// flush with them; move stems and beam together.
Shape noteShape() {
    // Two quavers joined by a beam.
    return Shape::ellipse({32, 72}, 10, 8).rotated(-0.35f, {32, 72}) |
           Shape::ellipse({70, 64}, 10, 8).rotated(-0.35f, {70, 64}) | Shape::segment({40, 70}, {40, 26}, 6) |
           Shape::segment({78, 62}, {78, 18}, 6) | Shape::polygon({{37, 22}, {81, 12}, {81, 24}, {37, 34}});
}

// Returns a bare silhouette in a 100 x 100 frame, with no colour or outline. A number without its
// own case, 16 included, gives the pointing hand.
Shape iconShape(int icon) {
    switch (icon) {
        case 0:  // play
            return Shape::polygon({{32, 20}, {80, 50}, {32, 80}}).grown(5);
        case 1:  // pause
            return Shape::roundedRect({{24, 18}, {42, 82}}, 6) | Shape::roundedRect({{58, 18}, {76, 82}}, 6);
        case 2:  // back
            return Shape::segment({30, 50}, {80, 50}, 14) |
                   Shape::polygon({{14, 50}, {44, 22}, {44, 78}}).grown(3);
        case 3: {  // home
            const Shape roof = Shape::polygon({{50, 12}, {88, 48}, {12, 48}}).grown(3);
            const Shape walls = Shape::roundedRect({{24, 44}, {76, 86}}, 4);
            const Shape door = Shape::roundedRect({{42, 60}, {58, 90}}, 3);
            return (roof | walls) - door;
        }
        case 4: {  // retry: an open circle with an arrow head
            // Angles run clockwise because y points down. This sweep of 1.7 pi, or 306 degrees,
            // leaves a 54 degree gap centred at the top.
            const Shape loop = Shape::arc({50, 52}, 28, -kPi * 0.35f, kPi * 1.35f, 12);
            // Repeats the arc's centre, radius and start angle to find where the arrow head goes;
            // change both lines together or the head comes off the loop.
            const Vec2 end = draw::polar({50, 52}, 28, -kPi * 0.35f);
            const Shape head =
                Shape::polygon({end + Vec2{-4, -20}, end + Vec2{18, 2}, end + Vec2{-10, 10}}).grown(2);
            return loop | head;
        }
        case 5:  // next
            return Shape::segment({20, 50}, {70, 50}, 14) |
                   Shape::polygon({{86, 50}, {56, 22}, {56, 78}}).grown(3);
        case 6: {  // sound on
            Shape s = speaker();
            s = s | Shape::arc({46, 50}, 16, -kPi * 0.28f, kPi * 0.28f, 6.5f);
            s = s | Shape::arc({46, 50}, 30, -kPi * 0.3f, kPi * 0.3f, 6.5f);
            return s;
        }
        case 7:  // sound off
            return speaker() | Shape::segment({60, 36}, {84, 64}, 8) | Shape::segment({84, 36}, {60, 64}, 8);
        case 8:  // music on
            return noteShape();
        case 9:  // music off
            // The wide cut must come before the thin slash is added, or it would remove the slash
            // too. Widths 14 and 7 leave 3.5 units between slash and note, which drawIcon()'s
            // outline fills with dark.
            return (noteShape() - Shape::segment({14, 14}, {88, 88}, 14)) |
                   Shape::segment({14, 14}, {88, 88}, 7);
        case 10: {  // lock
            // The upper half circle gets two straight legs down to y 50, past the body's top at
            // 46, so shackle and body join.
            const Shape shackle = Shape::arc({50, 40}, 18, kPi, 2 * kPi, 9) |
                                  Shape::segment({32, 40}, {32, 50}, 9) |
                                  Shape::segment({68, 40}, {68, 50}, 9);
            const Shape body = Shape::roundedRect({{20, 46}, {80, 88}}, 8);
            const Shape hole = Shape::circle({50, 62}, 6) | Shape::segment({50, 62}, {50, 76}, 5);
            return (shackle | body) - hole;
        }
        case 11: {  // shop: a bag with a handle
            const Shape bag = Shape::polygon({{18, 36}, {82, 36}, {88, 88}, {12, 88}}).grown(3);
            const Shape handle = Shape::arc({50, 36}, 16, kPi, 2 * kPi, 7);
            // The eyelets have radius 3.5, less than the 4.5 by which drawIcon() grows the
            // outline, so they show as dark dots and not as see-through holes.
            return (bag | handle) - Shape::circle({36, 50}, 3.5f) - Shape::circle({64, 50}, 3.5f);
        }
        case 12: {  // help
            // Runs from the left over the top to just short of straight down, ending near (53,
            // 52), where the stem takes over. The end angle exceeds 2 pi because the sweep passes
            // through zero.
            const Shape hook = Shape::arc({50, 34}, 18, kPi * 0.95f, kPi * 2.45f, 12);
            const Shape stem =
                Shape::segment({56, 51}, {50, 60}, 12) | Shape::segment({50, 58}, {50, 64}, 12);
            return hook | stem | Shape::circle({50, 82}, 8);
        }
        case 13:  // close
            return Shape::segment({24, 24}, {76, 76}, 16) | Shape::segment({76, 24}, {24, 76}, 16);
        case 14: {  // video: a camera
            const Shape body = Shape::roundedRect({{10, 28}, {66, 72}}, 9);
            const Shape lens = Shape::polygon({{62, 50}, {90, 30}, {90, 70}}).grown(2);
            return (body | lens) - Shape::polygon({{30, 40}, {46, 50}, {30, 60}}).grown(1);
        }
        case 15: {  // clock: a stopwatch, for extra time
            const Shape face = Shape::circle({50, 56}, 32);
            const Shape crown = Shape::roundedRect({{42, 8}, {58, 18}}, 3) |
                                Shape::segment({50, 16}, {50, 26}, 7) | Shape::segment({71, 31}, {80, 22}, 7);
            const Shape hands = Shape::segment({50, 56}, {50, 36}, 6) | Shape::segment({50, 56}, {64, 64}, 6);
            // The inner bracket is the dial without its hands. Subtracting that from the full disc
            // leaves a rim 7 units thick, the crown and the hands.
            return (face | crown) - (face.shrunk(7) - hands);
        }
        case 17:  // tick: a goal met
            return Shape::segment({18, 52}, {40, 74}, 15) | Shape::segment({40, 74}, {84, 24}, 15);
        case 18: {  // gear: the settings
            Shape gear = Shape::circle({50, 50}, 29);
            for (int i = 0; i < 8; ++i) {
                // One tooth every 45 degrees. Each starts at radius 24, inside the disc of 29, so
                // it is firmly joined to the wheel.
                const float a = kPi * 2.0f * static_cast<float>(i) / 8.0f;
                gear = gear | Shape::segment(draw::polar({50, 50}, 24, a), draw::polar({50, 50}, 40, a), 15);
            }
            return gear - Shape::circle({50, 50}, 12);
        }
        default: {  // hand: a pointing finger for the tutorial
            const Shape finger = Shape::roundedRect({{34, 6}, {50, 56}}, 8);
            const Shape palm = Shape::roundedRect({{30, 44}, {80, 92}}, 16);
            Shape knuckles;
            for (int i = 0; i < 3; ++i) {
                // Steps of 11 across with a width of 12 make neighbours overlap by 1: left edges
                // 48, 59 and 70, each 2 units lower than the last. Their bottoms at y 60 lie
                // inside the palm.
                knuckles =
                    knuckles | Shape::roundedRect({{48.0f + i * 11, 38.0f + i * 2}, {60.0f + i * 11, 60}}, 6);
            }
            const Shape thumb = Shape::segment({32, 66}, {18, 52}, 13);
            return finger | palm | knuckles | thumb;
        }
    }
}

}  // namespace

// The outer panel leaves 8 units free below but 5 above, because its shadow falls downwards. The
// inner one has no shadow and is shaded as a hollow.
void drawPanel(Canvas& c, bool inner) {
    const float w = c.unitsWide(), h = c.unitsHigh();
    const Box box{{6, 5}, {w - 6, h - 8}};
    const Shape panel = Shape::roundedRect(box, 20);
    if (!inner) {
        c.shadow(panel, {0, 3}, 5, Color::hex(0x1A1030, 0.45f));
        c.fill(panel, kPanelEdge);
        const Shape face =
            Shape::roundedRect({{box.lo.x + 6, box.lo.y + 6}, {box.hi.x - 6, box.hi.y - 6}}, 15);
        c.fill(face, Paint::linear({0, box.lo.y}, {0, box.hi.y}, Color::hex(0xFFF8E8), Color::hex(0xF4DDB4)));
        // The highlight is shifted down and then clipped to the face, so it cannot spill onto the
        // dark edge.
        c.fill(face.band(2.0f).translated({0, 1.2f}) & face, palette::white(0.9f));
        // Subtracting a copy moved up by 4 leaves a strip along the bottom, which reads as shade
        // under a raised surface.
        c.fill(face - face.translated({0, -4}), Color::hex(0xC89A68, 0.5f), 2);
        c.fill(panel.band(1.6f).translated({0, 1.5f}) & panel, kPanelEdge.lighter(0.35f));
    } else {
        // An inset area on a panel, for lists and counters.
        const Shape well = Shape::roundedRect({{6, 6}, {w - 6, h - 6}}, 16);
        c.fill(well, Color::hex(0xD9B98A, 0.85f));
        // Here the copy moves down, so the strip that remains lies along the top, like the shadow
        // cast into a recess. The sign of the offset decides between raised and sunk.
        c.fill(well - well.translated({0, 5}), Color::hex(0x8A6038, 0.5f), 3);
        c.fill(well.band(1.5f).translated({0, 1}) & well.grown(1), palette::white(0.6f));
    }
}

void drawRibbon(Canvas& c) {
    Canvas layer = blankLike(c);
    const float w = c.unitsWide();
    const Color red = Color::hex(0xE8384A);
    // Folded tails behind the band.
    for (int side = -1; side <= 1; side += 2) {
        // `x` is the canvas edge and `s` mirrors the tail. On the left its corners lie at x 60 and
        // 4 with the notch at 20; on the right, for a width of 320, at 260, 316 and 300.
        const float x = side < 0 ? 0 : w;
        const float s = static_cast<float>(side);
        const Shape tail = Shape::polygon(
            {{x - s * 60, 36}, {x - s * 4, 36}, {x - s * 20, 60}, {x - s * 4, 84}, {x - s * 60, 84}});
        // Tails go in before the band, which starts 40 units from each edge and so hides the upper
        // part of their inner ends.
        layer.fill(tail.grown(3), red.darker(0.8f));
        layer.fill(tail, red.darker(0.3f));
        layer.fill(Shape::polygon({{x - s * 60, 72}, {x - s * 40, 84}, {x - s * 60, 84}}), red.darker(0.6f));
    }
    // The function is negative inside the band and positive outside, like a distance. The box
    // after it states the band's extent, so a change to the height or the bow must be carried over
    // there.
    const Shape band = Shape::custom(
        [w](Vec2 p) {
            // A band that bows gently upwards.
            const float t = (p.x - w / 2) / (w / 2);
            // `t` goes from -1 to 1 across the canvas, so the lift is 8 in the middle and 0 at the
            // edges. At a width of 320 the band ends at t = -0.75, where the lift is 3.5 and the
            // top lies at 12.5 against 8 in the middle.
            const float lift = 8 * (1 - t * t);
            const float top = 16 - lift, bottom = 72 - lift;
            const float dy = std::max(top - p.y, p.y - bottom);
            const float dx = std::fabs(p.x - w / 2) - (w / 2 - 40);
            return std::max(dx, dy);
        },
        Box{{38, 4}, {w - 38, 76}});
    glossyBody(layer, band, red, GlossStyle{.outline = 3.2f, .gloss = 0.5f, .sparkle = false});
    withShadow(c, layer, 3, 4);
}

void drawButton(Canvas& c, Color base) {
    Canvas layer = blankLike(c);
    const float w = c.unitsWide();
    // The face ends at y 82, the base at 90 and the outline at 93, which leaves 7 units for the
    // shadow. A greater depth eats into that.
    pressable(layer, Shape::roundedRect({{6, 8}, {w - 6, 82}}, 30), base, 8);
    withShadow(c, layer, 2, 3, 0.3f);
}

void drawRoundButton(Canvas& c, Color base) {
    Canvas layer = blankLike(c);
    pressable(layer, Shape::circle({50, 45}, 38), base, 7);
    withShadow(c, layer, 2, 3, 0.3f);
}

void drawLevelButton(Canvas& c, int state) {
    Canvas layer = blankLike(c);
    // A state other than 0 or 1 gets the grey face, but the padlock below is drawn for 2 alone.
    const Color base = state == 0 ? palette::green() : state == 1 ? palette::red() : Color::hex(0x8C90A8);
    pressable(layer, Shape::roundedRect({{8, 8}, {92, 84}}, 24), base, 7);
    if (state == 2) {
        // The padlock hangs on the lower-right corner, so the level number written over the middle of the
        // face stays readable; the playable and completed faces have none.
        const Shape lock = iconShape(10).scaled(0.42f, {50, 50}).translated({29, 22});
        // Scaling about the centre comes before the move, so the offset is in full canvas units.
        // The keyhole shrinks to a radius of about 2.5, and growing by 3.5 closes it, so it shows
        // as dark brown.
        layer.fill(lock.grown(3.5f), Color::hex(0x3A2506));
        layer.fill(lock, Paint::linear({0, 54}, {0, 92}, Color::hex(0xFFE27A), Color::hex(0xE09010)));
    }
    withShadow(c, layer, 2, 3, 0.3f);
}

void drawBoardPanel(Canvas& c) {
    // A dark, see-through well behind the columns of tiles, so they read against any world.
    const float w = c.unitsWide(), h = c.unitsHigh();
    const Shape well = Shape::roundedRect({{4, 4}, {w - 4, h - 4}}, 18);
    // Filled straight onto the canvas with no drop shadow, which would show through the
    // half-transparent well.
    c.fill(well, Color::hex(0x140C34, 0.45f));
    c.fill(well - well.translated({0, 5}), Color::hex(0x05021A, 0.35f), 3);
    c.fill(well.band(2.5f), palette::white(0.5f));
}

void drawPageDot(Canvas& c) {
    c.fill(Shape::circle({50, 52}, 40), Color::hex(0x1A1030, 0.35f), 6);
    c.fill(Shape::circle({50, 50}, 36), Color::hex(0x3A2E5C));
    c.fill(Shape::circle({50, 50}, 30),
           Paint::linear({0, 20}, {0, 80}, palette::white(), Color::hex(0xE4E8F4)));
}

void drawTimeBarFrame(Canvas& c) {
    const float w = c.unitsWide();
    const Shape outer = Shape::roundedRect({{4, 6}, {w - 4, 92}}, 40);
    const Shape track = Shape::roundedRect({{16, 18}, {w - 16, 80}}, 30);
    c.shadow(outer, {0, 3}, 5, Color::hex(0x1A1030, 0.4f));
    c.fill(outer, kPanelEdge);
    c.fill(outer.shrunk(4), Paint::linear({0, 6}, {0, 92}, Color::hex(0xFFF8E8), Color::hex(0xE8C898)));
    c.fill(track.grown(2), kPanelEdge.darker(0.3f));
    c.fill(track, Paint::linear({0, 18}, {0, 80}, Color::hex(0x1E1640), Color::hex(0x3A2E66)));
    c.fill(track - track.translated({0, 5}), Color::hex(0x0A0620, 0.6f), 2);
}

void drawTimeBarFill(Canvas& c) {
    const float w = c.unitsWide();
    // Sits 2 units inside the track of drawTimeBarFrame() on every side, with a corner radius 2
    // smaller, so the two pictures line up when laid over each other at the same size. Change them
    // together.
    const Shape fill = Shape::roundedRect({{18, 20}, {w - 18, 78}}, 28);
    const Color g = Color::hex(0x6EE04A);
    c.fill(fill, Paint::linear({0, 20}, {0, 78}, {{0, g.lighter(0.4f)}, {0.5f, g}, {1, g.darker(0.35f)}}));
    // Diagonal candy stripes and a gloss line.
    c.fill(fill, Paint::custom([](Vec2 p) {
               // Stripes repeat every 40 units of x + y, and the first 16 are lightened: (30, 50)
               // gives 0 and is light, (50, 50) gives 20 and is not. Adding 1000 keeps the sum
               // positive, since fmod takes the sign of its first argument.
               const float s = std::fmod(p.x + p.y + 1000.0f, 40.0f);
               return palette::white(s < 16 ? 0.18f : 0.0f);
           }),
           0, Blend::Atop);
    c.fill(Shape::roundedRect({{34, 26}, {w - 34, 38}}, 6), palette::white(0.55f), 2, Blend::Atop);
    // Comes last so that stripes and gloss do not lighten the dark rim.
    c.fill(fill.shrunk(1.2f).band(2.4f), g.darker(0.5f).withAlpha(0.7f), 0, Blend::Atop);
}

void drawIcon(Canvas& c, int icon) {
    const Shape s = iconShape(icon);
    c.fill(s.grown(5).translated({0, 3}), Color::hex(0x1A1030, 0.35f), 4);
    // Glyphs need a margin for this outline: the hand's fingertip at y 6 reaches 1.5 once grown.
    c.fill(s.grown(4.5f), Color::hex(0x2B1E3A, 0.85f));
    c.fill(s, Paint::linear({0, 10}, {0, 90}, palette::white(), Color::hex(0xDCE2F2)));
}

void drawParticle(Canvas& c, int kind) {
    const Vec2 p{50, 50};
    switch (kind) {
        case 0:  // spark: a bright streak with a glow
            c.fill(Shape::circle(p, 30), palette::white(0.5f), 26);
            c.fill(Shape::polygon({{50, 4}, {58, 50}, {50, 96}, {42, 50}}), palette::white(), 2);
            c.fill(Shape::polygon({{4, 50}, {50, 44}, {96, 50}, {50, 56}}), palette::white(0.8f), 2);
            break;
        case 1:  // star
            // The soft, larger star goes first as a halo; the crisp one then covers its middle.
            c.fill(Shape::star(p, 5, 44, 20).grown(2), palette::white(0.4f), 8);
            c.fill(Shape::star(p, 5, 40, 18).grown(2), palette::white());
            break;
        case 2:  // shard
            c.fill(Shape::polygon({{30, 8}, {82, 34}, {62, 92}, {18, 60}}), Color::hex(0xF2FAFF));
            // This facet and the next meet at (48, 46); the left part that neither covers keeps
            // the base colour as a third facet.
            c.fill(Shape::polygon({{30, 8}, {82, 34}, {48, 46}}), palette::white());
            c.fill(Shape::polygon({{48, 46}, {82, 34}, {62, 92}}), Color::hex(0xD6E8F6));
            break;
        case 3:  // glow
            // The gradient reaches zero alpha at 48, the circle's own radius, so the glow has no
            // visible rim.
            c.fill(
                Shape::circle(p, 48),
                Paint::radial(
                    p, 48, {{0, palette::white()}, {0.35f, palette::white(0.6f)}, {1, palette::white(0)}}));
            break;
        case 4: {  // crumb
            const Shape crumb =
                Shape::polygon({{30, 24}, {70, 18}, {84, 52}, {64, 82}, {24, 74}, {16, 46}}).grown(6);
            c.fill(crumb, Color::hex(0xF6EEE4));
            // The copy moved up by 8 leaves a soft shaded strip along the underside.
            c.fill(crumb - crumb.translated({0, -8}), Color::hex(0xD8CCC0), 4);
            break;
        }
        // Also drawn for a kind outside 0 to 4.
        default: {  // splinter of wood
            const Shape sp = Shape::polygon({{12, 60}, {84, 30}, {90, 40}, {20, 72}}).grown(2);
            c.fill(sp, Color::hex(0xF4ECE2));
            c.fill(Shape::segment({20, 64}, {84, 37}, 1.5f), Color::hex(0xD0C4B6));
            break;
        }
    }
}

}  // namespace qm::art

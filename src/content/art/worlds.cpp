// World backgrounds, 16:9: a sunny meadow, a forest at dusk, snowy peaks and a lava castle. The middle stays
// calm because the board sits there; the detail lives at the sides and along the ground.
#include <cmath>

#include "content/art/parts.h"

namespace qm::art {
namespace {

// The ground below a rolling ridge line y = f(x), as a distance-like field (exact enough for gentle slopes).
Shape ridge(float width, std::function<float(float)> height, float top) {
    // A point is inside where this value is negative, that is where p.y is greater than the line,
    // since y grows downwards. The box starts at `top`, so callers pass a value above the highest
    // crest: the meadow's far hills peak at 58 - 4 - 2 = 52 and pass 50. Raising an amplitude
    // means lowering `top` too. `height` is captured by copy because the shape outlives this call.
    return Shape::custom([height](Vec2 p) { return height(p.x) - p.y; }, Box{{-1, top}, {width + 1, 101}});
}

// `p` is the centre of the main puff, not of the outline. At s = 1 the union runs from x - 11.5 to
// x + 12.5 and from y - 6 to y + 7, so about 24 by 13 units; drawSkyPiece relies on that size.
Shape cloud(Vec2 p, float s) {
    return (Shape::circle(p, 6 * s) | Shape::circle(p + Vec2{-7 * s, 2.5f * s}, 4.5f * s) |
            Shape::circle(p + Vec2{7.5f * s, 2 * s}, 5 * s) |
            Shape::roundedRect({p + Vec2{-11 * s, 0}, p + Vec2{12 * s, 6.5f * s}}, 3 * s));
}

void drawCloud(Canvas& c, Vec2 p, float s, Color tint) {
    const Shape cl = cloud(p, s);
    // The shadow goes down first, 1.2 * s lower, so the body painted next leaves only a soft edge
    // of it showing underneath.
    c.fill(cl.translated({0, 1.2f * s}), tint.darker(0.2f).withAlpha(0.35f), 1.5f * s);
    c.fill(cl,
           Paint::linear({0, p.y - 6 * s}, {0, p.y + 6 * s}, palette::white(0.97f), tint.withAlpha(0.95f)));
}

// `base` is the foot of the trunk and `w` the half width of the lowest tier. The top tier starts
// at 0.64 h and rises another 0.42 h, so the tree really stands 1.06 h tall.
Shape pine(Vec2 base, float h) {
    const float w = h * 0.42f;
    Shape s = Shape::rect({base + Vec2{-w * 0.08f, -h * 0.15f}, base + Vec2{w * 0.08f, 0}});
    for (int i = 0; i < 3; ++i) {
        // Tiers are 0.42 h high but only 0.26 h apart, so neighbours overlap by 0.16 h and no gap
        // opens between them. snowyPeaks repeats these numbers to place its snow; change both
        // together.
        const float y0 = base.y - h * (0.12f + i * 0.26f), y1 = y0 - h * 0.42f;
        const float ww = w * (1.0f - i * 0.22f);
        s = s | Shape::polygon({{base.x - ww, y0}, {base.x + ww, y0}, {base.x, y1}});
    }
    return s;
}

// Sizes are fractions of `h`, measured up from the foot of the trunk at `base`. The crown tops out
// at 0.62 + 0.3 = 0.92 h.
void drawRoundTree(Canvas& c, Vec2 base, float h) {
    const Shape canopy = Shape::circle(base + Vec2{0, -h * 0.62f}, h * 0.3f) |
                         Shape::circle(base + Vec2{-h * 0.22f, -h * 0.48f}, h * 0.22f) |
                         Shape::circle(base + Vec2{h * 0.22f, -h * 0.48f}, h * 0.22f);
    // The trunk reaches up to 0.5 h, well into the crown, which is painted later and hides the
    // upper end.
    const Shape trunk =
        Shape::roundedRect({base + Vec2{-h * 0.055f, -h * 0.5f}, base + Vec2{h * 0.055f, 0}}, h * 0.03f);
    c.fill(Shape::ellipse(base, h * 0.3f, h * 0.05f), Color::hex(0x2E6A2A, 0.35f), h * 0.04f);
    c.fill(trunk, Paint::linear(base - Vec2{h * 0.05f, 0}, base + Vec2{h * 0.05f, 0}, Color::hex(0x9A6A3A),
                                Color::hex(0x6A4220)));
    // A slightly larger, darker copy under the crown leaves a thin outline around it.
    c.fill(canopy.grown(h * 0.02f), Color::hex(0x2E7A36));
    c.fill(canopy, Paint::radial(base + Vec2{-h * 0.12f, -h * 0.8f}, h * 0.65f, Color::hex(0x8ADC6A),
                                 Color::hex(0x3A9440)));
    // Leafy lumps catching the light.
    for (Vec2 o : {Vec2{-0.12f, -0.72f}, Vec2{0.08f, -0.8f}, Vec2{-0.25f, -0.52f}}) {
        c.fill(Shape::circle(base + o * h, h * 0.07f) & canopy, Color::hex(0xB0EC8A, 0.55f), h * 0.03f);
    }
}

// `base` is the middle of the bottom edge. The central spire reaches 44 * s above it and the side
// roofs spread 19.5 * s to either side, which is the room a caller has to leave.
Shape castle(Vec2 base, float s) {
    Shape k = Shape::rect({base + Vec2{-14 * s, -16 * s}, base + Vec2{14 * s, 0}});
    for (float x : {-14.0f, 14.0f}) {
        k = k | Shape::rect({base + Vec2{(x - 4) * s, -26 * s}, base + Vec2{(x + 4) * s, 0}}) |
            Shape::polygon({base + Vec2{(x - 5.5f) * s, -26 * s}, base + Vec2{(x + 5.5f) * s, -26 * s},
                            base + Vec2{x * s, -36 * s}});
    }
    k = k | Shape::rect({base + Vec2{-5 * s, -30 * s}, base + Vec2{5 * s, 0}}) |
        Shape::polygon({base + Vec2{-7 * s, -30 * s}, base + Vec2{7 * s, -30 * s}, base + Vec2{0, -44 * s}});
    // Each merlon is 3.5 * s wide with 4 * s between them, from -13 to 13. The inner two mostly
    // vanish into the central tower.
    for (int i = 0; i < 4; ++i) {  // battlements
        k = k | Shape::rect({base + Vec2{(-13 + i * 7.5f) * s, -19 * s},
                             base + Vec2{(-9.5f + i * 7.5f) * s, -16 * s}});
    }
    // The gate is cut last, because a wall joined afterwards would fill it again. It is a real
    // hole, so whatever was painted behind the castle shows through. The cut runs half a unit past
    // the base so that it opens through the bottom edge.
    return k - Shape::roundedRect({base + Vec2{-3 * s, -8 * s}, base + Vec2{3 * s, 0.5f}}, 3 * s);
}

// The meadow's sun: a glow, twelve rays and the disc; `s` scales it (1: its size in the meadow).
void meadowSun(Canvas& c, Vec2 sun, float s = 1.0f) {
    // The glow fades to alpha 0 exactly at its radius of 22 * s, so the circle shows no edge. That
    // radius is also the sun's full extent, on which drawSkyPiece bases its scale.
    c.fill(Shape::circle(sun, 22 * s),
           Paint::radial(sun, 22 * s, Color::hex(0xFFF6C0, 0.8f), Color::hex(0xFFF6C0, 0.0f)));
    for (int i = 0; i < 12; ++i) {
        const float a = i * kPi / 6;
        // Each ray is a thin triangle with its foot 11 * s from the centre and its tip at 19 * s.
        // The disc's radius is 9 * s, so a gap of 2 * s stays between disc and rays.
        c.fill(Shape::polygon({draw::polar(sun, 11 * s, a - 0.08f), draw::polar(sun, 19 * s, a),
                               draw::polar(sun, 11 * s, a + 0.08f)}),
               Color::hex(0xFFE070, 0.7f), 0.5f * s);
    }
    c.fill(Shape::circle(sun, 9 * s),
           Paint::radial(sun - Vec2{2, 2} * s, 10 * s, Color::hex(0xFFFBE0), Color::hex(0xFFD23A)));
}

// The meadow; `sky` false leaves out the sun and the clouds, which the main menu animates on top.
void meadow(Canvas& c, float w, bool sky = true) {
    c.flood(Paint::linear({0, 0}, {0, 70}, Color::hex(0x56B8FF), Color::hex(0xC8F0FF)));
    if (sky) {
        meadowSun(c, {w - 30, 18});
        drawCloud(c, {24, 16}, 1.3f, Color::hex(0xDDEFFF));
        drawCloud(c, {62, 28}, 0.8f, Color::hex(0xDDEFFF));
        drawCloud(c, {w - 60, 34}, 1.0f, Color::hex(0xDDEFFF));
    }
    // Painted before the hills, so the far ridge can cover the castle's foot.
    c.fill(castle({w * 0.78f, 62}, 0.55f), Color::hex(0x9CC4E8));
    c.fill(ridge(
               w, [](float x) { return 58 + 4 * std::sin(x * 0.05f + 1) + 2 * std::sin(x * 0.13f); }, 50),
           Paint::linear({0, 52}, {0, 80}, Color::hex(0x9EDC7A), Color::hex(0x6CC05A)));
    for (float x : {12.0f, 22.0f, w - 14, w - 26, w - 40}) {
        // The same formula as the far ridge above, so the trees follow the hills; gy + 2 plants
        // them slightly below the crest line. If the ridge changes, this has to change with it.
        const float gy = 60 + 4 * std::sin(x * 0.05f + 1) + 2 * std::sin(x * 0.13f);
        drawRoundTree(c, {x, gy + 2}, 14);
    }
    c.fill(ridge(
               w, [](float x) { return 72 + 5 * std::sin(x * 0.04f + 3) + 2 * std::sin(x * 0.11f + 1); }, 62),
           Paint::linear({0, 64}, {0, 100}, Color::hex(0x74CC50), Color::hex(0x3E9A38)));
    // Flowers dotted in the near grass.
    for (int i = 0; i < 60; ++i) {
        const float x = draw::hash01(static_cast<uint32_t>(i) * 7U + 1U) * w;
        // The near ridge dips no lower than 72 + 5 + 2 = 79, so starting at 80 keeps the flowers
        // on the grass. The seeds 7i + 1 and 7i + 2 never coincide, which keeps x and y
        // independent.
        const float y = 80 + draw::hash01(static_cast<uint32_t>(i) * 7U + 2U) * 18;
        // Keeps the middle 40% of the width free of flowers down to y = 90. Colours depend on `i`,
        // so a skipped flower does not shift the colours of the others.
        if (x > w * 0.3f && x < w * 0.7f && y < 90) continue;
        const Color cols[] = {Color::hex(0xFFFFFF), Color::hex(0xFFD23A), Color::hex(0xFF7FA8),
                              Color::hex(0xB07FFF)};
        const Color col = cols[i % 4];
        const Shape fl = Shape::circle({x, y}, 0.9f) | Shape::circle({x - 0.9f, y}, 0.6f) |
                         Shape::circle({x + 0.9f, y}, 0.6f) | Shape::circle({x, y - 0.9f}, 0.6f) |
                         Shape::circle({x, y + 0.9f}, 0.6f);
        c.fill(fl, col);
        c.fill(Shape::circle({x, y}, 0.4f), Color::hex(0xFFB020));
    }
}

void duskForest(Canvas& c, float w) {
    c.flood(
        Paint::linear({0, 0}, {0, 75},
                      {{0, Color::hex(0x3A2A78)}, {0.55f, Color::hex(0xB05A9A)}, {1, Color::hex(0xFFB078)}}));
    const Vec2 moon{w * 0.2f, 20};
    c.fill(Shape::circle(moon, 18),
           Paint::radial(moon, 18, Color::hex(0xFFF0D0, 0.5f), Color::hex(0xFFF0D0, 0)));
    c.fill(Shape::circle(moon, 8), Color::hex(0xFFF4DA));
    c.fill(Shape::circle(moon + Vec2{-2.5f, 1.5f}, 1.6f) | Shape::circle(moon + Vec2{2.5f, -2}, 1.1f),
           Color::hex(0xF0DDB8));
    // The index offsets 300, 400 and 500 give x, y and size separate hash inputs. The other
    // scattered details here do the same with offsets of their own.
    for (int i = 0; i < 40; ++i) {  // stars
        const Vec2 p{draw::hash01(static_cast<uint32_t>(i) + 300U) * w,
                     draw::hash01(static_cast<uint32_t>(i) + 400U) * 35};
        c.fill(twinkle(p, 0.5f + draw::hash01(static_cast<uint32_t>(i) + 500U) * 0.8f), palette::white(0.8f));
    }
    c.fill(Shape::ellipse({w * 0.5f, 66}, w * 0.6f, 16), Color::hex(0xFFC080, 0.35f), 14);
    const Color layers[3] = {Color::hex(0x7A4A9A), Color::hex(0x52307A), Color::hex(0x2E1A52)};
    // Back to front, each layer darker and 12 units lower: the base lines are 62, 74 and 86. A
    // layer's ridge and trees share one colour and merge into a single silhouette.
    for (int l = 0; l < 3; ++l) {
        const float base = 62 + l * 12.0f;
        c.fill(ridge(
                   w, [base, l](float x) { return base + 3 * std::sin(x * 0.06f + l * 2.0f); }, base - 4),
               layers[l]);
        for (int i = 0; i < 26; ++i) {
            // 26 trees at a spacing of w / 22, starting 4 units left of the picture, run past both
            // edges. The hash moves each by up to half a step, which breaks the regular row.
            const float x = (i + 0.5f * draw::hash01(static_cast<uint32_t>(i * 3 + l))) * w / 22.0f - 4;
            if (l == 2 && x > w * 0.32f && x < w * 0.68f)
                continue;  // a clearing in front where the board stands
            // Nearer trees are taller: nominally 14, 22 and 30 units, each varied by a factor of
            // 0.7 to 1.3, so the front row spans 21 to 39.
            const float h =
                (14 + l * 8) * (0.7f + 0.6f * draw::hash01(static_cast<uint32_t>(i * 5 + l + 50)));
            // The foot follows this layer's ridge formula, 5 units lower, so the trunk's end
            // disappears into ground of the same colour.
            c.fill(pine({x, base + 3 * std::sin(x * 0.06f + l * 2.0f) + 5}, h), layers[l]);
        }
    }
    for (int i = 0; i < 24; ++i) {  // fireflies
        const Vec2 p{draw::hash01(static_cast<uint32_t>(i) + 700U) * w,
                     50 + draw::hash01(static_cast<uint32_t>(i) + 800U) * 45};
        c.fill(Shape::circle(p, 2.2f), Color::hex(0xFFE870, 0.35f), 2, Blend::Add);
        c.fill(Shape::circle(p, 0.5f), Color::hex(0xFFFBD0));
    }
}

void snowyPeaks(Canvas& c, float w) {
    c.flood(Paint::linear({0, 0}, {0, 80}, Color::hex(0x7CC8F0), Color::hex(0xE6F8FF)));
    drawCloud(c, {30, 20}, 1.1f, Color::hex(0xE8F4FF));
    drawCloud(c, {w - 34, 14}, 1.3f, Color::hex(0xE8F4FF));
    struct Peak {
        float x, top, half;
        Color rock;
    };
    // Array order is paint order: the darker, nearer peaks come last and overlap the pale ones.
    // `half` is half the width at the foot.
    const Peak peaks[] = {{20, 30, 34, Color::hex(0x8AA8D0)},
                          {w - 22, 26, 38, Color::hex(0x8AA8D0)},
                          {w * 0.5f, 40, 40, Color::hex(0xA8C2E4)},
                          {48, 44, 30, Color::hex(0x7090C0)},
                          {w - 52, 42, 32, Color::hex(0x7090C0)}};
    for (const Peak& p : peaks) {
        // The flat foot at y = 80 stays hidden, because the snowfield painted later never dips
        // below 74 + 4 = 78.
        const Shape m = Shape::polygon({{p.x - p.half, 80}, {p.x, p.top}, {p.x + p.half, 80}});
        c.fill(m, Paint::linear({p.x - p.half, 0}, {p.x + p.half, 0}, p.rock.lighter(0.2f),
                                p.rock.darker(0.15f)));
        // The cap takes the upper 30% of the peak: with the summit at 30, the snow line is 30 + 50
        // * 0.3 = 45. The wave adds up to 2.5 units, which the box's margin of 3 contains.
        const float capY = p.top + (80 - p.top) * 0.3f;
        const Shape cap =
            m & Shape::custom([capY](Vec2 q) { return q.y - (capY + 2.5f * std::sin(q.x * 0.8f)); },
                              Box{{p.x - p.half, p.top}, {p.x + p.half, capY + 3}});
        c.fill(cap, Color::hex(0xFAFDFF));
        // Shades the half of the cap right of the summit, matching the rock's gradient from light
        // to dark.
        c.fill(cap & Shape::rect({{p.x, p.top}, {p.x + p.half, capY + 3}}), Color::hex(0xD8E8F8));
    }
    c.fill(ridge(
               w, [](float x) { return 74 + 4 * std::sin(x * 0.05f + 2); }, 68),
           Paint::linear({0, 70}, {0, 100}, Color::hex(0xFFFFFF), Color::hex(0xCFE6F6)));
    for (float x : {10.0f, 24.0f, w - 12, w - 28}) {
        const float h = 18;
        const Vec2 base{x, 78 + 4 * std::sin(x * 0.05f + 2)};
        c.fill(pine(base, h), Paint::linear(base - Vec2{6, 0}, base + Vec2{6, 0}, Color::hex(0x3A9A80),
                                            Color::hex(0x1E6A5A)));
        for (int k = 0; k < 3; ++k) {
            // Each tier's upper part is snow, with a wavy lower edge.
            const float y0 = base.y - h * (0.12f + k * 0.26f), y1 = y0 - h * 0.42f;
            const float ww = h * 0.42f * (1.0f - k * 0.22f);
            const Shape tier = Shape::polygon({{base.x - ww, y0}, {base.x + ww, y0}, {base.x, y1}});
            const float snowLine = y1 + (y0 - y1) * 0.55f;
            const Shape snow =
                tier &
                Shape::custom([snowLine](Vec2 q) { return q.y - (snowLine + 0.9f * std::sin(q.x * 1.6f)); },
                              Box{{base.x - ww, y1}, {base.x + ww, y0}});
            c.fill(snow, Color::hex(0xFAFDFF));
        }
    }
    for (int i = 0; i < 120; ++i) {  // falling snow
        const Vec2 p{draw::hash01(static_cast<uint32_t>(i) + 900U) * w,
                     draw::hash01(static_cast<uint32_t>(i) + 1900U) * 100};
        c.fill(Shape::circle(p, 0.35f + 0.5f * draw::hash01(static_cast<uint32_t>(i) + 2900U)),
               palette::white(0.85f));
    }
}

void lavaCastle(Canvas& c, float w) {
    c.flood(
        Paint::linear({0, 0}, {0, 80},
                      {{0, Color::hex(0x1E0F30)}, {0.6f, Color::hex(0x6A1E3A)}, {1, Color::hex(0xE0502A)}}));
    // A volcano on the left, a castle on the right.
    const Shape volcano = Shape::polygon({{-10, 80}, {22, 34}, {34, 34}, {70, 80}});
    c.fill(volcano, Paint::linear({0, 34}, {0, 80}, Color::hex(0x4A2238), Color::hex(0x2A1024)));
    const Shape lava =
        Shape::ellipse({28, 34.5f}, 6.5f, 1.8f) | Shape::curve({24, 35}, {21, 42}, {16, 52}, 2.6f) |
        Shape::curve({31, 35}, {34, 44}, {38, 50}, 2.2f) | Shape::curve({27, 35}, {27, 40}, {25, 45}, 1.6f);
    c.fill(lava.grown(1.5f), Color::hex(0xFF5020, 0.45f), 2.5f, Blend::Add);
    c.fill(lava, Paint::linear({0, 34}, {0, 52}, Color::hex(0xFFE060), Color::hex(0xFF5A1A)));
    c.fill(Shape::circle({28, 30}, 12),
           Paint::radial({28, 32}, 12, Color::hex(0xFF7A30, 0.5f), Color::hex(0xFF7A30, 0)), 0, Blend::Add);
    for (int i = 0; i < 5; ++i) {  // smoke
        const Vec2 p{28 + i * 3.0f, 26 - i * 5.0f};
        c.fill(Shape::circle(p, 4 + i * 1.2f), Color::hex(0x5A3A5A, 0.5f), 2);
    }
    const Shape keep = castle({w - 36, 74}, 1.0f);
    c.fill(keep.translated({0.6f, -0.3f}), Color::hex(0xFF8A4A, 0.8f));  // rim light from the lava
    c.fill(keep, Paint::linear({0, 30}, {0, 74}, Color::hex(0x3A1C40), Color::hex(0x24102A)));
    for (Vec2 win : {Vec2{w - 50, 54}, Vec2{w - 22, 54}, Vec2{w - 36, 40}}) {
        c.fill(Shape::roundedRect({win - Vec2{1.2f, 2}, win + Vec2{1.2f, 2}}, 1.2f), Color::hex(0xFFC040));
        c.fill(Shape::circle(win, 3), Color::hex(0xFFA030, 0.3f), 2, Blend::Add);
    }
    c.fill(ridge(
               w, [](float x) { return 76 + 3 * std::sin(x * 0.07f); }, 70),
           Color::hex(0x3A1A2E));
    // A river of lava across the front with a glow.
    const Shape river = ridge(
                            w, [](float x) { return 86 + 2 * std::sin(x * 0.09f + 1); }, 82) -
                        ridge(
                            w, [](float x) { return 93 + 2 * std::sin(x * 0.07f + 2); }, 88);
    c.fill(river.grown(2), Color::hex(0xFF5020, 0.5f), 3, Blend::Add);
    c.fill(river, Paint::custom([](Vec2 p) {
               const float n = draw::fractalNoise({p.x * 0.12f, p.y * 0.4f}, 3, 21);
               return Color::hex(0xFF6A1A).mixed(Color::hex(0xFFE060), n);
           }));
    c.fill(ridge(
               w, [](float x) { return 94 + 2 * std::sin(x * 0.07f + 2); }, 88),
           Color::hex(0x2A1020));
    for (int i = 0; i < 50; ++i) {  // embers
        const Vec2 p{draw::hash01(static_cast<uint32_t>(i) + 1200U) * w,
                     20 + draw::hash01(static_cast<uint32_t>(i) + 1300U) * 70};
        c.fill(Shape::circle(p, 0.4f + 0.4f * draw::hash01(static_cast<uint32_t>(i) + 1400U)),
               Color::hex(0xFFB040, 0.9f));
    }
}

}  // namespace

void drawBackground(Canvas& c, int world) {
    const float w = c.unitsWide();
    switch (world) {
        case 1:
            meadow(c, w);
            break;
        case 5:  // the main menu's meadow, its sky left for the moving sun and clouds
            meadow(c, w, false);
            break;
        case 2:
            duskForest(c, w);
            break;
        case 3:
            snowyPeaks(c, w);
            break;
        default:
            lavaCastle(c, w);
            break;
    }
    // A soft vignette pulls the eye to the middle.
    c.flood(Paint::radial({w / 2, 50}, w * 0.62f,
                          {{0.6f, Color::hex(0x10082A, 0)}, {1, Color::hex(0x10082A, 0.3f)}}));
}

void drawSkyPiece(Canvas& c, int piece) {
    const float w = c.unitsWide(), h = c.unitsHigh();
    if (piece == 0) {
        meadowSun(c, {w / 2, h / 2}, std::min(w, h) / 44.0f);  // the glow's edge touches the picture's
    } else {
        drawCloud(c, {w / 2, h * 0.5f}, std::min(w / 25.0f, h / 15.0f), Color::hex(0xDDEFFF));
    }
}

}  // namespace qm::art

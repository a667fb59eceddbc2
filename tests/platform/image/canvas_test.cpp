#include "platform/image/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace qm::draw {
namespace {

float alphaAt(const Canvas& c, int x, int y) {
    return c.pixel(x, y)[3];
}

TEST(Canvas, FilledCircleIsAntiAliasedAndCoversItsArea) {
    // 64 px canvas, 10 units across: a circle of radius 3 units.
    Canvas c(64, 64, 6.4f);
    c.fill(Shape::circle({5, 5}, 3), Color{1, 0, 0, 1});
    double covered = 0;
    int partial = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float a = alphaAt(c, x, y);
            covered += a;
            if (a > 0.05f && a < 0.95f) ++partial;
        }
    }
    const double expected = 3.14159265 * (3 * 6.4) * (3 * 6.4);
    EXPECT_NEAR(covered, expected, expected * 0.01);
    EXPECT_GT(partial, 40);  // a soft rim all the way round
    EXPECT_FLOAT_EQ(alphaAt(c, 32, 32), 1.0f);
    EXPECT_FLOAT_EQ(alphaAt(c, 2, 2), 0.0f);
}

TEST(Canvas, EveryPixelGetsTheCoverageOfItsDistance) {
    // Large fills skip whole tiles far from an edge; no pixel near one may be lost that way, even for shapes
    // whose distance is only approximate (ellipses, squashed and combined shapes).
    const Shape shape =
        (Shape::star({40, 40}, 5, 30, 12) | Shape::ellipse({60, 70}, 30, 9)).scaled(1.0f, 0.7f, {50, 50}) -
        Shape::circle({40, 45}, 6);
    Canvas c(200, 200, 2.0f);
    c.fill(shape, Color{1, 1, 1, 1});
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const float d = shape.distance({(x + 0.5f) / 2.0f, (y + 0.5f) / 2.0f}) * 2.0f;
            ASSERT_NEAR(alphaAt(c, x, y), std::clamp(0.5f - d, 0.0f, 1.0f), 1e-5f) << x << "," << y;
        }
    }
}

TEST(Canvas, ShapesHaveTheirInsideAndOutside) {
    struct Case {
        const char* what;
        Shape shape;
        Vec2 inside, outside;
    };
    const Case cases[] = {
        {"rounded rect corner is cut", Shape::roundedRect({{0, 0}, {10, 10}}, 4), {5, 5}, {0.3f, 0.3f}},
        {"polygon", Shape::polygon({{0, 0}, {10, 0}, {0, 10}}), {2, 2}, {8, 8}},
        {"star valley is outside",
         Shape::star({0, 0}, 5, 10, 3),
         {0, -8},
         polar({0, 0}, 6, -1.5707963f + 0.6283f)},
        {"heart dip is outside", Shape::heart({{0, 0}, {12, 10}}), {6, 7}, {6, 0.5f}},
        {"ring hole is outside", Shape::ring({0, 0}, 5, 2), {5, 0}, {0, 0}},
        {"difference", Shape::circle({0, 0}, 5) - Shape::circle({0, 0}, 2), {3.5f, 0}, {0, 0}},
        {"rotated bar", Shape::rect({{-5, -1}, {5, 1}}).rotated(1.5707963f, {0, 0}), {0, 4}, {4, 0}},
        {"mirrored", Shape::circle({3, 0}, 1).mirroredX(0), {-3, 0}, {3, 0}},
        {"wedge", Shape::wedge({0, 0}, 5, 0, 1.5707963f), {2, 2}, {-2, -2}},
        {"arc", Shape::arc({0, 0}, 5, 0, 3.1415926f, 1), {0, 5}, {0, -5}},
    };
    for (const Case& k : cases) {
        EXPECT_LT(k.shape.distance(k.inside), 0) << k.what;
        EXPECT_GT(k.shape.distance(k.outside), 0) << k.what;
    }
}

TEST(Canvas, BlendModesRespectWhatIsAlreadyThere) {
    Canvas c(20, 10, 1);
    c.fill(Shape::rect({{0, 0}, {10, 10}}), Color{0, 0, 1, 1});  // left half blue
    c.fill(Shape::rect({{0, 0}, {20, 10}}), Color{1, 1, 1, 1}, 0, Blend::Atop);
    EXPECT_FLOAT_EQ(c.pixel(5, 5)[0], 1.0f);   // painted over the blue
    EXPECT_FLOAT_EQ(c.pixel(15, 5)[3], 0.0f);  // nothing added where there was nothing
    c.fill(Shape::rect({{0, 0}, {5, 10}}), Color{1, 1, 1, 0.5f}, 0, Blend::Erase);
    EXPECT_NEAR(c.pixel(2, 5)[3], 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(c.pixel(7, 5)[3], 1.0f);
}

TEST(Canvas, DropShadowFallsBelowTheLayerAndIsSoft) {
    Canvas layer(40, 40, 1);
    layer.fill(Shape::rect({{10, 10}, {30, 20}}), Color{1, 1, 1, 1});
    Canvas c(40, 40, 1);
    c.dropShadow(layer, {0, 8}, 4, Color{0, 0, 0, 1});
    EXPECT_GT(alphaAt(c, 20, 24), 0.9f);  // under the layer's bottom edge, moved down
    EXPECT_LT(alphaAt(c, 20, 6), 0.01f);  // nothing above
    const float edge = alphaAt(c, 20, 29);
    EXPECT_GT(edge, 0.1f);
    EXPECT_LT(edge, 0.9f);
}

TEST(Canvas, ToImageUnpremultipliesFaintPixels) {
    Canvas c(1, 1, 1);
    c.fill(Shape::rect({{-1, -1}, {2, 2}}), Color{1, 0.5f, 0, 0.25f});
    const Image img = c.toImage();
    const Rgba8 p = img.at(0, 0);
    EXPECT_EQ(p.r, 255);
    EXPECT_NEAR(p.g, 128, 1);
    EXPECT_NEAR(p.a, 64, 1);
}

// A drawing with every operation a strip supports, shapes whose edges and tiles cross strip boundaries, and
// a field that overstates its distance (so which tiles are skipped shows in the pixels).
void paintSample(Canvas& c, const Image& picture) {
    c.flood(Paint::linear({0, 0}, {0, 37}, Color{0.2f, 0.5f, 0.9f, 1}, Color{0.9f, 0.8f, 0.3f, 1}));
    c.fill(Shape::circle({14, 17}, 9.3f), Color{0.9f, 0.1f, 0.2f, 0.8f}, 2.5f);
    c.stroke(Shape::roundedRect({{3.5f, 4.2f}, {36, 33}}, 5), 1.7f, Color{1, 1, 1, 0.7f});
    c.fill(Shape::custom(
               [](Vec2 p) {
                   return 3 * (length(p - Vec2{27, 21}) - 7);
               },
               {{17, 11}, {37, 31}}),
           Paint::radial({27, 21}, 8, Color{0, 1, 0, 1}, Color{0, 0, 1, 0.3f}));
    c.fill(Shape::rect({{-2, 11.3f}, {50, 12.9f}}), Color{0.5f, 0.5f, 0.5f, 1}, 0, Blend::Multiply, 0.6f);
    c.drawImage(picture, {5.3f, 6.7f}, 2.6f, 0.9f);
    Canvas layer(c.width(), c.height(), c.pixelsPerUnit(), c.firstRow(), c.rowsKept());
    layer.fill(Shape::ellipse({20, 26}, 12, 4), Color{1, 0.9f, 0.2f, 1}, 1.2f);
    c.draw(layer, 0.7f, Blend::Add);
    c.fill(Shape::circle({8, 30}, 3), Color{0, 0, 0, 1}, 0.5f, Blend::Erase);
}

TEST(Canvas, ADrawingMadeStripByStripIsTheSamePicture) {
    Image picture(4, 3);
    for (int i = 0; i < 12; ++i) {
        auto& px = picture.pixels();
        px[static_cast<size_t>(i) * 4 + 0] = static_cast<uint8_t>(i * 20);
        px[static_cast<size_t>(i) * 4 + 1] = static_cast<uint8_t>(255 - i * 20);
        px[static_cast<size_t>(i) * 4 + 2] = 128;
        px[static_cast<size_t>(i) * 4 + 3] = static_cast<uint8_t>(i % 3 == 0 ? 255 : 90 + i * 10);
    }
    // 41 x 37 pixels at 1.1 per unit: the tile grid of each shape starts between pixel rows of a strip.
    Canvas whole(41, 37, 1.1f);
    paintSample(whole, picture);
    const Image expected = whole.toImage();
    for (int rows : {1, 5, 8, 13, 36, 37, 100}) {
        SCOPED_TRACE(rows);
        const Image strips = drawInStrips(41, 37, 1.1f, rows, [&](Canvas& c) { paintSample(c, picture); });
        ASSERT_EQ(strips.width(), expected.width());
        ASSERT_EQ(strips.height(), expected.height());
        EXPECT_TRUE(strips.pixels() == expected.pixels());
    }
    // A strip keeps its own rows only, addressed as on the whole canvas.
    Canvas strip(41, 37, 1.1f, 30, 20);
    EXPECT_EQ(strip.rowsKept(), 7);
    paintSample(strip, picture);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(strip.pixel(20, 33)[k], whole.pixel(20, 33)[k]);
}

}  // namespace
}  // namespace qm::draw

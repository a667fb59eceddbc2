/*
 * Draws the art book's pictures at small sizes and judges the pixels by measurable properties
 * instead of comparing them with stored images. Tests that walk artCatalogue() cover a new entry
 * without a change here, while others name the pictures they need. For the colour tiles, look()
 * reduces each drawing to a silhouette and an average colour, which are then compared pair by
 * pair.
 */
#include "content/art/art_book.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "content/art/parts.h"
#include "platform/log/log.h"

namespace qm {
namespace {

// Small enough to keep the whole book quick under sanitizers, large enough for shapes to be told apart.
constexpr int kTestHeight = 48;

TEST(ArtBook, EveryItemDrawsAtTheRequestedSizeWithSoftEdges) {
    std::set<std::string> seen;
    for (const ArtInfo& info : artCatalogue()) {
        SCOPED_TRACE(info.name);
        EXPECT_TRUE(seen.insert(info.name).second) << "duplicate name";
        const Image img = drawArt(info.name, kTestHeight);
        // A failed assertion ends the whole test, so the pictures after a wrongly sized one are
        // not examined.
        ASSERT_EQ(img.height(), kTestHeight);
        // The width follows from the height: an aspect of 1.5 at 48 pixels high must give 72.
        EXPECT_EQ(img.width(), static_cast<int>(std::lround(kTestHeight * info.aspect)));
        int opaque = 0, partial = 0, clear = 0;
        // Pixels are stored as four bytes with alpha last, so starting at 3 and stepping by 4
        // reads alpha alone.
        for (size_t i = 3; i < img.pixels().size(); i += 4) {
            const uint8_t a = img.pixels()[i];
            if (a == 255)
                ++opaque;
            else if (a == 0)
                ++clear;
            else
                ++partial;
        }
        const int total = img.width() * img.height();
        if (info.group == "worlds") {
            EXPECT_EQ(opaque, total) << "backgrounds cover the screen";
        } else {
            // The limits grow with the picture: a square one of 48 by 48 has 2304 pixels, so it
            // needs more than 115 drawn and more than 24 partly transparent.
            EXPECT_GT(opaque + partial, total / 20) << "barely anything drawn";
            EXPECT_GT(clear, 0) << "sprites keep a transparent surround";
            EXPECT_GT(partial, img.width() / 2) << "edges are anti-aliased";
        }
    }
    EXPECT_EQ(artNames().size(), artCatalogue().size());
}

TEST(ArtBook, CatalogueNamesTheGamesSprites) {
    for (const char* name :
         {"Red",        "Yellow",     "Green",        "Blue",         "Purple",        "Orange",
          "Box",        "Cookie",     "Ice",          "IceCracked",   "Spider",        "Cobweb1",
          "StarFull",   "StarEmpty",  "Rank3",        "Knight1Caged", "Knight1Free",   "Background4",
          "Character4", "ColorBomb",  "CrossBomb",    "ConeLeft",     "MagicTouch",    "FreezeTouch",
          "Coin",       "SpinTicket", "PrizeWheel",   "WheelPointer", "Panel",         "ButtonGreen",
          "IconPlay",   "IconVideo",  "TimeBarFrame", "TimeBarFill",  "ParticleSpark", "ParticleShard"}) {
        EXPECT_NE(findArt(name), nullptr) << name;
    }
    // The inset tells the two sorts of picture apart: a panel can be stretched between its
    // corners, a tile cannot.
    EXPECT_GT(findArt("Panel")->sliceInset, 0.0f);
    EXPECT_EQ(findArt("Red")->sliceInset, 0.0f);
}

TEST(ArtBook, NineSlicePicturesHaveStraightEdgesBetweenTheirCorners) {
    // Stretching the middle of a nine-slice picture must not bend its outline: inside the stretch band every
    // column has the same alpha as the middle column, and every row the same as the middle row.
    for (const ArtInfo& info : artCatalogue()) {
        if (info.sliceInset <= 0) continue;
        SCOPED_TRACE(info.name);
        const Image img = drawArt(info.name, 96);
        // Rounded up so that a partly covered corner column stays out of the band: an inset of 0.2
        // at 96 pixels is 19.2, and the band starts at column 20.
        const int inset = static_cast<int>(std::ceil(info.sliceInset * img.height()));
        // Without room between the corners the loops below would check nothing and still pass.
        ASSERT_LT(2 * inset, img.width());
        ASSERT_LT(2 * inset, img.height());
        const int midX = img.width() / 2, midY = img.height() / 2;
        for (int x = inset; x < img.width() - inset; ++x) {
            for (int y = 0; y < img.height(); ++y) {
                // A difference of up to 2 alpha levels out of 255 is allowed for rounding in the
                // drawing.
                ASSERT_NEAR(img.at(x, y).a, img.at(midX, y).a, 2) << "column " << x << " row " << y;
            }
        }
        for (int y = inset; y < img.height() - inset; ++y) {
            for (int x = 0; x < img.width(); ++x) {
                ASSERT_NEAR(img.at(x, y).a, img.at(x, midY).a, 2) << "row " << y << " column " << x;
            }
        }
    }
}

TEST(ArtBook, UnknownNamesAndBadSizesGiveNothing) {
    debuglog::startCapture();
    EXPECT_TRUE(drawArt("NoSuchThing", 64).empty());
    EXPECT_TRUE(drawArt("Red", 0).empty());
    // One line for the unknown name and one for the zero height. The lookup below comes after the
    // capture ends, so it does not affect the count.
    EXPECT_EQ(debuglog::stopCapture().size(), 2u);
    EXPECT_EQ(findArt("NoSuchThing"), nullptr);
}

TEST(ArtBook, DrawingIsRepeatable) {
    // Compares every byte, so any unseeded randomness in the drawing would show up.
    EXPECT_EQ(drawArt("Cookie", 40).pixels(), drawArt("Cookie", 40).pixels());
}

// What a player can tell a tile by: its outline, one entry per pixel row by row, and its mean
// colour in channel values from 0 to 255.
struct TileLook {
    std::vector<bool> mask;  // alpha above one half
    float r = 0, g = 0, b = 0;
};

TileLook look(const std::string& name) {
    const Image img = drawArt(name, 64);
    TileLook t;
    double wsum = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const Rgba8 p = img.at(x, y);
            t.mask.push_back(p.a > 128);
            // Only almost solid pixels count towards the colour, so soft edges and the transparent
            // surround do not shift the average.
            if (p.a > 250) {
                t.r += p.r;
                t.g += p.g;
                t.b += p.b;
                wsum += 1;
            }
        }
    }
    t.r /= wsum;
    t.g /= wsum;
    t.b /= wsum;
    return t;
}

// The world backdrops are drawn strip by strip; their drawings must give the same pixels that way (a drop
// shadow, whose blur reads beyond a strip, would not).
TEST(ArtBook, TheBackdropsDrawTheSameStripByStrip) {
    constexpr int kHeight = 45;
    // A 16:9 screen 45 pixels high is 80 wide.
    const int width = static_cast<int>(std::lround(kHeight * 16.0f / 9.0f));
    for (int world = 1; world <= 5; ++world) {
        SCOPED_TRACE(world);
        draw::Canvas whole(width, kHeight, kHeight / 100.0f);
        art::drawBackground(whole, world);
        const Image strips = draw::drawInStrips(width, kHeight, kHeight / 100.0f, 7,
                                                [world](draw::Canvas& c) { art::drawBackground(c, world); });
        EXPECT_TRUE(strips.pixels() == whole.toImage().pixels());
    }
    // The loop calls the drawing function directly; this checks that asking for the backdrop by
    // name gives the same pixels too.
    EXPECT_TRUE(drawArt("Background1", kHeight).pixels() ==
                draw::drawInStrips(width, kHeight, kHeight / 100.0f, 7, [](draw::Canvas& c) {
                    art::drawBackground(c, 1);
                }).pixels());
}

TEST(ArtBook, TheSixColourTilesDifferInShapeAndInColour) {
    // Colour-blind players tell kinds apart by silhouette: every pair of masks must disagree on a good share
    // of their pixels, and every pair of average colours must be far apart too.
    const char* kinds[] = {"Red", "Yellow", "Green", "Blue", "Purple", "Orange"};
    std::vector<TileLook> looks;
    for (const char* k : kinds) looks.push_back(look(k));
    for (int i = 0; i < 6; ++i) {
        // Starting at i + 1 takes each pair once, 15 in all, and never compares a tile with
        // itself.
        for (int j = i + 1; j < 6; ++j) {
            int both = 0, either = 0;
            // Masks are compared position by position, so the six tiles must all be drawn at the
            // same size.
            for (size_t p = 0; p < looks[i].mask.size(); ++p) {
                both += looks[i].mask[p] && looks[j].mask[p];
                either += looks[i].mask[p] || looks[j].mask[p];
            }
            // Shared pixels over pixels covered by either: 900 of 1000 is 0.9 and fails, 800 of
            // 1000 is 0.8 and passes.
            const double overlap = static_cast<double>(both) / either;
            EXPECT_LT(overlap, 0.85) << kinds[i] << " and " << kinds[j] << " have nearly the same silhouette";
            const float dr = looks[i].r - looks[j].r, dg = looks[i].g - looks[j].g,
                        db = looks[i].b - looks[j].b;
            // Straight-line distance between the mean colours: differences of 30, 20 and 20 give
            // about 41 and pass, while 20 in each channel gives about 35 and fails.
            EXPECT_GT(std::sqrt(dr * dr + dg * dg + db * db), 40.0f) << kinds[i] << " and " << kinds[j];
        }
    }
}

}  // namespace
}  // namespace qm

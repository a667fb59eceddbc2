// The window's undrawn colour as a pixel of the display's visual: each channel scaled to its mask's width
// and placed at its mask's bits, whatever the order and depth.
#include "platform/window/undrawn_fill.h"

#include <gtest/gtest.h>

namespace {

TEST(UndrawnFill, AColourBecomesThePixelOfEachVisualsLayout) {
    const qm::Color fade{0.05f, 0.06f, 0.1f, 1.0f};  // the menu's opening colour: 13, 15, 26 in 8 bits
    const struct {
        const char* label;
        qm::PixelMasks masks;
        qm::Color color;
        unsigned long pixel;
    } cases[] = {
        {"24-bit RGB", {0xff0000, 0x00ff00, 0x0000ff}, fade, 0x0d0f1a},
        {"24-bit BGR", {0x0000ff, 0x00ff00, 0xff0000}, fade, 0x1a0f0d},
        {"16-bit 5-6-5", {0xf800, 0x07e0, 0x001f}, {1.0f, 0.5f, 0.0f, 1.0f}, (31ul << 11) | (32ul << 5)},
        {"30-bit 10-10-10",
         {0x3ff00000, 0x000ffc00, 0x000003ff},
         {0.0f, 1.0f, 0.25f, 1.0f},
         (1023ul << 10) | 256ul},
        {"out-of-range channels are clamped",
         {0xff0000, 0x00ff00, 0x0000ff},
         {2.0f, -1.0f, 1.0f, 1.0f},
         0xff00ff},
        {"no masks", {}, fade, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(qm::pixelValue(c.color, c.masks), c.pixel);
    }
}

TEST(UndrawnFill, WithoutAnXWindowNothingIsDone) {
    EXPECT_FALSE(qm::fillUndrawnWith(nullptr, {0, 0, 0, 1}));
}

}  // namespace

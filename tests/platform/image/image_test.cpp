/*
 * Checks that images composite with straight alpha, clip at their borders, survive a PNG save and
 * load, and report file failures. The first two tests work purely in memory, while the last two go
 * through savePng and loadPng, the failure test counting the log lines captured around its calls.
 */
#include "platform/image/image.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/log/log.h"

namespace qm {
namespace {

TEST(Image, CompositingIsStraightAlphaSourceOver) {
    Image dst(2, 1);
    dst.set(0, 0, {0, 0, 255, 255});  // opaque blue
    // second pixel stays fully transparent
    Image src(2, 1);
    src.fill({255, 0, 0, 128});
    dst.compositeOver(src, 0, 0);
    const Rgba8 mixed = dst.at(0, 0);
    // Red is 255 * 128/255 = 128 and the blue that remains is 255 * 127/255 = 127; the tolerance
    // of 1 allows for rounding.
    EXPECT_NEAR(mixed.r, 128, 1);
    EXPECT_NEAR(mixed.b, 127, 1);
    EXPECT_EQ(mixed.a, 255);
    // Over nothing, a translucent colour keeps its own colour and alpha (no darkening from
    // premultiplication).
    EXPECT_EQ(dst.at(1, 0), (Rgba8{255, 0, 0, 128}));
}

TEST(Image, CompositingClipsAtTheEdges) {
    Image dst(3, 3);
    Image src(2, 2);
    src.fill({10, 20, 30, 255});
    dst.compositeOver(src, -1, 2);  // only src (1, 0) lands, at dst (0, 2)
    EXPECT_EQ(dst.at(0, 2), (Rgba8{10, 20, 30, 255}));
    EXPECT_EQ(dst.at(1, 2).a, 0);
    EXPECT_EQ(dst.at(0, 1).a, 0);
    dst.blendPixel(5, 5, {1, 2, 3, 255});  // outside: ignored
}

TEST(Image, PngRoundTripsThroughSdlImage) {
    Image img(5, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Alpha runs from 40 to 202, so each pixel is translucent and a detour through
            // premultiplied colour would show up in the exact comparison below.
            img.set(x, y,
                    {static_cast<uint8_t>(x * 50), static_cast<uint8_t>(y * 100), 77,
                     static_cast<uint8_t>(40 + x * 40 + y)});
        }
    }
    const std::string path = (std::filesystem::temp_directory_path() / "qm_image_roundtrip.png").string();
    ASSERT_TRUE(savePng(img, path));
    const std::optional<Image> back = loadPng(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width(), 5);
    EXPECT_EQ(back->height(), 3);
    EXPECT_EQ(back->pixels(), img.pixels());
    std::filesystem::remove(path);
}

TEST(Image, SavingNothingOrNowhereFailsWithALogLine) {
    debuglog::startCapture();
    EXPECT_FALSE(savePng(Image(), "/tmp/qm_never.png"));
    Image one(1, 1);
    EXPECT_FALSE(savePng(one, "/nonexistent-dir/x.png"));
    EXPECT_FALSE(loadPng("/nonexistent-dir/x.png").has_value());
    // One line for each failed call: the empty image, the unwritable folder and the file that
    // can't be read.
    EXPECT_EQ(debuglog::stopCapture().size(), 3u);
}

}  // namespace
}  // namespace qm

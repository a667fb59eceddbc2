// Pictures drawn at the size the window shows them: the sprite keeps its design size (and so its world size,
// layout and hit tests); only its picture has fewer pixels, and the kit's caches make a new one when the
// scale changes.
#include <gtest/gtest.h>

#include "content/kit/media.h"
#include "content/sprites/sprite_library.h"
#include "platform/image/image.h"
#include "platform/render/async_sprite.h"
#include "support/test_environment.h"

namespace {

class ArtScaleTest : public testing::Test {
  protected:
    ~ArtScaleTest() override {
        qm::setArtPixelScale(1.0f);
        kit::releaseUnusedPictures();  // the pictures made here stay out of other tests
    }
    qmtest::WithMedia media;  // headless tests make no pictures otherwise
};

TEST_F(ArtScaleTest, ASpriteKeepsItsSizeAndItsPictureFollowsTheScale) {
    struct Case {
        float scale;
        int pictureHeight;
    };
    // 1280 x 720 shows the 1920 x 1080 design at two thirds; larger windows keep the design's pixels.
    const Case cases[] = {{1.0f, 160}, {2.0f / 3.0f, 107}, {0.5f, 80}, {3.0f, 160}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        qm::setArtPixelScale(c.scale);
        const qm::SpriteRef s = qm::makeArtSprite("Red", 160, 160.0f, true);
        ASSERT_TRUE(s);
        qm::waitForAllSprites();
        ASSERT_TRUE(s->image);
        EXPECT_EQ(s->heightPx, 160);
        EXPECT_EQ(s->widthPx, 160);
        EXPECT_FLOAT_EQ(s->sizeUnits().y, 1.0f);
        EXPECT_EQ(s->image->height(), c.pictureHeight);
        EXPECT_EQ(s->image->width(), c.pictureHeight);
    }
}

TEST_F(ArtScaleTest, TheKitCacheGivesTheSameSpriteUntilTheScaleChanges) {
    qm::setArtPixelScale(1.0f);
    const qm::SpriteRef a = kit::uiSprite("Coin", 96);
    EXPECT_EQ(kit::uiSprite("Coin", 96), a);
    qm::setArtPixelScale(0.5f);
    const qm::SpriteRef b = kit::uiSprite("Coin", 96);
    EXPECT_NE(b, a);
    EXPECT_EQ(kit::uiSprite("Coin", 96), b);
    qm::waitForAllSprites();
    ASSERT_TRUE(a->image && b->image);
    EXPECT_EQ(a->image->height(), 96);
    EXPECT_EQ(b->image->height(), 48);
}

}  // namespace

// Drawing with the pinned software renderer into an offscreen picture: where things land, letterboxing,
// colours and blending within a tolerance, labels drawn again only when they change, and the order in which
// drawables of any kind are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/anim/particle_burst.h"
#include "platform/image/image.h"
#include "platform/render/async_sprite.h"
#include "platform/render/camera.h"
#include "platform/render/drawable.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "platform/render/resample.h"
#include "platform/render/sorting_layers.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture_cache.h"
#include "platform/render/viewport.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text_renderer.h"
#include "platform/video/video_player.h"
#include "support/engine_fixture.h"
#include "support/test_environment.h"
#include "support/video_clips.h"

using qm::Vec2;

namespace {

TEST(Letterbox, KeepsTheCanvasWholeAndCentredAndMapsPointsBothWays) {
    struct Case {
        int w, h;
        int x, y, vw, vh;
    };
    const Case cases[] = {
        {1280, 720, 0, 0, 1280, 720},
        {1920, 1080, 0, 0, 1920, 1080},
        {1280, 800, 0, 40, 1280, 720},
        {3000, 1000, 611, 0, 1778, 1000},
        {800, 800, 0, 175, 800, 450},
        {16, 9, 0, 0, 16, 9},
        {1, 1, 0, 0, 1, 1},
        {7680, 4320, 0, 0, 7680, 4320},
        {0, -5, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const qm::Letterbox lb = qm::letterbox(c.w, c.h);
        EXPECT_EQ(lb.x, c.x);
        EXPECT_EQ(lb.y, c.y);
        EXPECT_EQ(lb.w, c.vw);
        EXPECT_EQ(lb.h, c.vh);
        // The canvas corners land on the view's corners (y flips), and back.
        const Vec2 topLeft = lb.canvasToOutput({0, 1080});
        EXPECT_NEAR(topLeft.x, c.x, 1e-3);
        EXPECT_NEAR(topLeft.y, c.y, 1e-3);
        const Vec2 centre = lb.outputToCanvas({c.x + c.vw / 2.0f, c.y + c.vh / 2.0f});
        EXPECT_NEAR(centre.x, 960, 1e-2);
        EXPECT_NEAR(centre.y, 540, 1e-2);
    }
}

std::shared_ptr<const qm::Image> solid(int w, int h, qm::Rgba8 c) {
    auto img = std::make_shared<qm::Image>(w, h);
    img->fill(c);
    return img;
}

qm::SpriteRef spriteOf(std::shared_ptr<const qm::Image> img, float ppu = 100) {
    auto s = std::make_shared<qm::Sprite>();
    s->widthPx = img->width();
    s->heightPx = img->height();
    s->pixelsPerUnit = ppu;
    s->image = std::move(img);
    return s;
}

class RenderTest : public qmtest::EngineTest {
  protected:
    // A picture of 1280 × 800: the canvas takes 1280 × 720 with 40-pixel bars above and below.
    RenderTest() : target(1280, 800), renderer(target.renderer()) {
        renderer.setBuildTexturesAtOnce(true);
        loadScene("Picture", [this](qm::Engine& e, qm::Scene&) {
            qm::GameObject& cam = e.createObject("Camera");
            auto& c = cam.addComponent<qm::Camera>();
            c.orthographicSize = 5;  // 108 canvas units per world unit
            c.background = {0.2f, 0.4f, 0.6f, 1};

            qm::GameObject& red = e.createObject("Red");
            red.transform().localPosition = {-2, 0};
            red.addComponent<qm::SpriteRenderer>().sprite = spriteOf(solid(50, 50, {255, 0, 0, 255}), 50);
            // Drawn above the red one by its order, half over it.
            qm::GameObject& blue = e.createObject("Blue");
            blue.transform().localPosition = {-1.5f, 0};
            auto& b = blue.addComponent<qm::SpriteRenderer>();
            b.sprite = spriteOf(solid(50, 50, {0, 0, 255, 255}), 50);
            b.sortingOrder = 1;
            b.color = {1, 1, 1, 0.5f};

            canvas = &e.createObject("Canvas");
            canvas->addComponent<qm::RectTransform>().stretchToParent();
            canvas->addComponent<qm::UiCanvas>();
            qm::GameObject& panel = e.createObject("Panel", canvas);
            panel.addComponent<qm::RectTransform>().place({1, 1}, {480, 270}, {-30, -30});
            panel.addComponent<qm::UiImage>().sprite = spriteOf(solid(8, 8, {255, 255, 255, 255}));
            qm::GameObject& labelObj = e.createObject("Label", &panel);
            labelObj.addComponent<qm::RectTransform>().stretchToParent();
            label = &labelObj.addComponent<qm::UiText>();
            label->text = "HELLO";
            label->fontSize = 120;
            label->alignment = qm::TextAnchor::MiddleCenter;
            label->color = qm::Color::black();
            qm::GameObject& dim = e.createObject("Dimmer", canvas);
            dim.addComponent<qm::RectTransform>().place({0, 0}, {480, 270}, {0, 0});
            dim.addComponent<qm::UiImage>().color = {0, 0, 0, 0.5f};
        });
    }
    qm::Image frame() {
        engine->addSystem(&renderer);
        driver->frame();
        engine->removeSystem(&renderer);
        return target.read();
    }
    // Pixel at canvas point p (through the letterbox of this picture).
    static qm::Rgba8 at(const qm::Image& img, Vec2 canvasPoint) {
        const Vec2 px = qm::letterbox(1280, 800).canvasToOutput(canvasPoint);
        return img.at(static_cast<int>(px.x), static_cast<int>(px.y));
    }
    static void expectColour(qm::Rgba8 got, int r, int g, int b, int tol = 3) {
        EXPECT_NEAR(got.r, r, tol);
        EXPECT_NEAR(got.g, g, tol);
        EXPECT_NEAR(got.b, b, tol);
    }
    qm::OffscreenTarget target;
    qm::Renderer renderer;
    qm::GameObject* canvas = nullptr;
    qm::UiText* label = nullptr;
};

TEST_F(RenderTest, FrameMatchesTheExpectedPixels) {
    ASSERT_TRUE(target.ok());
    const qm::Image img = frame();
    // Bars above and below the 16:9 view.
    expectColour(img.at(640, 10), 0, 0, 0);
    expectColour(img.at(640, 795), 0, 0, 0);
    // The camera's background.
    expectColour(at(img, {960, 900}), 51, 102, 153);
    // World: red alone at its left half, red under half-transparent blue where they overlap, blue over the
    // background on its right. A world unit is 108 canvas units.
    const float unit = 108, cx = 960, cy = 540;
    expectColour(at(img, {cx - 2.3f * unit, cy}), 255, 0, 0);
    expectColour(at(img, {cx - 1.75f * unit, cy}), 128, 0, 128);
    expectColour(at(img, {cx - 1.2f * unit, cy}), 26, 51, 204);
    // Outside the sprites' boxes the background shows.
    expectColour(at(img, {cx - 2.6f * unit, cy}), 51, 102, 153);
    // Interface: the white panel in the top-right corner, 30 units in; the black dimmer at half over the
    // background in the bottom-left corner.
    expectColour(at(img, {1920 - 40, 1080 - 40}), 255, 255, 255);
    expectColour(at(img, {1920 - 20, 1080 - 20}), 51, 102, 153);
    expectColour(at(img, {100, 100}), 26, 51, 77);
    // The label: dark glyph pixels inside the panel's middle band, none outside the panel.
    int dark = 0;
    for (int x = 1280 - 20 - 320; x < 1280 - 20; ++x)
        for (int y = 40 + 20; y < 40 + 20 + 180; ++y)
            if (img.at(x, y).r < 60) ++dark;
    EXPECT_GT(dark, 2000);
    EXPECT_LT(dark, 320 * 180 / 2);
}

TEST_F(RenderTest, LabelsAreRenderedAgainOnlyWhenWhatTheyShowChanges) {
    frame();
    EXPECT_EQ(renderer.lastFrame().labelRenders, 1);
    frame();
    EXPECT_EQ(renderer.lastFrame().labelRenders, 0);
    // Moving or fading a label reuses its textures.
    canvas->find("Panel")->transform().localPosition += Vec2{-100, 0};
    label->color.a = 0.5f;
    frame();
    EXPECT_EQ(renderer.lastFrame().labelRenders, 0);
    struct Change {
        const char* what;
        void (*apply)(qm::UiText&);
    };
    const Change changes[] = {
        {"text", [](qm::UiText& t) { t.text = "WORLD"; }},
        {"size", [](qm::UiText& t) { t.fontSize = 90; }},
        {"colour",
         [](qm::UiText& t) {
             t.color = {1, 0, 0, 1};
         }},
        {"style", [](qm::UiText& t) { t.fontStyle = qm::FontStyle::Bold; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply(*label);
        frame();
        EXPECT_EQ(renderer.lastFrame().labelRenders, 1);
        frame();
        EXPECT_EQ(renderer.lastFrame().labelRenders, 0);
    }
    EXPECT_EQ(renderer.cache<qm::TextRenderer>().cachedLabels(), 1u);
    engine->destroyImmediate(label->gameObject().parent());
    frame();
    EXPECT_EQ(renderer.cache<qm::TextRenderer>().cachedLabels(), 0u);
}

TEST_F(RenderTest, MissingFontLogsAndTheRestIsStillDrawn) {
    auto font = std::make_shared<qm::Font>();
    font->name = "Missing";
    font->path = "/nonexistent/font.ttf";
    label->font = font;
    const qm::Image img = frame();
    frame();
    int reports = 0;
    for (const std::string& line : qm::debuglog::captured())
        if (line.rfind("text: cannot open font '/nonexistent/font.ttf'", 0) == 0) ++reports;
    EXPECT_EQ(reports, 1);                                                     // once, not every frame
    expectColour(at(img, {1920 - 40 - 240, 1080 - 30 - 135}), 255, 255, 255);  // the panel, with no glyphs
}

// A text far wider than any texture (300,000 characters on one line) is drawn as far as it goes, ending in an
// ellipsis, instead of leaving the widget blank; the cut is logged once.
TEST_F(RenderTest, ATextTooLongToDrawIsCutWithAnEllipsisAndLoggedOnce) {
    label->text = std::string(300000, 'W');
    label->alignment = qm::TextAnchor::MiddleLeft;
    label->horizontalOverflow = qm::UiText::HorizontalOverflow::Overflow;
    const qm::Image img = frame();
    frame();
    int reports = 0;
    for (const std::string& line : qm::debuglog::captured())
        if (line.rfind("text: a text of 300000 bytes is too long to draw whole; cut with an ellipsis", 0) ==
            0)
            ++reports;
    EXPECT_EQ(reports, 1);
    // The panel's left part holds glyphs: dark pixels on its white.
    int dark = 0;
    for (int y = 1080 - 30 - 270 + 20; y < 1080 - 30 - 20; y += 2)
        for (int x = 1920 - 30 - 480 + 2; x < 1920 - 30 - 240; x += 2) {
            const auto c = at(img, {static_cast<float>(x), static_cast<float>(y)});
            if (c.r < 100 && c.g < 100 && c.b < 100) ++dark;
        }
    EXPECT_GT(dark, 100) << "the widget is not blank";
}

// A frame of `border` red pixels round a white middle, `size` pixels square.
std::shared_ptr<const qm::Image> framed(int size, int border) {
    auto img = std::make_shared<qm::Image>(size, size);
    img->fill({255, 0, 0, 255});
    for (int y = border; y < size - border; ++y)
        for (int x = border; x < size - border; ++x) img->set(x, y, {255, 255, 255, 255});
    return img;
}

TEST_F(RenderTest, ASlicedPictureDrawnAtFewerPixelsKeepsTheBordersOfItsSprite) {
    // Two panels of one sprite size (64 pixels, a 16-pixel border): one picture drawn at that size, one at
    // half (as a smaller window draws it). Both borders must come out 16 canvas units wide.
    std::vector<qm::UiImage*> panels;
    for (const int pictureSize : {64, 32}) {
        auto sprite = std::make_shared<qm::Sprite>();
        sprite->widthPx = sprite->heightPx = 64;
        sprite->sliceBorderPx = 16;
        sprite->image = framed(pictureSize, pictureSize / 4);
        qm::GameObject& o = engine->createObject("Framed", canvas);
        o.addComponent<qm::RectTransform>().place({0, 0}, {300, 200},
                                                  {pictureSize == 64 ? 600.0f : 1000.0f, 300});
        auto& img = o.addComponent<qm::UiImage>();
        img.sprite = sprite;
        img.type = qm::UiImage::Type::Sliced;
        panels.push_back(&img);
    }
    const qm::Image img = frame();
    for (const float left : {600.0f, 1000.0f}) {
        SCOPED_TRACE(left);
        expectColour(at(img, {left + 6, 400}), 255, 0, 0, 40);   // inside the border
        expectColour(at(img, {left + 12, 400}), 255, 0, 0, 40);  // still inside: half a border would end at 8
        expectColour(at(img, {left + 24, 400}), 255, 255, 255, 40);  // the middle
        expectColour(at(img, {left + 150, 306}), 255, 0, 0, 40);     // the bottom border
        expectColour(at(img, {left + 150, 324}), 255, 255, 255, 40);
    }
}

TEST_F(RenderTest, ScaledSpritesGetASharpTextureAfterFourFramesOfTheSameSize) {
    renderer.setBuildTexturesAtOnce(false);
    frame();
    const size_t first = renderer.textures().textureCount();
    // The 50-pixel sprites are drawn 72 pixels wide: a texture of that size is made on the fourth frame
    // running, not before (a size that only lasts between two moves of idle motion stays scaled).
    frame();
    frame();
    EXPECT_EQ(renderer.textures().textureCount(), first);
    frame();
    EXPECT_GT(renderer.textures().textureCount(), first);
    const size_t fourth = renderer.textures().textureCount();
    frame();
    EXPECT_EQ(renderer.textures().textureCount(), fourth);
    EXPECT_EQ(renderer.lastFrame().texturesMade, 0);
}

TEST_F(RenderTest, TexturesNoLongerDrawnAreLetGoWithoutChangingThePicture) {
    renderer.setBuildTexturesAtOnce(false);
    // The two 50-pixel sprites and the 8-pixel panel now have textures of the sizes they are drawn at.
    for (int i = 0; i < 4; ++i) frame();
    const qm::Image settled = frame();
    const size_t withBases = renderer.textures().textureCount();
    // Their base textures are no longer drawn: they go after a while, and nothing is made again.
    for (int i = 0; i < 40; ++i) frame();
    const size_t withoutBases = renderer.textures().textureCount();
    EXPECT_EQ(withoutBases, withBases - 3);
    EXPECT_TRUE(frame().pixels() == settled.pixels());
    EXPECT_EQ(renderer.lastFrame().texturesMade, 0);
    // A picture freed with its object takes its textures with it on the next frame.
    engine->destroy(engine->findByName("Red"));
    frame();
    frame();
    EXPECT_EQ(renderer.textures().textureCount(), withoutBases - 1);
}

TEST(TextureCache, TexturesHoldEveryRowOfTheirPictureAtEachSize) {
    // Taller than the bands the pixels are converted in, each row and column its own colour, half of it
    // translucent.
    constexpr int kW = 5, kH = 75;
    auto picture = std::make_shared<qm::Image>(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            picture->set(x, y,
                         {static_cast<uint8_t>(y * 3), static_cast<uint8_t>(x * 40), 7,
                          static_cast<uint8_t>(y < 40 ? 255 : 128 + x)});
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{kW, kH}, Case{9, 140}, Case{3, 33}, Case{5, 31}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        qm::OffscreenTarget target(c.w, c.h);
        ASSERT_TRUE(target.ok());
        qm::TextureCache cache(target.renderer());
        cache.setBuildAtOnce(true);
        SDL_Texture* t = cache.sized(picture, c.w, c.h);
        ASSERT_NE(t, nullptr);
        // Copied over opaque black without blending: the target then holds the texture's own pixels.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(target.renderer(), t, nullptr, nullptr);
        const qm::Image expected = qm::resampleImage(*picture, c.w, c.h);
        const qm::Image got = target.read();
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const qm::Rgba8 e = expected.at(x, y), g = got.at(x, y);
                ASSERT_TRUE(e.r == g.r && e.g == g.g && e.b == g.b) << x << "," << y;
            }
    }
}

TEST(TextureCache, ASizeLetGoWhileNotDrawnIsMadeAgainAtOnce) {
    qm::OffscreenTarget target(64, 64);
    ASSERT_TRUE(target.ok());
    qm::TextureCache cache(target.renderer());
    const auto picture = solid(10, 10, {200, 100, 50, 255});
    auto frameAt = [&](int size) {
        cache.beginFrame();
        return cache.sized(picture, size, size);
    };
    // A new size waits until it has lasted four frames; meanwhile the base is drawn scaled.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frameAt(37), nullptr);
        EXPECT_NE(cache.base(picture), nullptr);
    }
    EXPECT_NE(frameAt(37), nullptr);
    EXPECT_EQ(cache.textureCount(), 2u);
    // Not drawn for a while: both textures go.
    for (int i = 0; i < 31; ++i) cache.beginFrame();
    EXPECT_EQ(cache.textureCount(), 0u);
    // Drawn again: the size had settled, so its texture is made in the first frame, not after four.
    EXPECT_NE(frameAt(37), nullptr);
    EXPECT_EQ(cache.texturesMadeThisFrame(), 1);
    EXPECT_EQ(cache.textureCount(), 1u);
    // A size never built still waits.
    EXPECT_EQ(frameAt(21), nullptr);
}

TEST_F(RenderTest, ANineSlicedPictureWhoseSizeIsStillChangingHasNoSeams) {
    // While a size changes from frame to frame (a button's pulse) the nine pieces come straight from the base
    // picture; at sizes and places between pixels they must still meet with no gap between them.
    renderer.setBuildTexturesAtOnce(false);
    label->gameObject().setActive(false);
    auto* panel = canvas->find("Panel");
    auto* image = panel->getComponent<qm::UiImage>();
    auto sliced = std::make_shared<qm::Sprite>(*spriteOf(solid(12, 12, {255, 255, 0, 255})));
    sliced->sliceBorderPx = 4;
    image->sprite = sliced;
    image->type = qm::UiImage::Type::Sliced;
    auto* rect = panel->getComponent<qm::RectTransform>();
    for (const float step : {0.0f, 0.3f, 0.45f, 0.6f, 0.75f, 1.1f, 1.35f}) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        rect->sizeDelta = {480.7f + 1.3f * step, 270.4f + 0.9f * step};
        rect->anchoredPosition = {-30.2f - step, -30.5f - step};
        const qm::Image img = frame();
        // The panel's box in output pixels, one pixel in from its edges.
        const qm::Vec2 topRight = qm::letterbox(1280, 800).canvasToOutput(
            {1920 + rect->anchoredPosition.x, 1080 + rect->anchoredPosition.y});
        const int x1 = static_cast<int>(topRight.x) - 2, y0 = static_cast<int>(topRight.y) + 2;
        const int x0 = x1 - static_cast<int>(rect->sizeDelta.x * 1280 / 1920) + 3,
                  y1 = y0 + static_cast<int>(rect->sizeDelta.y * 720 / 1080) - 3;
        int seams = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const qm::Rgba8 p = img.at(x, y);
                seams += p.r < 250 || p.g < 250 || p.b > 5;
            }
        EXPECT_EQ(seams, 0);
    }
}

TEST(AsyncSprite, PicturesAreDrawnInTheBackgroundOnlyWhenWanted) {
    qm::Sprite shape;
    shape.name = "Square";
    shape.widthPx = shape.heightPx = 4;
    auto drawn = std::make_shared<std::atomic<int>>(0);
    const auto draw = [drawn] {
        ++*drawn;
        qm::Image img(4, 4);
        img.fill({1, 2, 3, 255});
        return img;
    };
    // Tests, like the other headless tools, make no pictures: the sprite keeps its shape only.
    const qm::SpriteRef bare = qm::makeSpriteAsync(shape, draw);
    EXPECT_EQ(bare->name, "Square");
    EXPECT_EQ(bare->widthPx, 4);
    EXPECT_EQ(bare->image, nullptr);
    EXPECT_EQ(qm::pendingSprites(), 0u);

    qmtest::WithMedia media;
    const qm::SpriteRef art = qm::makeSpriteAsync(shape, draw);
    qm::waitForAllSprites();
    ASSERT_NE(art->image, nullptr);
    EXPECT_EQ(art->image->at(3, 3).b, 3);
    EXPECT_EQ(qm::pendingSprites(), 0u);
    EXPECT_EQ(drawn->load(), 1);
    EXPECT_EQ(bare->image, nullptr);
}

TEST(AsyncSprite, AtMostTwoLargePicturesAreDrawnAtOnce) {
    qmtest::WithMedia media;
    struct Counts {
        std::atomic<int> now{0}, most{0};
        void enter() {
            const int n = ++now;
            for (int m = most.load(); n > m && !most.compare_exchange_weak(m, n);) {
            }
        }
    };
    auto large = std::make_shared<Counts>(), small = std::make_shared<Counts>();
    const auto drawing = [](std::shared_ptr<Counts> counts) {
        return [counts] {
            counts->enter();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            --counts->now;
            return qm::Image(2, 2);
        };
    };
    std::vector<qm::SpriteRef> sprites;
    for (int i = 0; i < 6; ++i) {
        qm::Sprite backdrop;
        backdrop.widthPx = 1920;
        backdrop.heightPx = 1080;
        sprites.push_back(qm::makeSpriteAsync(backdrop, drawing(large)));
        qm::Sprite tile;
        tile.widthPx = tile.heightPx = 160;
        sprites.push_back(qm::makeSpriteAsync(tile, drawing(small)));
    }
    qm::waitForAllSprites();
    for (const auto& s : sprites) EXPECT_NE(s->image, nullptr);
    EXPECT_LE(large->most.load(), 2);
    EXPECT_GE(large->most.load(), 1);
}

// A kind of drawable the renderer has never heard of: it notes where it was drawn, and with what alpha.
class Probe : public qm::Behaviour<Probe, qm::Drawable> {
  public:
    Probe(std::vector<std::string>* log, std::string name, WorldSortKey key = {}, bool inWorld = true)
        : log_(log), name_(std::move(name)), key_(key), inWorld_(inWorld) {}
    void onEnable() override {
        if (inWorld_) enlistInWorld();
    }
    void onDisable() override {
        if (inWorld_) leaveWorld();
    }
    bool visibleInWorld(const qm::Camera&) const override { return true; }
    WorldSortKey worldSortKey() const override { return key_; }
    void drawInWorld(qm::Renderer&, const qm::Camera&) const override { log_->push_back("world " + name_); }
    void drawInCanvas(qm::Renderer&, float groupAlpha) const override {
        char alpha[16];
        std::snprintf(alpha, sizeof alpha, "%.2f", groupAlpha);
        log_->push_back("canvas " + name_ + " " + alpha);
    }

  private:
    std::vector<std::string>* log_;
    std::string name_;
    WorldSortKey key_;
    bool inWorld_;
};

class DrawOrderTest : public qmtest::EngineTest {
  protected:
    DrawOrderTest() : target(64, 36), renderer(target.renderer()) {}
    void draw() {
        log.clear();
        engine->addSystem(&renderer);
        driver->frame();
        engine->removeSystem(&renderer);
    }
    qm::GameObject& canvas(qm::Engine& e, const char* name, int sortingOrder) {
        qm::GameObject& o = e.createObject(name);
        o.addComponent<qm::RectTransform>().stretchToParent();
        o.addComponent<qm::UiCanvas>().sortingOrder = sortingOrder;
        return o;
    }
    std::vector<std::string> log;
    qm::OffscreenTarget target;
    qm::Renderer renderer;
};

TEST_F(DrawOrderTest, LayersUnderTheWorldThenTheSortedWorldThenLayersOverIt) {
    using Key = qm::Drawable::WorldSortKey;
    loadScene("Order", [this](qm::Engine& e, qm::Scene&) {
        e.createObject("Camera").addComponent<qm::Camera>();
        // Enlisted in this order: layer beats order, order beats kind, kind beats enlisting.
        e.createObject("A").addComponent<Probe>(&log, "upper-layer", Key{1, 0, 0});
        e.createObject("B").addComponent<Probe>(&log, "order-2", Key{0, 2, 0});
        e.createObject("C").addComponent<Probe>(&log, "later-kind", Key{0, 1, 1});
        e.createObject("D").addComponent<Probe>(&log, "first", Key{0, 1, 0});
        e.createObject("E").addComponent<Probe>(&log, "second", Key{0, 1, 0});
        // The front canvas is enabled first but sorts after the one at 0.
        canvas(e, "Front", 2).addComponent<Probe>(&log, "front", Key{}, false);
        qm::GameObject& top = canvas(e, "Top", 0);
        top.addComponent<Probe>(&log, "top", Key{}, false);
        qm::GameObject& half = e.createObject("Half", &top);
        half.addComponent<qm::CanvasGroup>().alpha = 0.5f;
        half.addComponent<Probe>(&log, "half", Key{}, false);
        qm::GameObject& quarter = e.createObject("Quarter", &half);
        quarter.addComponent<qm::CanvasGroup>().alpha = 0.5f;
        quarter.addComponent<Probe>(&log, "quarter", Key{}, false);
        qm::GameObject& hidden = e.createObject("Hidden", &top);
        hidden.addComponent<Probe>(&log, "hidden", Key{}, false);
        hidden.setActive(false);
        e.createObject("Off", &top).addComponent<Probe>(&log, "off", Key{}, false).setEnabled(false);
        qm::GameObject& gone = e.createObject("Gone", &top);
        gone.addComponent<qm::CanvasGroup>().alpha = 0;
        gone.addComponent<Probe>(&log, "transparent", Key{}, false);
        // Enlisted in the world too, but drawn by the canvas it is under (an effect under the interface).
        canvas(e, "Back", -1).addComponent<Probe>(&log, "back", Key{-5, 0, 0});
    });
    draw();
    const std::vector<std::string> expected = {
        "canvas back 1.00",    "world first",       "world second",    "world later-kind",
        "world order-2",       "world upper-layer", "canvas top 1.00", "canvas half 0.50",
        "canvas quarter 0.25", "canvas front 1.00",
    };
    EXPECT_EQ(log, expected);

    // Leaving the world and coming back enlists again at the end of the ties.
    qm::GameObject* first = engine->findByName("D");
    ASSERT_NE(first, nullptr);
    first->setActive(false);
    draw();
    EXPECT_EQ(std::count(log.begin(), log.end(), "world first"), 0);
    first->setActive(true);
    draw();
    const auto at = [this](const char* what) {
        return std::find(log.begin(), log.end(), what) - log.begin();
    };
    EXPECT_LT(at("world second"), at("world first"));
    EXPECT_LT(at("world first"), at("world later-kind"));
}

TEST_F(RenderTest, WorldThingsOnALayerOverTheInterfaceDrawAboveTheCanvas) {
    // A green sprite under the half-black dimmer of the bottom-left corner.
    qm::GameObject& screen = engine->createObject("Screen");
    screen.transform().localPosition = {-7.5f, -3.5f};  // canvas (150, 162)
    auto& r = screen.addComponent<qm::SpriteRenderer>();
    r.sprite = spriteOf(solid(50, 50, {0, 255, 0, 255}), 50);
    r.sortingLayer = qm::SortingLayers::kOverInterface - 1;
    expectColour(at(frame(), {150, 162}), 0, 128, 0);  // dimmed: under the interface
    r.sortingLayer = qm::SortingLayers::kOverInterface;
    expectColour(at(frame(), {150, 162}), 0, 255, 0);
    // The ordinary world still draws under the interface in the same frame.
    expectColour(at(frame(), {100, 100}), 26, 51, 77);
}

}  // namespace

TEST(Fonts, AMissingFacePackageFallsBackToDejaVuWithOneLogLine) {
    qm::debuglog::startCapture();
    qm::Font missing;
    missing.name = "Not Installed";
    missing.path = "/nonexistent/NotInstalled.ttf";
    const qm::FontRef picked = qm::firstInstalledFont({missing}, *qm::dejaVuFont(), "display");
    const auto lines = qm::debuglog::stopCapture();
    EXPECT_EQ(picked->path, qm::dejaVuFont()->path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Not Installed"), std::string::npos);
    // An installed face is taken as it is, without a word.
    qm::debuglog::startCapture();
    EXPECT_EQ(qm::firstInstalledFont({missing, *qm::dejaVuFont()}, missing, "body")->path,
              qm::dejaVuFont()->path);
    EXPECT_TRUE(qm::debuglog::stopCapture().empty());
    // Both faces the game uses can be opened: their packages are part of the set-up.
    for (const qm::FontRef& f : {qm::defaultFont(), qm::boldFont()})
        EXPECT_TRUE(std::filesystem::exists(f->path));
}

TEST_F(RenderTest, ADrawScaleSquashesThePictureAloneNotItsBounds) {
    qm::SpriteRenderer* red = engine->findByName("Red")->getComponent<qm::SpriteRenderer>();
    const qm::Rect before = red->bounds();
    const qm::Image plain = frame();
    red->drawScale = {1.0f, 0.5f};
    const qm::Image squashed = frame();
    const qm::Rect after = red->bounds();
    EXPECT_FLOAT_EQ(after.h, before.h) << "hit tests and the board keep the transform's size";
    // The top quarter of the red square now shows the background; its middle is still red.
    const float unit = 108, cx = 960 - 2 * unit, cy = 540;
    expectColour(at(plain, {cx - 0.4f * unit, cy + 0.2f * unit}), 255, 0, 0);
    expectColour(at(squashed, {cx - 0.4f * unit, cy + 0.2f * unit}), 255, 0, 0);
    expectColour(at(plain, {cx - 0.4f * unit, cy + 0.4f * unit}), 255, 0, 0);
    expectColour(at(squashed, {cx - 0.4f * unit, cy + 0.4f * unit}), 51, 102, 153);
}
namespace {

// --- frames that show nothing new

TEST_F(RenderTest, AFrameThatShowsNothingNewIsSkippedAndEachKindOfChangeIsDrawnOnce) {
    renderer.skipUnchangedFrames = true;
    qm::GameObject& fxObj = engine->createObject("Sparks");
    auto& sparks = fxObj.addComponent<qm::ParticleBurst>();
    sparks.destroyWhenDone = false;
    sparks.burstCount = 0;
    // A small screen in the bottom-left corner, showing a clip once it is started.
    qm::GameObject& screenObj = engine->createObject("Screen");
    screenObj.transform().localPosition = {-6.5f, -3.5f};
    auto& video = screenObj.addComponent<qm::VideoPlayer>();
    video.allowLocalFiles = true;
    video.setUrl(qmtest::h264Clip());
    screenObj.addComponent<qm::VideoSurface>().sizeUnits = {2, 1.5f};
    const qm::video::VideoPlayback& clip = video.playback();
    // Engine frames without drawing (and with real time for the decoder) until the clip shows a new frame.
    auto untilNextVideoFrame = [&] {
        const auto serial = clip.frameSerial();
        for (int i = 0; i < 2000 && clip.frameSerial() == serial; ++i) {
            driver->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_NE(clip.frameSerial(), serial) << clip.failureReason();
    };
    frame();
    EXPECT_TRUE(renderer.lastFrame().drawn);  // the first frame
    frame();
    frame();
    EXPECT_FALSE(renderer.lastFrame().drawn);
    const qm::Image still = target.read();

    auto* red = engine->findByName("Red");
    auto* panel = canvas->find("Panel");
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a sprite moved", [&] { red->transform().localPosition.x += 0.01f; }},
        {"a sprite turned", [&] { red->transform().localRotationDeg = 10; }},
        {"a sprite scaled",
         [&] {
             red->transform().localScale = {1.5f, 1.5f};
         }},
        {"a sprite's picture",
         [&] {
             red->getComponent<qm::SpriteRenderer>()->sprite = spriteOf(solid(50, 50, {0, 255, 0, 255}), 50);
         }},
        {"a sprite's colour", [&] { red->getComponent<qm::SpriteRenderer>()->color.g = 0.5f; }},
        {"a sprite hidden", [&] { red->setActive(false); }},
        {"a widget moved", [&] { panel->getComponent<qm::RectTransform>()->anchoredPosition.x -= 1; }},
        {"a widget's colour",
         [&] {
             panel->getComponent<qm::UiImage>()->color = {1, 1, 0, 1};
         }},
        {"a plain rectangle's alpha",
         [&] { canvas->find("Dimmer")->getComponent<qm::UiImage>()->color.a = 0.4f; }},
        {"a text", [&] { label->text = "HULLO"; }},
        {"a text's alpha", [&] { label->color.a = 0.7f; }},
        {"particles", [&] { sparks.emit(3); }},
        {"the camera's background",
         [&] { engine->findByName("Camera")->getComponent<qm::Camera>()->background.r = 0.3f; }},
        {"a window event", [&] { renderer.redrawNextFrame(); }},
        {"a video's first frame",
         [&] {
             video.Play();
             untilNextVideoFrame();
         }},
        {"a new video frame", [&] { untilNextVideoFrame(); }},
        {"a video stopped (its screen goes blank)", [&] { video.Stop(); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        frame();
        EXPECT_TRUE(renderer.lastFrame().drawn);
        // Particles go on moving while they live, and a playing clip shows its next frame in its time;
        // everything else is drawn once and then left alone.
        if (sparks.particles().empty()) {
            const auto serial = clip.frameSerial();
            frame();
            EXPECT_EQ(renderer.lastFrame().drawn, clip.frameSerial() != serial);
        }
    }
    video.Stop();
    while (!sparks.particles().empty()) frame();

    // A clip played to its end: a frame is drawn exactly when the clip showed a new picture in it (the clip
    // runs at 30 pictures a second, the frames at 60), and once it has ended on its last picture nothing is.
    video.Play();
    untilNextVideoFrame();
    frame();
    EXPECT_TRUE(renderer.lastFrame().drawn);
    int drawnWithVideo = 0, skippedWhilePlaying = 0;
    for (int i = 0; i < 2000 && clip.state() != qm::video::VideoPlayback::State::Finished; ++i) {
        const auto serial = clip.frameSerial();
        frame();
        const bool newPicture = clip.frameSerial() != serial;
        EXPECT_EQ(renderer.lastFrame().drawn, newPicture) << "frame " << i;
        (newPicture ? drawnWithVideo : skippedWhilePlaying) += 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(clip.state(), qm::video::VideoPlayback::State::Finished) << clip.failureReason();
    EXPECT_GT(drawnWithVideo, qmtest::kH264Frames / 2);
    EXPECT_GT(skippedWhilePlaying, 0);
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_FALSE(renderer.lastFrame().drawn) << "an ended clip keeps its last picture";
    }
    video.Stop();
    // Whatever was skipped, the picture is the last one drawn.
    while (!sparks.particles().empty()) frame();
    frame();
    const long skippedBefore = renderer.framesSkipped();
    const qm::Image settled = target.read();
    frame();
    EXPECT_EQ(renderer.framesSkipped(), skippedBefore + 1);
    EXPECT_EQ(target.read().pixels(), settled.pixels());
    EXPECT_NE(settled.pixels(), still.pixels());
}

}  // namespace

// The scene kit: places put widgets where their names say, buttons take taps through their caption and icon,
// a window keeps taps from what lies behind it with its title first, and the time bar shows its value only.
#include "content/kit/widgets.h"

#include <gtest/gtest.h>

#include <vector>

#include "content/kit/idle_motion.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

using qm::GameObject;
using qm::Vec2;

namespace {

class KitTest : public qmtest::EngineTest {
  protected:
    KitTest() {
        loadScene("Kit", [this](qm::Engine& e, qm::Scene&) { root = &kit::canvas(e, "Canvas"); });
    }
    // The lower-left and upper-right corners of a widget, in canvas units.
    static std::pair<Vec2, Vec2> corners(const GameObject& o) {
        Vec2 c[4];
        o.getComponent<qm::RectTransform>()->worldCorners(c);
        return {c[0], c[2]};
    }
    static Vec2 centre(const GameObject& o) {
        const auto [lo, hi] = corners(o);
        return (lo + hi) * 0.5f;
    }
    GameObject* root = nullptr;
};

void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

TEST_F(KitTest, PlacesPutWidgetsWhereTheirNamesSay) {
    // A 1000 x 500 parent with its lower-left corner at (100, 100).
    GameObject& parent = kit::widget(*engine, *root, "Parent", kit::at({0, 0}, {1000, 500}, {100, 100}));
    struct Case {
        const char* what;
        kit::Place place;
        Vec2 lowLeft, upRight;
    };
    const Case cases[] = {
        {"at a corner, the pivot there", kit::at({1, 1}, {200, 100}, {-10, -10}), {890, 490}, {1090, 590}},
        {"at the middle", kit::at({0.5f, 0.5f}, {200, 100}), {500, 300}, {700, 400}},
        {"centred on a corner", kit::centred({1, 1}, {200, 100}, {0, 20}), {1000, 570}, {1200, 670}},
        {"filling the parent", kit::fill(), {100, 100}, {1100, 600}},
        {"filling it inset", kit::fill({20, 14}, {-20, -6}), {120, 114}, {1080, 594}},
        {"a band along the top edge",
         {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0, 1}, .size = {0, 22}},
         {100, 578},
         {1100, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [lo, hi] = corners(kit::widget(*engine, parent, "Child", c.place));
        expectNear(lo, c.lowLeft);
        expectNear(hi, c.upRight);
    }
}

TEST_F(KitTest, ButtonsAreTappedThroughTheirCaptionAndIcon) {
    qm::Button& wide = kit::captionButton(
        *engine, *root, {.name = "Play", .place = kit::at({0.25f, 0.5f}, {500, 150}), .caption = "Play"});
    qm::Button& round = kit::iconButton(
        *engine, *root, {.name = "Retry", .place = kit::at({0.75f, 0.5f}, {200, 200}), .icon = "IconRetry"});
    int wideClicks = 0, roundClicks = 0;
    wide.onClick.addListener([&] { ++wideClicks; });
    round.onClick.addListener([&] { ++roundClicks; });

    GameObject* caption = wide.gameObject().find("Text");
    ASSERT_NE(caption, nullptr);
    const auto* text = caption->getComponent<qm::UiText>();
    EXPECT_EQ(text->text, "Play");
    EXPECT_EQ(text->fontSize, 62) << "about 0.42 of the button's height";
    GameObject* icon = round.gameObject().find("Icon");
    ASSERT_NE(icon, nullptr);
    const auto [lo, hi] = corners(*icon);
    EXPECT_NEAR(hi.x - lo.x, 120.0f, 1e-3f) << "0.6 of the face";

    driver->tapAt(centre(*caption));
    driver->tapAt(centre(*icon));
    driver->frame();
    EXPECT_EQ(wideClicks, 1);
    EXPECT_EQ(roundClicks, 1);
}

TEST_F(KitTest, AWindowShowsItsTitleFirstAndKeepsTapsFromWhatLiesBehind) {
    qm::Button& behind = kit::captionButton(*engine, *root, {.place = kit::at({0.5f, 0.5f}, {300, 120})});
    int clicks = 0;
    behind.onClick.addListener([&] { ++clicks; });
    GameObject& window = kit::panel(
        *engine, *root,
        {.name = "Window",
         .place = kit::centred({0.5f, 0.5f}, {900, 600}),
         .title = kit::TextDef{.name = "Title", .place = kit::centred({0.5f, 1}, {800, 120}, {0, -90})}});
    kit::text(*engine, window, {.name = "Body", .label = {.text = "Body"}});
    ASSERT_EQ(window.childCount(), 2u);
    EXPECT_EQ(window.child(0)->name, "Title");

    driver->tapAt({960, 540});
    driver->frame();
    EXPECT_EQ(clicks, 0);
    window.setActive(false);
    driver->tapAt({960, 540});
    driver->frame();
    EXPECT_EQ(clicks, 1);

    // A decorative panel lets them through.
    kit::panel(*engine, *root,
               {.place = kit::centred({0.5f, 0.5f}, {900, 600}), .taps = kit::Taps::PassThrough});
    driver->tapAt({960, 540});
    driver->frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(KitTest, TheTimeBarShowsItsValueAndIgnoresThePointer) {
    qm::Slider& bar = kit::timeBar(*engine, *root, {.place = kit::at({0.5f, 0.5f}, {400, 80})});
    GameObject& o = bar.gameObject();
    ASSERT_EQ(o.childCount(), 2u);
    EXPECT_EQ(o.child(0)->name, "Background");
    EXPECT_EQ(o.child(1)->name, "Fill Area");
    ASSERT_NE(o.child(1)->find("Fill"), nullptr);

    bar.setValue(0.25f);
    driver->frame();
    const auto [areaLo, areaHi] = corners(*o.child(1));
    EXPECT_NEAR(areaHi.x - areaLo.x, 400.0f - 2 * 14.0f, 1e-3f);
    const auto [fillLo, fillHi] = corners(*o.child(1)->find("Fill"));
    EXPECT_NEAR(fillHi.x - fillLo.x, (areaHi.x - areaLo.x) * 0.25f, 1e-3f);

    driver->tapAt({960 + 150, 540});
    driver->frame();
    EXPECT_FLOAT_EQ(bar.value(), 0.25f);
}

TEST_F(KitTest, APictureMadeWhenNearTheScreenWaitsUntilItsPageComesNear) {
    // A strip of pages a screen wide each, as the level map lays its worlds out.
    GameObject& strip = kit::widget(*engine, *root, "Strip", kit::at({0, 0}, {4 * 1920, 1080}));
    std::vector<qm::UiImage*> pages;
    for (int i = 0; i < 4; ++i) {
        GameObject& page =
            kit::widget(*engine, strip, "Page", kit::at({0, 0}, {1920, 1080}, {i * 1920.0f, 0}));
        pages.push_back(&kit::image(page, "Background1", {.whenNearScreen = true}));
    }
    driver->frame();
    // The page on the screen and the next one get their pictures; those beyond wait.
    EXPECT_NE(pages[0]->sprite, nullptr);
    EXPECT_NE(pages[1]->sprite, nullptr);
    EXPECT_EQ(pages[2]->sprite, nullptr);
    EXPECT_EQ(pages[3]->sprite, nullptr);
    // Swiped on by one page: the one after the new page comes near.
    strip.transform().localPosition.x -= 1920;
    driver->frame();
    EXPECT_NE(pages[2]->sprite, nullptr);
    EXPECT_EQ(pages[3]->sprite, nullptr);
}

TEST_F(KitTest, IdleMotionMovesEverythingInTheSameFramesAboutTwentyTimesASecond) {
    // Two bobbing widgets out of phase and a pulsing one: an idle window draws only the frames in which
    // something moved, so they must all move in the same frames.
    std::vector<qm::RectTransform*> bobs;
    for (const float phase : {0.0f, 0.37f}) {
        GameObject& o = kit::widget(*engine, *root, "Bob", kit::at({0.5f, 0.5f}, {100, 100}));
        auto& bob = o.addComponent<kit::IdleBob>();
        bob.phaseSec = phase;
        bobs.push_back(o.getComponent<qm::RectTransform>());
    }
    int framesWithMotion = 0;
    std::vector<qm::Vec2> last = {bobs[0]->anchoredPosition, bobs[1]->anchoredPosition};
    driver->frame();
    for (int i = 0; i < 100; ++i) {  // two seconds of 0.02-second frames
        last = {bobs[0]->anchoredPosition, bobs[1]->anchoredPosition};
        driver->frame(0.02f);
        const bool first = bobs[0]->anchoredPosition.y != last[0].y;
        const bool second = bobs[1]->anchoredPosition.y != last[1].y;
        EXPECT_EQ(first, second) << "frame " << i;
        framesWithMotion += first ? 1 : 0;
    }
    EXPECT_GE(framesWithMotion, 36);
    EXPECT_LE(framesWithMotion, 42);
}

}  // namespace

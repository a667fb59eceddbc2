// The world carousel: the opening slide to the world of the progress point, the next and previous
// buttons, slides that never overlap, and swipes between worlds.
#include "menus/ctrl_selector_mundo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/level/level_controller.h"
#include "core/level/level_terms.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

using qm::GameObject;
using qm::Vec2;

namespace {

constexpr float kStep = 3800.0f * 0.02f;  // strip units per frame
const Vec2 kOnLevelButton{960, 540};
const Vec2 kOnPageBackground{960, 250};
const Vec2 kOnNext{1820, 540};
const Vec2 kOnPrev{100, 540};

class WorldSelectorTest : public qmtest::EngineTest {
  protected:
    WorldSelectorTest() {
        loadScene("Boot", [](qm::Engine& e, qm::Scene&) {
            e.createObject("LevelController").addComponent<LevelController>();
        });
        catalogue = LevelController::levelController.get();
        for (int w = 1; w <= 5; ++w) {
            for (int n = 1; n <= kLevelsPerWorld; ++n) {
                Level l;
                l.numWorld = w;
                l.numLevel = n;
                catalogue->levels.push_back(l);
            }
        }
    }
    ~WorldSelectorTest() override { LevelController::levelController.reset(); }

    // Opens the map with the first `completedWorlds` worlds won and `worlds` pages on the strip. The strip
    // sits in a full-screen viewport, centred, at world 1's place; page k is drawn so that the strip at world
    // k's place brings it to the middle of the screen. Each page has a level button in its middle.
    void openMap(int completedWorlds, int worlds = 5) {
        for (Level& l : catalogue->levels) l.setStatus(l.numWorld <= completedWorlds ? 2 : -1);
        loadScene("LevelSelection", [this, worlds](qm::Engine& e, qm::Scene&) {
            GameObject& canvas = e.createObject("Canvas");
            canvas.addComponent<qm::RectTransform>();
            canvas.addComponent<qm::UiCanvas>();
            GameObject& viewport = widget(e, "Viewport", canvas, {1920, 1080}, {});
            viewport.getComponent<qm::RectTransform>()->stretchToParent();
            strip = &widget(e, "Strip", viewport, {1920, 1080}, {31, 0});
            strip->addComponent<qm::UiImage>().color = qm::Color::clear();  // takes the pointer where empty
            GameObject& indicators = e.createObject("Indicators", &canvas);
            indicators.addComponent<qm::RectTransform>();

            auto& selector = e.createObject("Selector").addComponent<CtrlSelectorMundo>();
            for (int k = 1; k <= worlds; ++k) {
                GameObject& page = widget(e, "World" + std::to_string(k), *strip, {1900, 1080},
                                          {-selector.positionOfWorld(k), 0});
                page.addComponent<qm::UiImage>();
                GameObject& level = widget(e, "LevelButton1", page, {200, 200}, {});
                level.addComponent<qm::UiImage>();
                level.addComponent<qm::Button>().onClick.addListener([this] { ++levelClicks; });
                widget(e, "Dot" + std::to_string(k), indicators, {20, 20}, {30.0f * k, -500})
                    .addComponent<qm::UiImage>();
            }
            GameObject& next = widget(e, "Next", canvas, {100, 100}, {860, 0});
            next.addComponent<qm::UiImage>();
            next.addComponent<qm::Button>().onClick.addPersistentListener(selector,
                                                                          &CtrlSelectorMundo::nextWorld);
            GameObject& prev = widget(e, "Prev", canvas, {100, 100}, {-860, 0});
            prev.addComponent<qm::UiImage>();
            prev.addComponent<qm::Button>().onClick.addPersistentListener(selector,
                                                                          &CtrlSelectorMundo::prevWorld);

            selector.gridIndicadores = qm::Handle<GameObject>(indicators);
            selector.gridWorlds = qm::Handle<GameObject>(strip);
            selector.buttonNext = qm::Handle<GameObject>(next);
            selector.buttonPrev = qm::Handle<GameObject>(prev);
            this->selector = &selector;
            this->next = &next;
            this->prev = &prev;
            this->indicators = &indicators;
        });
        levelClicks = 0;
    }
    GameObject& widget(qm::Engine& e, const std::string& name, GameObject& parent, Vec2 size, Vec2 position) {
        GameObject& o = e.createObject(name, &parent);
        o.addComponent<qm::RectTransform>().place({0.5f, 0.5f}, size, position);
        return o;
    }
    float stripX() const { return strip->transform().localPosition.x; }
    float at(int world) const { return selector->positionOfWorld(world); }
    // Frames until no slide runs (the opening slide starts at the first frame).
    void settle() {
        driver->frame();
        for (int i = 0; i < 400 && selector->isSliding(); ++i) driver->frame();
        ASSERT_FALSE(selector->isSliding());
    }
    // The world in view, its indicator the only green one, the strip exactly at its place, the buttons
    // shown only where a move is possible.
    void expectAtRest(int world, int worlds = 5) {
        SCOPED_TRACE("at world " + std::to_string(world));
        EXPECT_FALSE(selector->isSliding());
        EXPECT_EQ(selector->posicionActual, world);
        EXPECT_EQ(stripX(), at(world));
        EXPECT_EQ(strip->transform().localPosition.y, 0.0f);
        for (int k = 0; k < worlds; ++k) {
            const qm::Color c = indicators->child(static_cast<size_t>(k))->getComponent<qm::UiImage>()->color;
            EXPECT_EQ(c, k == world - 1 ? selector->selected : qm::Color::white()) << "indicator " << k;
        }
        EXPECT_EQ(prev->activeSelf(), world != 1);
        EXPECT_EQ(next->activeSelf(), world != worlds);
    }
    bool everyIndicatorWhite() const {
        for (size_t k = 0; k < indicators->childCount(); ++k)
            if (indicators->child(k)->getComponent<qm::UiImage>()->color != qm::Color::white()) return false;
        return true;
    }

    LevelController* catalogue = nullptr;
    CtrlSelectorMundo* selector = nullptr;
    GameObject* strip = nullptr;
    GameObject* next = nullptr;
    GameObject* prev = nullptr;
    GameObject* indicators = nullptr;
    int levelClicks = 0;
};

TEST_F(WorldSelectorTest, MapOpensOnTheWorldOfTheProgressPoint) {
    const struct {
        int completedWorlds, worlds, expected;
    } cases[] = {
        {0, 5, 1},  // new player: world 1, no previous button
        {2, 5, 3},
        {5, 5, 5},  // every level won: the last world, no next button
        {2, 3, 3},  // the progress point in the strip's last world
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.completedWorlds);
        openMap(c.completedWorlds, c.worlds);
        settle();
        EXPECT_EQ(selector->mundoActual, c.expected);
        EXPECT_EQ(selector->numberOfWorlds, c.worlds);
        expectAtRest(c.expected, c.worlds);
    }
}

TEST_F(WorldSelectorTest, OpeningSlideIsOneContinuousLeftwardMoveAtAFixedStepPerFrame) {
    openMap(2);
    std::vector<float> xs;
    driver->frame();
    xs.push_back(stripX());
    EXPECT_TRUE(next->activeSelf()) << "shown during the opening slide";
    while (selector->isSliding()) {
        EXPECT_TRUE(everyIndicatorWhite());
        // Frame time does not change the step: a long frame moves the strip as far as a short one.
        driver->frame(xs.size() % 2 ? 0.1f : 1.0f / 60.0f);
        xs.push_back(stripX());
        ASSERT_LT(xs.size(), 100u);
    }
    EXPECT_EQ(xs.front(), at(1));
    EXPECT_EQ(xs.back(), at(3));
    for (size_t i = 1; i + 1 < xs.size(); ++i) EXPECT_NEAR(xs[i - 1] - xs[i], kStep, 1e-3f) << "frame " << i;
    EXPECT_GT(xs[xs.size() - 2] - xs.back(), 0.0f);
    EXPECT_LE(xs[xs.size() - 2] - xs.back(), kStep);
    EXPECT_EQ(xs.size(), 52u) << "(31 + 3795) / 76 frames of sliding, then the target";
    expectAtRest(3);
}

TEST_F(WorldSelectorTest, ButtonsStepOneWorldAndAnythingPressedDuringASlideIsIgnored) {
    openMap(2);
    driver->frames(5);
    driver->tapAt(kOnNext);  // during the opening slide: the button shows, but the press does nothing
    settle();
    expectAtRest(3);

    driver->tapAt(kOnNext);
    EXPECT_TRUE(selector->isSliding());
    EXPECT_FALSE(next->activeSelf());
    EXPECT_FALSE(prev->activeSelf());
    EXPECT_TRUE(everyIndicatorWhite());
    selector->nextWorld();
    selector->prevWorld();
    settle();
    expectAtRest(4);

    // A swipe on the strip during a slide is ignored too: the slide goes on at its own pace.
    driver->tapAt(kOnNext);
    float last = stripX();
    driver->pointerDown(kOnPageBackground);
    for (int i = 1; i <= 10; ++i) {
        driver->frame();
        driver->pointerDrag(kOnPageBackground + Vec2{60.0f * i, 0});
        EXPECT_LT(stripX(), last);
        last = stripX();
    }
    driver->pointerUp(kOnPageBackground + Vec2{600, 0});
    settle();
    expectAtRest(5);
    selector->nextWorld();  // nothing past the last world
    EXPECT_FALSE(selector->isSliding());

    driver->tapAt(kOnPrev);
    settle();
    expectAtRest(4);
    EXPECT_EQ(levelClicks, 0);
}

TEST_F(WorldSelectorTest, SwipeMovesOneWorldPastAFifthOfItsWidthOrOnAFlickAndSnapsBackOtherwise) {
    const struct {
        const char* what;
        int start;
        Vec2 from;
        float dx;
        int steps;       // one drag event per frame
        float followed;  // how far the strip had moved just before the release
        int expected;
    } cases[] = {
        {"slow swipe left from a level button", 2, kOnLevelButton, -600, 40, -600, 3},
        {"slow swipe right from the page", 2, kOnPageBackground, 600, 40, 600, 1},
        {"short swipe", 2, kOnLevelButton, -200, 40, -200, 2},
        {"just short of a fifth", 2, kOnLevelButton, 360, 60, 360, 2},
        {"past a world: held at the next one", 2, kOnLevelButton, -2500, 100, -1907, 3},
        {"flick left", 2, kOnLevelButton, -150, 3, -150, 3},
        {"flick right", 2, kOnLevelButton, 150, 3, 150, 1},
        {"at the last world", 5, kOnLevelButton, -600, 40, -200, 5},
        {"at the first world", 1, kOnLevelButton, 600, 40, 200, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openMap(c.start - 1);
        settle();
        ASSERT_EQ(selector->posicionActual, c.start);
        driver->pointerDown(c.from);
        driver->frame();
        for (int i = 1; i <= c.steps; ++i) {
            driver->pointerDrag(c.from + Vec2{c.dx * static_cast<float>(i) / static_cast<float>(c.steps), 0});
            driver->frame();
        }
        EXPECT_TRUE(selector->isDragging());
        EXPECT_NEAR(stripX(), at(c.start) + c.followed, 1e-2f);
        driver->pointerUp(c.from + Vec2{c.dx, 0});
        settle();
        expectAtRest(c.expected);
        EXPECT_EQ(levelClicks, 0) << "the level button the swipe began on lets go without a click";
    }
    // A plain tap on a level button still reaches it, and an up-and-down drag is no swipe.
    driver->tapAt(kOnLevelButton);
    EXPECT_EQ(levelClicks, 1);
    driver->drag(kOnPageBackground, kOnPageBackground + Vec2{10, 300}, 20);
    EXPECT_FALSE(selector->isSliding());
    expectAtRest(1);
}

}  // namespace

// The window's frame loop, driven with made-up times: steps by real time, frames drawn between them with
// moving things (world objects and widgets) part of the way, a new scene held back until it has stepped,
// and the pacing's deadlines and wake-up lead.
#include "platform/window/frame_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/render/camera.h"
#include "platform/render/drawable.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace {

constexpr int64_t kMs = 1'000'000;

// Notes the x of its object each time it is drawn, in the world or under a canvas.
class XProbe : public qm::Behaviour<XProbe, qm::Drawable> {
  public:
    explicit XProbe(std::vector<float>* seen = nullptr) : seen_(seen) {}
    void onEnable() override {
        if (!qm::CanvasLayer::of(gameObject())) enlistInWorld();
    }
    void onDisable() override { leaveWorld(); }
    bool visibleInWorld(const qm::Camera&) const override { return true; }
    void drawInWorld(qm::Renderer&, const qm::Camera&) const override { note(); }
    void drawInCanvas(qm::Renderer&, float) const override { note(); }

  private:
    void note() const {
        if (seen_) seen_->push_back(transform().position().x);
    }
    std::vector<float>* seen_;
};

// Moves its object 10 units right every step, in play (fixedUpdate) or as a widget's anchored place.
class Walker : public qm::Behaviour<Walker> {
  public:
    void fixedUpdate() override {
        if (auto* rt = getComponent<qm::RectTransform>())
            rt->anchoredPosition.x += 10.0f;
        else
            transform().localPosition.x += 10.0f;
    }
};

class FrameLoopTest : public qmtest::EngineTest {
  protected:
    FrameLoopTest() : target(64, 36), renderer(target.renderer()) {
        engine->registerScene("Walk", [this](qm::Engine& e, qm::Scene&) {
            e.createObject("Camera").addComponent<qm::Camera>();
            qm::GameObject& tile = e.createObject("Tile");
            tile.addComponent<XProbe>(&world);
            tile.addComponent<Walker>();
            qm::GameObject& canvas = e.createObject("Canvas");
            canvas.addComponent<qm::RectTransform>().stretchToParent();
            canvas.addComponent<qm::UiCanvas>();
            qm::GameObject& widget = e.createObject("Widget", &canvas);
            widget.addComponent<qm::RectTransform>().place({0, 0}, {10, 10}, {100, 0});
            widget.addComponent<XProbe>(&ui);
            widget.addComponent<Walker>();
            widgetRect = widget.getComponent<qm::RectTransform>();
        });
        engine->loadSceneNow("Walk");
    }
    std::vector<float> world, ui;
    qm::RectTransform* widgetRect = nullptr;
    qm::OffscreenTarget target;
    qm::Renderer renderer;
};

TEST_F(FrameLoopTest, FramesBetweenStepsShowMovingThingsPartOfTheWay) {
    qm::FrameLoop loop(*engine, renderer, nullptr, 0.02);
    ASSERT_TRUE(loop.prepareFrame(0));
    EXPECT_TRUE(world.empty()) << "the new scene is not drawn before it has stepped";
    EXPECT_EQ(engine->time().frameCount, 0);

    // A new walker starts in its first step and walks from the second: 0, then 10.
    ASSERT_TRUE(loop.prepareFrame(20 * kMs));  // one step: the tile at 0, seen for the first time
    ASSERT_TRUE(loop.prepareFrame(40 * kMs));  // the second: from 0 to 10, drawn as the step before left it
    EXPECT_EQ(engine->time().frameCount, 2);
    ASSERT_TRUE(loop.prepareFrame(45 * kMs));  // no step; a quarter of the way to the next one
    EXPECT_EQ(engine->time().frameCount, 2);
    ASSERT_EQ(world.size(), 3u);
    EXPECT_FLOAT_EQ(world[1], 0.0f);
    EXPECT_FLOAT_EQ(world[2], 2.5f) << "a quarter of the way from the step before (0) to the last (10)";
    ASSERT_EQ(ui.size(), 3u);
    EXPECT_FLOAT_EQ(ui[2] - ui[1], 2.5f) << "widgets too";
    // Play never sees the blended places, and the widget's layout took none of them in.
    EXPECT_EQ(engine->findByName("Tile")->transform().localPosition.x, 10.0f);
    EXPECT_EQ(widgetRect->anchoredPosition.x, 110.0f);
    ASSERT_TRUE(loop.prepareFrame(60 * kMs));
    EXPECT_FLOAT_EQ(world[3], 10.0f) << "at the step's time, the step before";
    EXPECT_FLOAT_EQ(ui[3] - ui[1], 10.0f);

    // A scene loaded in a step: held back (the display keeps the last picture) until it has stepped, and
    // nothing blends from the old scene.
    engine->loadScene("Walk");
    world.clear();
    ASSERT_TRUE(loop.prepareFrame(80 * kMs));
    EXPECT_TRUE(world.empty());
    ASSERT_TRUE(loop.prepareFrame(90 * kMs));
    EXPECT_TRUE(world.empty()) << "no step yet in the new scene";
    ASSERT_TRUE(loop.prepareFrame(100 * kMs));
    ASSERT_EQ(world.size(), 1u);
    EXPECT_FLOAT_EQ(world[0], 0.0f) << "the new tile, not blended from the old one at 20";
}

TEST_F(FrameLoopTest, AStallCountsAsAFewStepsAtMost) {
    qm::FrameLoop loop(*engine, renderer, nullptr, 0.02);
    ASSERT_TRUE(loop.prepareFrame(0));
    ASSERT_TRUE(loop.prepareFrame(5'000 * kMs));
    EXPECT_EQ(engine->time().frameCount, qm::FrameLoop::kMostStepsAtOnce);
}

TEST_F(FrameLoopTest, StopsWhenTheGameQuitsOrTheHostSaysSo) {
    qm::FrameLoop loop(*engine, renderer, nullptr, 0.02);
    bool stop = false;
    loop.stopWhen = [&stop] { return stop; };
    EXPECT_TRUE(loop.prepareFrame(0));
    stop = true;
    EXPECT_FALSE(loop.iterate());
    stop = false;
    engine->requestQuit();
    EXPECT_FALSE(loop.iterate());
}

TEST(FramePacing, DeadlinesKeepTheirGridUnlessAPassFellFarBehind) {
    const int64_t period = 16 * kMs;
    EXPECT_EQ(qm::FrameLoop::nextDeadline(100 * kMs, 90 * kMs, period), 116 * kMs);   // early: a period on
    EXPECT_EQ(qm::FrameLoop::nextDeadline(100 * kMs, 120 * kMs, period), 116 * kMs);  // a little late: grid kept
    EXPECT_EQ(qm::FrameLoop::nextDeadline(100 * kMs, 200 * kMs, period), 200 * kMs);  // a stall: a new grid
}

TEST(FramePacing, APassWakesAsEarlyAsMostRecentPassesNeeded) {
    const int64_t period = 16 * kMs;
    EXPECT_EQ(qm::FrameLoop::leadTime(nullptr, 0, period), 1 * kMs) << "nothing known yet";
    int64_t passes[20];
    for (int i = 0; i < 20; ++i) passes[i] = 2 * kMs;
    passes[7] = 9 * kMs;  // one slow pass in twenty is not waited for every frame
    EXPECT_EQ(qm::FrameLoop::leadTime(passes, 20, period), 3 * kMs);
    passes[3] = passes[11] = 9 * kMs;
    EXPECT_EQ(qm::FrameLoop::leadTime(passes, 20, period), 10 * kMs);
    for (int64_t& p : passes) p = 40 * kMs;
    EXPECT_EQ(qm::FrameLoop::leadTime(passes, 20, period), 15 * kMs) << "never more than the period less 1 ms";
}

}  // namespace

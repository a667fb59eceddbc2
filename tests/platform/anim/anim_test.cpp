// Animation states by name, cross-fades on real time, and particle bursts that remove their copy.
#include <gtest/gtest.h>

#include "platform/anim/animation.h"
#include "platform/anim/particle_burst.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

using qm::GameObject;
using qm::Vec2;

namespace {

// Every test starts with a loaded scene holding one stretched canvas. UI tests parent their
// objects to it, while the knight and particle tests create objects outside it.
class AnimTest : public qmtest::EngineTest {
  protected:
    AnimTest() {
        loadScene("Anim", [this](qm::Engine& e, qm::Scene&) {
            canvas = &e.createObject("Canvas");
            canvas->addComponent<qm::RectTransform>().stretchToParent();
            canvas->addComponent<qm::UiCanvas>();
        });
    }
    GameObject* canvas = nullptr;
};

TEST_F(AnimTest, StatePlayedByNameMovesItsTargetsAndCanHideThePanelAtTheEnd) {
    GameObject& panel = engine->createObject("Panel", canvas);
    panel.addComponent<qm::RectTransform>();
    GameObject& title = engine->createObject("Title", &panel);
    auto& titleImg = title.addComponent<qm::UiImage>();
    auto& anim = panel.addComponent<qm::Animation>();
    qm::AnimationClip off;
    off.name = "PauseOff";
    // The move names no target, so it acts on the panel that owns the animation; the fade names
    // "Title" and so reaches the child's image.
    off.move({0, 0}, {0, -1200}, 0.5f, qm::Ease::Linear).fade(1, 0, 0.5f, qm::Ease::Linear, "Title");
    off.deactivateAtEnd = true;
    anim.addState(off);
    anim.unscaledTime = true;

    anim.play("PauseOff");
    // The first pose is there at once, before any frame.
    EXPECT_EQ(panel.transform().localPosition, (Vec2{0, 0}));
    // Runs on real time: the paused game clock does not hold it.
    engine->setTimeScale(0.0f);
    driver->frames(15);  // 0.25 s
    // Linear over 0.5 s, 0.25 s is halfway: -1200 * 0.5 = -600. One frame moves 40 units, so the
    // tolerance of 25 catches a clip that is a whole frame early or late.
    EXPECT_NEAR(panel.transform().localPosition.y, -600.0f, 25.0f);
    EXPECT_NEAR(titleImg.color.a, 0.5f, 0.05f);
    EXPECT_TRUE(anim.isPlaying("PauseOff"));
    // 35 frames in all are about 0.58 s, past the clip's 0.5 s.
    driver->frames(20);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_FALSE(panel.activeSelf());
    // The end pose must be exact even though the panel is now inactive: the last frame neither
    // overshoots nor stops short.
    EXPECT_NEAR(panel.transform().localPosition.y, -1200.0f, 1e-3f);

    // An unknown state is logged and changes nothing.
    anim.play("NoSuchState");
    EXPECT_EQ(logCount("animation state 'NoSuchState' not found on 'Panel'"), 1);
}

TEST_F(AnimTest, GameTimeStateWaitsWhilePausedAndLoopingStateWraps) {
    GameObject& knight = engine->createObject("Knight");
    auto& anim = knight.addComponent<qm::Animation>();
    qm::AnimationClip free;
    free.name = "KnightFree1";
    free.scale({1, 1}, {2, 2}, 1.0f, qm::Ease::Linear);
    free.loop = true;
    anim.addState(free);
    anim.play("KnightFree1");
    engine->setTimeScale(0.0f);
    driver->frames(30);
    EXPECT_EQ(knight.transform().localScale, (Vec2{1, 1}));
    engine->setTimeScale(1.0f);
    driver->frames(75);  // 1.25 s: one loop and a quarter
    // The clip lasts 1 s, so 1.25 s wraps to 0.25 s and the scale is 1 + 0.25. Without the wrap it
    // would be 2 or more.
    EXPECT_NEAR(knight.transform().localScale.x, 1.25f, 0.03f);
    EXPECT_TRUE(anim.isPlaying("KnightFree1"));
}

TEST_F(AnimTest, CrossFadeAlphaRunsOnRealTimeWhenAsked) {
    GameObject& fade = engine->createObject("PanelFadeLoad", canvas);
    fade.addComponent<qm::RectTransform>().stretchToParent();
    auto& img = fade.addComponent<qm::UiImage>();
    engine->setTimeScale(0.0f);
    img.crossFadeAlpha(0.0f, 1.0f, true);
    driver->frames(30);
    EXPECT_NEAR(img.fadeAlpha(), 0.5f, 0.02f);
    EXPECT_NEAR(img.displayedColor().a, 0.5f, 0.02f);
    EXPECT_NEAR(img.color.a, 1.0f, 1e-6f);  // the authored colour is untouched
    // 61 frames in all, one more than the 1 s fade needs, so rounding in the summed frame times
    // cannot leave it unfinished.
    driver->frames(31);
    EXPECT_FLOAT_EQ(img.fadeAlpha(), 0.0f);
    EXPECT_FALSE(img.isFading());
    // On game time it holds while paused.
    img.crossFadeAlpha(1.0f, 0.8f, false);
    driver->frames(30);
    EXPECT_FLOAT_EQ(img.fadeAlpha(), 0.0f);
    // A group above multiplies in.
    engine->setTimeScale(1.0f);
    // One second outlasts the 0.8 s fade, so the fade alpha is back at 1 and only the group's 0.25
    // shows below.
    driver->frames(60);
    canvas->addComponent<qm::CanvasGroup>().alpha = 0.25f;
    EXPECT_NEAR(img.displayedColor().a, 0.25f, 1e-4f);
}

TEST_F(AnimTest, BurstCopyRemovesItselfWhenItsLastParticleDies) {
    GameObject& tmpl = engine->createTemplate("efectoTocaTile");
    auto& fx = tmpl.addComponent<qm::ParticleBurst>();
    fx.burstCount = 10;
    fx.lifeMinSec = 0.2f;
    fx.lifeMaxSec = 0.5f;
    fx.gravity = 0;
    fx.drag = 0;
    // Equal speeds, with no gravity or drag, put each particle at speed times time from its
    // origin, whatever its direction.
    fx.speedMin = fx.speedMax = 2.0f;
    GameObject* copy = engine->instantiate(&tmpl, Vec2{3, 4});
    ASSERT_NE(copy, nullptr);
    // The copy destroys itself later, so its end is checked through the handle; the raw pointers
    // must not be used after that.
    qm::Handle<GameObject> h(copy);
    driver->frame();
    auto* burst = copy->getComponent<qm::ParticleBurst>();
    ASSERT_EQ(burst->particles().size(), 10u);
    for (const qm::Particle& p : burst->particles()) EXPECT_EQ(p.position, (Vec2{3, 4}));
    // 0.1 s is below the shortest life of 0.2 s, so all ten particles are still there to measure.
    driver->frames(6);  // 0.1 s at 2 units per second
    for (const qm::Particle& p : burst->particles())
        EXPECT_NEAR((p.position - Vec2{3, 4}).length(), 0.2f, 0.02f);
    // Longer than the longest life of 0.5 s, so the last particle is dead whatever lives were
    // drawn.
    driver->runFor(0.6f);
    EXPECT_FALSE(h);
    // The template itself never ran.
    EXPECT_TRUE(tmpl.getComponent<qm::ParticleBurst>()->particles().empty());
}

TEST_F(AnimTest, EffectsDoNotShiftTheGameRandomSequence) {
    qm::Random reference(1234);
    // The first draw for this seed. It matches the engine's only if that generator starts from the
    // same seed and nothing has drawn from it yet, so a single draw by the burst would show.
    const int expected = reference.range(0, 1000000);
    GameObject& o = engine->createObject("Sparks");
    o.addComponent<qm::ParticleBurst>().burstCount = 50;
    driver->frames(3);
    EXPECT_EQ(engine->random().range(0, 1000000), expected);
}

}  // namespace

// Objects drawn between two steps: blended from the step before to the last one, put back bit for bit, and
// never blended across a jump.
#include "platform/render/step_blend.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/engine_fixture.h"

namespace {

// Holds one scene with two objects and the blend under test. Members are public because the case
// lambdas below reach them through a StepBlendTest reference, and a test class derived from this
// one could not use protected members that way.
class StepBlendTest : public qmtest::EngineTest {
  public:
    StepBlendTest() {
        loadScene("Blend", [this](qm::Engine& e, qm::Scene&) {
            tile = &e.createObject("Tile");
            other = &e.createObject("Other");
        });
    }
    qm::GameObject* tile = nullptr;
    qm::GameObject* other = nullptr;
    qm::StepBlend blend;
    void capture() { blend.captureStep(*engine); }
};

TEST_F(StepBlendTest, AMovedObjectIsDrawnPartWayAndPutBackExactly) {
    // A blend needs two captures: this one records the starting place and the one after the
    // changes records the end.
    blend.captureStep(*engine);
    tile->transform().localPosition = {0.1f, 3.0f};
    tile->transform().localScale = {2.0f, 1.0f};
    tile->transform().localRotationDeg = 90.0f;
    blend.captureStep(*engine);
    EXPECT_EQ(blend.movingCount(), 1u) << "only the tile moved";

    // A quarter of the way from the first capture to the second: x 0 to 0.1 gives 0.025, y 0 to 3
    // gives 0.75, scale 1 to 2 gives 1.25, and 0 to 90 degrees gives 22.5.
    blend.apply(0.25f);
    EXPECT_FLOAT_EQ(tile->transform().localPosition.x, 0.025f);
    EXPECT_FLOAT_EQ(tile->transform().localPosition.y, 0.75f);
    EXPECT_FLOAT_EQ(tile->transform().localScale.x, 1.25f);
    EXPECT_FLOAT_EQ(tile->transform().localRotationDeg, 22.5f);
    blend.restore();
    // Compared exactly, not with a tolerance: 0.1f has no exact binary form, so a value worked
    // back from the blended one could differ in its last bits.
    EXPECT_EQ(tile->transform().localPosition, (qm::Vec2{0.1f, 3.0f}));
    EXPECT_EQ(tile->transform().localRotationDeg, 90.0f);

    // A step in which it rests: nothing to blend, it shows where it is.
    blend.captureStep(*engine);
    EXPECT_EQ(blend.movingCount(), 0u);
}

TEST_F(StepBlendTest, NothingBlendsAcrossAJump) {
    // Each case does one thing between two captures that must cut the link between the tile's old
    // place and its new one.
    struct Case {
        const char* what;
        std::function<void(StepBlendTest&)> between;  // done in the step that moves the tile
    };
    const Case cases[] = {
        {"put back in its pool and shown again", [](StepBlendTest& t) {
             t.tile->setActive(false);
             t.tile->setActive(true);
         }},
        {"moved under another parent", [](StepBlendTest& t) { t.tile->setParent(t.other); }},
        {"marked as a jump", [](StepBlendTest& t) { t.tile->transform().jump(); }},
        {"a scene load", [](StepBlendTest& t) { t.blend.clear(); }},
        {"hidden at the step before", [](StepBlendTest& t) {
             // The extra capture makes the step before one in which the tile was hidden, so there
             // is no visible place to start from.
             t.tile->setActive(false);
             t.capture();
             t.tile->setActive(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes what the previous case left behind, such as the new parent. Two captures then
        // make both remembered steps hold the tile at rest at the origin, so only this case's
        // action can stop the blend.
        tile->setParent(nullptr);
        tile->transform().localPosition = {0, 0};
        blend.captureStep(*engine);
        blend.captureStep(*engine);
        c.between(*this);
        tile->transform().localPosition = {8, 0};
        blend.captureStep(*engine);
        blend.apply(0.5f);
        // A blend would show 4, halfway from 0 to 8; the full 8 proves that none took place.
        EXPECT_EQ(tile->transform().localPosition.x, 8.0f);
        blend.restore();
    }
}

TEST_F(StepBlendTest, AnObjectMovedAfterTheStepShowsWhereItIs) {
    blend.captureStep(*engine);
    tile->transform().localPosition = {4, 0};
    blend.captureStep(*engine);
    // The captures hold 0 and 4, so a blend would draw the tile at 2. Its place no longer matches
    // the last capture, so apply must leave it at 100, and restore must not write the 4 back.
    tile->transform().localPosition = {100, 0};  // by something outside play, before the frame
    blend.apply(0.5f);
    EXPECT_EQ(tile->transform().localPosition.x, 100.0f);
    blend.restore();
    EXPECT_EQ(tile->transform().localPosition.x, 100.0f) << "restoring leaves it alone too";
}

TEST(StepBlendBetween, ARotationTakesTheShorterWayRound) {
    qm::StepBlend::Place from, to;
    from.rotationDeg = 350.0f;
    to.rotationDeg = 10.0f;
    // From 350 to 10 the short way is 20 degrees through zero, so halfway is 0, where a plain
    // average would give 180. The remainder lets 0 and 360 both pass.
    EXPECT_NEAR(std::remainder(qm::StepBlend::between(from, to, 0.5f).rotationDeg, 360.0f), 0.0f, 1e-4);
    from.rotationDeg = 0.0f;
    to.rotationDeg = 720.0f + 90.0f;  // a wheel that has turned twice more: the same as 90
    EXPECT_NEAR(std::remainder(qm::StepBlend::between(from, to, 0.5f).rotationDeg - 45.0f, 360.0f), 0.0f,
                1e-3);
    // At the end of the blend the angle is the target's own 810, not the equivalent 90, so whole
    // turns are not lost.
    EXPECT_EQ(qm::StepBlend::between(from, to, 1.0f).rotationDeg, 810.0f);
}

}  // namespace

/*
 * Builds two bursts in one engine, one added straight to a template and one made by kit::burst
 * from an empty definition, and compares them field by field. The expected values are read from
 * the plain component, so a changed default needs no edit here as long as both sides follow it.
 */
#include "content/kit/burst.h"

#include <gtest/gtest.h>

#include "platform/anim/particle_burst.h"
#include "support/engine_fixture.h"

namespace {

class BurstTest : public qmtest::EngineTest {};

// An effect definition names only what differs from a new burst, so the two must agree on everything else.
TEST_F(BurstTest, AnEmptyDefinitionLeavesANewBurstAsItWas) {
    qm::GameObject& fresh = engine->createTemplate("Fresh");
    const qm::ParticleBurst& want = fresh.addComponent<qm::ParticleBurst>();
    qm::GameObject& made = engine->createTemplate("Made");
    // The empty braces set no field, so a default in the definition that strays from the
    // component's own shows up below.
    const qm::ParticleBurst& got = kit::burst(made, nullptr, {});
    // EXPECT lets one run report each field that differs. A field added to the component is
    // covered once it has a line here.
    EXPECT_EQ(got.burstCount, want.burstCount);
    EXPECT_EQ(got.loop, want.loop);
    EXPECT_EQ(got.ratePerSec, want.ratePerSec);
    EXPECT_EQ(got.durationSec, want.durationSec);
    EXPECT_EQ(got.lifeMinSec, want.lifeMinSec);
    EXPECT_EQ(got.lifeMaxSec, want.lifeMaxSec);
    EXPECT_EQ(got.speedMin, want.speedMin);
    EXPECT_EQ(got.speedMax, want.speedMax);
    EXPECT_EQ(got.angleDeg, want.angleDeg);
    EXPECT_EQ(got.spreadDeg, want.spreadDeg);
    EXPECT_EQ(got.sizeMin, want.sizeMin);
    EXPECT_EQ(got.sizeMax, want.sizeMax);
    EXPECT_EQ(got.endSizeFactor, want.endSizeFactor);
    EXPECT_EQ(got.gravity, want.gravity);
    EXPECT_EQ(got.drag, want.drag);
    EXPECT_EQ(got.spinMaxDegPerSec, want.spinMaxDegPerSec);
    EXPECT_EQ(got.emitRadius, want.emitRadius);
    EXPECT_EQ(got.startColor, want.startColor);
    EXPECT_EQ(got.endColor, want.endColor);
    EXPECT_EQ(got.sortingLayer, want.sortingLayer);
    EXPECT_EQ(got.sortingOrder, want.sortingOrder);
    EXPECT_EQ(got.destroyWhenDone, want.destroyWhenDone);
    EXPECT_EQ(got.unscaledTime, want.unscaledTime);
}

}  // namespace

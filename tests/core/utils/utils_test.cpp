/*
 * Exercises the static helpers of Utils on small object trees made straight in the fixture's
 * engine, without loading a scene. The tests share no state of their own; each builds the objects
 * it needs, calls the helper and reads the result from the return value, the component or the log.
 * One test needs the saved state, and there a frame has to run before the mute flag is changed.
 */
#include "core/utils/utils.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/save/estado_juego.h"
#include "platform/audio/audio_source.h"
#include "platform/render/sprite_renderer.h"
#include "support/engine_fixture.h"

namespace {

class UtilsTest : public qmtest::EngineTest {};

TEST_F(UtilsTest, FindParentWithTagSkipsTheObjectItself) {
    qm::GameObject& world = engine->createObject("World1");
    world.tag = "World";
    qm::GameObject& mid = engine->createObject("mid", &world);
    qm::GameObject& leaf = engine->createObject("leaf", &mid);
    leaf.tag = "World";
    EXPECT_EQ(Utils::FindParentWithTag(leaf, "World"), &world);
    // The topmost object carries the tag but has no parent, so the search ends in null, not in the
    // object itself.
    EXPECT_EQ(Utils::FindParentWithTag(world, "World"), nullptr);
    EXPECT_EQ(Utils::FindParentWithTag(mid, "GameBoard"), nullptr);
}

TEST_F(UtilsTest, ChangeAlphaKeepsTheColour) {
    qm::GameObject& o = engine->createObject("tile");
    auto& s = o.addComponent<qm::SpriteRenderer>();
    s.color = {0.2f, 0.4f, 0.6f, 1.0f};
    Utils::ChangeAlphaGO(o, 0.6f);
    EXPECT_EQ(s.color, (qm::Color{0.2f, 0.4f, 0.6f, 0.6f}));
}

TEST_F(UtilsTest, NameComparisonsSortByTheNumberAfterThePrefix) {
    std::vector<qm::GameObject*> worlds = {&engine->createObject("World3"), &engine->createObject("World1"),
                                           &engine->createObject("World12"), &engine->createObject("World2")};
    // The helper returns a three-way result, so "below zero" turns it into the strict ordering
    // that std::sort requires.
    std::sort(worlds.begin(), worlds.end(),
              [](auto* a, auto* b) { return Utils::CompareWorldNames(*a, *b) < 0; });
    EXPECT_EQ(worlds[0]->name, "World1");
    EXPECT_EQ(worlds[1]->name, "World2");
    EXPECT_EQ(worlds[2]->name, "World3");
    EXPECT_EQ(worlds[3]->name, "World12") << "numbers, not text";
    qm::GameObject& l9 = engine->createObject("LevelButton9");
    qm::GameObject& l10 = engine->createObject("LevelButton10");
    EXPECT_EQ(Utils::CompareLevelNames(l9, l10), -1);
    EXPECT_EQ(Utils::CompareLevelNames(l10, l10), 0);
    // A name without its number does not stop the game.
    qm::GameObject& bad = engine->createObject("Worldx");
    // The unreadable name still gets an order, before World1, and the problem goes to the log. The
    // 5 in the message is the length of "World".
    EXPECT_EQ(Utils::CompareWorldNames(bad, *worlds[0]), -1);
    EXPECT_EQ(logCount("no number after the first 5 characters of 'Worldx'"), 1);
}

TEST_F(UtilsTest, CheckMuteSfxMutesTheActiveTreeOnlyWhenMuted) {
    qm::GameObject& panel = engine->createObject("panel");
    qm::GameObject& shown = engine->createObject("shown", &panel);
    qm::GameObject& hidden = engine->createObject("hidden", &panel);
    auto& a = panel.addComponent<qm::AudioSource>();
    auto& b = shown.addComponent<qm::AudioSource>();
    auto& c = hidden.addComponent<qm::AudioSource>();
    hidden.setActive(false);
    Utils::CheckMuteSfx(panel, false);
    EXPECT_FALSE(a.mute() || b.mute() || c.mute());
    Utils::CheckMuteSfx(panel, true);
    EXPECT_TRUE(a.mute());
    EXPECT_TRUE(b.mute());
    EXPECT_FALSE(c.mute()) << "inactive descendants are left alone";
}

TEST_F(UtilsTest, CheckMuteSfxFollowsTheSavedSetting) {
    auto& state = engine->createObject("EstadoJuego").addComponent<EstadoJuego>();
    // The flag is set only after this frame, because loading the state would otherwise overwrite
    // it.
    driver->frame();  // loads (first run: sound on)
    qm::GameObject& panel = engine->createObject("panel");
    auto& source = panel.addComponent<qm::AudioSource>();
    Utils::CheckMuteSfx(panel);
    EXPECT_FALSE(source.mute());
    state.muteSfx = true;
    Utils::CheckMuteSfx(panel);
    EXPECT_TRUE(source.mute());
}

TEST_F(UtilsTest, ProbabilityCheckEnds) {
    // The check is random, so both ends are repeated: a single draw could pass by luck.
    for (int i = 0; i < 500; ++i) {
        ASSERT_FALSE(Utils::ProbabilityCheck(0.0f));
        ASSERT_TRUE(Utils::ProbabilityCheck(100.0f));
    }
    int hits = 0;
    for (int i = 0; i < 4000; ++i) hits += Utils::ProbabilityCheck(25.0f);
    // With 4000 draws at 25 percent the standard deviation is about 0.007, so a tolerance of 0.04
    // is nearly six of them and a chance failure is very unlikely.
    EXPECT_NEAR(hits / 4000.0, 0.25, 0.04);
}

}  // namespace

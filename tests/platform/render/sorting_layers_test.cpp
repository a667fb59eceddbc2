// Named sorting layers: a name stands for a layer number, per engine.
#include "platform/render/sorting_layers.h"

#include <gtest/gtest.h>

#include "platform/render/sprite_renderer.h"
#include "support/engine_fixture.h"

namespace {

class SortingLayersTest : public qmtest::EngineTest {};

TEST_F(SortingLayersTest, ARendererTakesTheNumberOfANamedLayerAndKeepsItsOwnForAnUnknownName) {
    qm::SortingLayers& layers = qm::SortingLayers::of(*engine);
    EXPECT_EQ(layers.find("Default"), 0);
    EXPECT_EQ(layers.find("CanvasSuperior"), std::nullopt);
    layers.define("CanvasSuperior", 40);
    layers.define("CanvasSuperior", 60);  // named again: the new number
    EXPECT_EQ(layers.find("CanvasSuperior"), 60);

    auto& r = engine->createObject("Screen").addComponent<qm::SpriteRenderer>();
    // Starting from 5 gives the refused name a value to preserve: if an unknown name fell back to
    // 0, the number of "Default", the check after it would show it.
    r.sortingLayer = 5;
    EXPECT_FALSE(r.setSortingLayerName("NoSuchLayer"));
    EXPECT_EQ(r.sortingLayer, 5);
    // 60 is the latest definition; 40 was replaced before the renderer asked for the name.
    EXPECT_TRUE(r.setSortingLayerName("CanvasSuperior"));
    EXPECT_EQ(r.sortingLayer, 60);
}

}  // namespace

#pragma once
// Named sorting layers, as a project lists them in its settings: each name stands for a layer number of
// SpriteRenderer::sortingLayer (higher draws above). "Default" is layer 0 and is always there. Each engine
// has its own table, filled by whoever builds its scenes.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm {

class Engine;

class SortingLayers {
  public:
    // World things on a layer numbered this or higher draw over the interface canvases too (a video surface
    // over a menu's widgets); lower layers draw under them.
    static constexpr int kOverInterface = 100;
    // Canvases of this sorting order or higher draw over everything, the world's over-interface layers
    // included (a full-screen overlay that covers the menu's video screens).
    static constexpr int kCanvasOverEverything = 10000;

    SortingLayers();

    // Gives `name` the layer number `layer`; a name given again takes the new number.
    void define(std::string_view name, int layer);
    // The number of the layer called `name`, or none when no layer has that name.
    std::optional<int> find(std::string_view name) const;

    // The table of `engine` (made, with "Default" only, on first use).
    static SortingLayers& of(Engine& engine);

  private:
    std::vector<std::pair<std::string, int>> layers_;
};

}  // namespace qm

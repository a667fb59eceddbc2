/*
 * Keeps name and number pairs in a plain list searched front to back; define overwrites a name
 * already there, so no name is held twice and "Default" can be given another number.
 */
#include "platform/render/sorting_layers.h"

#include "platform/engine/engine.h"

namespace qm {

SortingLayers::SortingLayers() {
    define("Default", 0);
}

void SortingLayers::define(std::string_view name, int layer) {
    for (auto& [n, l] : layers_)
        if (n == name) {
            l = layer;
            return;
        }
    layers_.emplace_back(std::string(name), layer);
}

std::optional<int> SortingLayers::find(std::string_view name) const {
    for (const auto& [n, l] : layers_)
        if (n == name) return l;
    return std::nullopt;
}

SortingLayers& SortingLayers::of(Engine& engine) {
    return engine.context().emplace<SortingLayers>();
}

}  // namespace qm

#include "platform/render/drawable.h"

#include <algorithm>

#include "platform/object/game_object.h"

namespace qm {
namespace {
std::vector<Drawable*>& world() {
    // Room for a level's sprites and effects from the start: enabling one during play never allocates.
    static std::vector<Drawable*> list = [] {
        std::vector<Drawable*> l;
        l.reserve(1024);
        return l;
    }();
    return list;
}
std::vector<CanvasLayer*>& layers() {
    static std::vector<CanvasLayer*> list;
    return list;
}
}  // namespace

const std::vector<Drawable*>& Drawable::worldDrawables() {
    return world();
}

void Drawable::enlistInWorld() {
    world().push_back(this);
}

void Drawable::leaveWorld() {
    std::erase(world(), this);
}

std::vector<CanvasLayer*> CanvasLayer::enabledLayers() {
    std::vector<CanvasLayer*> list = layers();
    std::stable_sort(list.begin(), list.end(), [](const CanvasLayer* a, const CanvasLayer* b) {
        return a->layerOrder() < b->layerOrder();
    });
    return list;
}

CanvasLayer* CanvasLayer::of(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (auto* layer = o->getComponent<CanvasLayer>()) return layer;
    return nullptr;
}

void CanvasLayer::enlistLayer() {
    layers().push_back(this);
}

void CanvasLayer::leaveLayers() {
    std::erase(layers(), this);
}

}  // namespace qm

#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

namespace qm {
namespace {
// `parentRect`: what RectTransform::parentRect() gives for `o`, handed down so that no widget asks up the
// tree.
void layoutNode(GameObject& o, const Rect& parentRect) {
    // The first of each kind of component that takes part, found in one walk over the object's components.
    RectTransform* rt = nullptr;
    GridLayout* grid = nullptr;
    Slider* slider = nullptr;
    bool canvas = false;
    for (const auto& c : o.components()) {
        for (const ComponentType* t = &c->componentType(); t; t = t->base) {
            if (t == &RectTransform::kComponentType) {
                if (!rt) rt = static_cast<RectTransform*>(c.get());
            } else if (t == &GridLayout::kComponentType) {
                if (!grid) grid = static_cast<GridLayout*>(c.get());
            } else if (t == &Slider::kComponentType) {
                if (!slider) slider = static_cast<Slider*>(c.get());
            } else if (t == &UiCanvas::kComponentType) {
                canvas = true;
            } else {
                continue;
            }
            break;
        }
    }
    Rect mine{};
    if (rt) mine = rt->layOutIn(parentRect);
    bool moved = false;  // a grid or a slider may have changed this widget's own rectangle
    if (grid && grid->enabled()) {
        grid->arrange();
        moved = true;
    }
    if (slider && slider->enabled()) {
        slider->updateVisuals();
        moved = true;
    }
    if (o.children().empty()) return;
    if (!rt)
        mine = canvas ? Rect{0, 0, kCanvasWidth, kCanvasHeight} : Rect{};
    else if (moved)
        mine = rt->rectIn(parentRect);
    for (const auto& child : o.children()) layoutNode(*child, mine);
}

// The topmost raycast target in `o`'s subtree: children are drawn after their parent and later siblings after
// earlier ones, so the search goes backwards.
GameObject* hitNode(GameObject& o, Vec2 p) {
    if (!o.activeSelf() || o.isPendingDestroy()) return nullptr;
    if (const auto* group = o.getComponent<CanvasGroup>();
        group && group->enabled() && !group->blocksRaycasts)
        return nullptr;
    const auto& kids = o.children();
    for (size_t i = kids.size(); i-- > 0;)
        if (GameObject* hit = hitNode(*kids[i], p)) return hit;
    const auto* rt = o.getComponent<RectTransform>();
    if (!rt) return nullptr;
    for (const auto& c : o.components()) {
        const auto* g = componentCast<UiGraphic>(c.get());
        if (g && g->raycastTarget && g->isActiveAndEnabled() && rt->containsCanvasPoint(p)) return &o;
    }
    return nullptr;
}

void drawNode(GameObject& o, float groupAlpha, Renderer& renderer) {
    if (!o.activeSelf() || o.isPendingDestroy()) return;
    if (const auto* g = o.getComponent<CanvasGroup>(); g && g->enabled()) {
        groupAlpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        if (groupAlpha <= 0.0f) return;
    }
    for (const auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (const auto* d = componentCast<Drawable>(c.get())) d->drawInCanvas(renderer, groupAlpha);
    }
    for (const auto& child : o.children()) drawNode(*child, groupAlpha, renderer);
}
}  // namespace

void layoutUiTree(GameObject& root) {
    const RectTransform* rt = root.getComponent<RectTransform>();
    layoutNode(root, rt ? rt->parentRect() : Rect{0, 0, kCanvasWidth, kCanvasHeight});
}

void UiCanvas::onEnable() {
    enlistLayer();
    engine().addHitTester(this);
}

void UiCanvas::onDisable() {
    leaveLayers();
    engine().removeHitTester(this);
}

void UiCanvas::drawLayer(Renderer& renderer) {
    drawNode(gameObject(), 1.0f, renderer);
}

UiCanvas* UiCanvas::of(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (auto* c = o->getComponent<UiCanvas>()) return c;
    return nullptr;
}

void UiCanvas::layout() {
    if (auto* rt = gameObject().getComponent<RectTransform>(); rt && !gameObject().parent()) {
        // A root canvas always covers the whole reference canvas.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        rt->anchoredPosition = {0, 0};
        rt->discardTransformMove();
    }
    layoutUiTree(gameObject());
    laidOutAt_ = engine().interfaceEpoch();
}

void UiCanvas::layoutIfChanged() {
    if (laidOutAt_ != engine().interfaceEpoch()) layout();
}

GameObject* UiCanvas::hitTest(Vec2 canvasPoint) {
    if (!isActiveAndEnabled()) return nullptr;
    layoutIfChanged();
    return hitNode(gameObject(), canvasPoint);
}

}  // namespace qm

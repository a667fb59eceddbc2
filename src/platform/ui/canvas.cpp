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
struct LayoutParts {
    RectTransform* rect = nullptr;
    GridLayout* grid = nullptr;
    Slider* slider = nullptr;
    bool canvas = false;
};

// The first of each kind of component that takes part in a layout, found in one walk over the components.
LayoutParts layoutPartsOf(const GameObject& o) {
    LayoutParts p;
    for (const auto& c : o.components()) {
        for (const ComponentType* t = &c->componentType(); t; t = t->base) {
            if (t == &RectTransform::kComponentType) {
                if (!p.rect) p.rect = static_cast<RectTransform*>(c.get());
            } else if (t == &GridLayout::kComponentType) {
                if (!p.grid) p.grid = static_cast<GridLayout*>(c.get());
            } else if (t == &Slider::kComponentType) {
                if (!p.slider) p.slider = static_cast<Slider*>(c.get());
            } else if (t == &UiCanvas::kComponentType) {
                p.canvas = true;
            } else {
                continue;
            }
            break;
        }
    }
    return p;
}

// Lays out one object: its rectangle, then its grid and slider; returns what its children are laid out in.
Rect layOutOne(const LayoutParts& p, const Rect& parentRect, bool hasChildren) {
    Rect mine{};
    if (p.rect) mine = p.rect->layOutIn(parentRect);
    bool moved = false;  // a grid or a slider may have changed this widget's own rectangle
    if (p.grid && p.grid->enabled()) {
        p.grid->arrange();
        moved = true;
    }
    if (p.slider && p.slider->enabled()) {
        p.slider->updateVisuals();
        moved = true;
    }
    if (!hasChildren) return mine;
    if (!p.rect) return p.canvas ? Rect{0, 0, kCanvasWidth, kCanvasHeight} : Rect{};
    return moved ? p.rect->rectIn(parentRect) : mine;
}

void layoutNode(GameObject& o, const Rect& parentRect) {
    const Rect mine = layOutOne(layoutPartsOf(o), parentRect, !o.children().empty());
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
    // The same walk as layoutUiTree, over the tree as listed (laying out changes no object's children or
    // components, so the list holds for the whole pass).
    GameObject& root = gameObject();
    if (layoutList_.version != root.treeVersion()) {
        layoutList_.entries.clear();
        listTree(root, -1);
        layoutList_.version = root.treeVersion();
    }
    const RectTransform* rootRect = layoutList_.entries.front().rect;
    const Rect top = rootRect ? rootRect->parentRect() : Rect{0, 0, kCanvasWidth, kCanvasHeight};
    LayoutEntry* entries = layoutList_.entries.data();
    for (size_t i = 0, n = layoutList_.entries.size(); i < n; ++i) {
        LayoutEntry& e = entries[i];
        const Rect& parentRect = e.parent < 0 ? top : entries[e.parent].handedDown;
        e.handedDown = layOutOne({e.rect, e.grid, e.slider, e.canvas}, parentRect, e.hasChildren);
    }
    laidOutAt_ = engine().interfaceEpoch();
}

void UiCanvas::listTree(GameObject& o, int parent) {
    const LayoutParts p = layoutPartsOf(o);
    const int self = static_cast<int>(layoutList_.entries.size());
    layoutList_.entries.push_back(
        {p.rect, p.grid, p.slider, parent, p.canvas, !o.children().empty(), Rect{}});
    for (const auto& child : o.children()) listTree(*child, self);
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

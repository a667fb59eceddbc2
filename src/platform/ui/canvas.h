#pragma once
// UiCanvas: the root of an interface tree. Everything under it with a RectTransform is laid out in the
// 1920 × 1080 reference canvas and drawn over (or, with a negative sortingOrder, under) the world. As the
// renderer's canvas layer it draws its tree in hierarchy order (a parent before its children, earlier
// siblings first), each object's drawables in component order, skipping inactive objects and those on their
// way out.
//
// A canvas is also the pointer hit tester of its tree: the topmost raycast-target widget under the pointer
// takes it (the last drawn, in hierarchy order; higher sortingOrder canvases first), before anything in the
// world.
//
// CanvasGroup: alpha for a whole subtree (multiplied into what the canvas draws below it), and a switch that
// lets the subtree ignore the pointer.
#include <vector>

#include "platform/engine/input_event.h"
#include "platform/object/component.h"
#include "platform/render/drawable.h"

namespace qm {

class UiGraphic;
class RectTransform;
class GridLayout;
class Slider;

class UiCanvas : public Behaviour<UiCanvas, CanvasLayer>, public PointerHitTester {
  public:
    // Canvases draw in this order (lower first); the world is drawn between -1 and 0.
    int sortingOrder = 0;

    void onEnable() override;
    void onDisable() override;

    int layerOrder() const override { return sortingOrder; }
    void prepareLayer() override { layout(); }
    void drawLayer(Renderer& renderer) override;

    int hitPriority() const override { return kUiHitPriority + sortingOrder; }
    GameObject* hitTest(Vec2 canvasPoint) override;

    // Lays out the whole tree now (grids, sliders, every RectTransform's Transform). Hit tests and drawing do
    // this first, so changes made by game code are always seen.
    void layout();
    // Lays out the tree when the engine's interface epoch has moved since the last layout (hit tests and
    // corner reads use this: one layout serves every hit test of a frame).
    void layoutIfChanged();
    // The canvas a widget belongs to (the nearest UiCanvas above or on it), or null.
    static UiCanvas* of(const GameObject& object);

    // Hit priority of interface trees: physics and sprite hit testers use lower values.
    static constexpr int kUiHitPriority = 1000;

  private:
    // The tree in the order a layout visits it, with each object's parts that take part, kept while the
    // tree's shape stays (GameObject::treeVersion) so that a layout need not search every object again.
    struct LayoutEntry {
        RectTransform* rect;
        GridLayout* grid;
        Slider* slider;
        int parent;  // index of the parent's entry, -1 for the canvas's own object
        bool canvas;
        bool hasChildren;
        Rect handedDown;  // what this object's children are laid out in (set by the pass)
    };
    struct LayoutList {
        std::vector<LayoutEntry> entries;
        uint64_t version = ~uint64_t{0};
        LayoutList() = default;
        LayoutList(const LayoutList&) {}  // a copy of the canvas lists its own tree
        LayoutList& operator=(const LayoutList&) = delete;
    };
    void listTree(GameObject& o, int parent);

    uint64_t laidOutAt_ = 0;  // the interface epoch of the last layout
    LayoutList layoutList_;
};

class CanvasGroup : public Behaviour<CanvasGroup> {
  public:
    float alpha = 1.0f;
    // False: nothing in the subtree takes the pointer.
    bool blocksRaycasts = true;
    // False: buttons and sliders in the subtree act as not interactable.
    bool interactable = true;
};

// Lays out one widget subtree top-down (layout groups, sliders, then each RectTransform's Transform).
void layoutUiTree(GameObject& root);

}  // namespace qm

#pragma once
// RectTransform: the anchored rectangle of an interface widget, in canvas units (1920 × 1080, y up).
//
// The rectangle is placed inside its parent's rectangle. The anchors (fractions of the parent's size, 0..1)
// give two reference points; the widget's lower-left corner is anchorMin's point + offsetMin and its
// upper-right corner anchorMax's point + offsetMax. With both anchors at one point the widget has a fixed
// size (sizeDelta) and sits at anchoredPosition from that point; with anchors apart it stretches with the
// parent.
//
// Stored values are anchoredPosition and sizeDelta (as a layout editor keeps them):
//   offsetMin = anchoredPosition - sizeDelta × pivot
//   offsetMax = anchoredPosition + sizeDelta × (1 - pivot)
// Setting offsetMin keeps offsetMax (and the reverse): the other corner stays where it was.
//
// The object's Transform follows the rectangle: after each layout pass its localPosition is the pivot's point
// relative to the parent's pivot, so transform().position() of a widget under a canvas is its canvas point.
// Moving the Transform (localPosition, setPosition, a copy made at a position) moves the widget by the same
// amount; the next layout pass folds that into anchoredPosition. Scale and rotation of the Transform apply
// around the pivot, to the widget and its children.
#include "platform/math/vec2.h"
#include "platform/object/component.h"

namespace qm {

class RectTransform : public Behaviour<RectTransform> {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100.0f, 100.0f};

    Vec2 offsetMin() const { return anchoredPosition - Vec2::scaled(sizeDelta, pivot); }
    Vec2 offsetMax() const { return anchoredPosition + Vec2::scaled(sizeDelta, Vec2{1.0f, 1.0f} - pivot); }
    // Moves the lower-left corner; the upper-right corner stays.
    void setOffsetMin(Vec2 value);
    // Moves the upper-right corner; the lower-left corner stays.
    void setOffsetMax(Vec2 value);

    // Anchors and offsets that fill the parent's rectangle exactly.
    void stretchToParent();
    // Fixed size at a point of the parent (anchors and pivot both at `anchor`), offset by `position`.
    void place(Vec2 anchor, Vec2 size, Vec2 position = {});

    // The rectangle in the object's own frame: x, y relative to the pivot (so the pivot is at 0, 0).
    Rect rect() const;
    // The same, given the parent's rectangle (a layout pass hands it down instead of asking up the tree).
    Rect rectIn(const Rect& parentRect) const;
    // The parent's rectangle in the parent's frame (the canvas size when the parent is no widget).
    Rect parentRect() const;
    // Where the pivot sits in the parent's frame (relative to the parent's pivot).
    Vec2 pivotInParent() const;
    // The rectangle's corners in canvas units (lower-left, upper-left, upper-right, lower-right), with every
    // transform's scale and rotation applied. Lays out the widget's canvas first if the interface may have
    // changed.
    void worldCorners(Vec2 out[4]) const;
    // True when the canvas point falls inside the (possibly scaled or rotated) rectangle.
    bool containsCanvasPoint(Vec2 canvasPoint) const;

    // Lays out this widget: folds a moved Transform into anchoredPosition, then writes the pivot's point to
    // the Transform. The canvas runs this top-down over its tree each frame; call it after changing anchors
    // by hand if you need transform().position() before the next pass.
    void syncTransform();
    // The same, given the parent's rectangle.
    void syncTransformIn(const Rect& parentRect);
    // syncTransformIn, then what rectIn(parentRect) gives once it is done (one pass of a layout).
    Rect layOutIn(const Rect& parentRect);
    // Forgets a pending Transform move: a layout group that owns this widget's place sets it directly.
    void discardTransformMove();

  private:
    bool synced_ = false;
    Vec2 syncedLocal_{};
};

}  // namespace qm

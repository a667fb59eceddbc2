/*
 * Works out a widget's two corners in its parent's frame from anchors and offsets, and derives
 * both its pivot-relative rectangle and its pivot's point from them. Asking for a rectangle climbs
 * the tree through each parent, whereas a layout step is given the parent's rectangle and returns
 * the widget's own, ready for its children. The last position written to the Transform is
 * remembered, so a later difference can be recognised as a move made from outside.
 */
#include "platform/ui/rect_transform.h"

#include "platform/object/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"

namespace qm {

// The opposite offset is read first because it depends on both fields about to change. With pivot
// 0.5 and offsets -50 to 50, setting -30 gives size 80 and position -30 + 40 = 10, so the far side
// stays at 50.
void RectTransform::setOffsetMin(Vec2 value) {
    const Vec2 max = offsetMax();
    sizeDelta = max - value;
    anchoredPosition = value + Vec2::scaled(sizeDelta, pivot);
}

void RectTransform::setOffsetMax(Vec2 value) {
    const Vec2 min = offsetMin();
    sizeDelta = value - min;
    // Uses the new sizeDelta, so it has to follow the assignment above.
    anchoredPosition = min + Vec2::scaled(sizeDelta, pivot);
}

void RectTransform::stretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

void RectTransform::place(Vec2 anchor, Vec2 size, Vec2 position) {
    anchorMin = anchor;
    anchorMax = anchor;
    // With the pivot on the anchor, the offset is measured from the matching edge or corner:
    // anchor {1, 1} and position {-10, -10} leave a margin of 10 at the upper right.
    pivot = anchor;
    sizeDelta = size;
    anchoredPosition = position;
}

Rect RectTransform::parentRect() const {
    const GameObject* parent = gameObject().parent();
    if (!parent) return {0, 0, kCanvasWidth, kCanvasHeight};
    // A parent's RectTransform wins over its canvas, so nested widgets measure from the parent's
    // pivot, while the canvas rectangle starts at 0, 0.
    if (const auto* prt = parent->getComponent<RectTransform>()) return prt->rect();
    if (parent->getComponent<UiCanvas>()) return {0, 0, kCanvasWidth, kCanvasHeight};
    return {};
}

namespace {
struct Corners {
    Vec2 lo, hi;
};
Corners cornersInParent(const RectTransform& rt, const Rect& pr) {
    // pr.x is already relative to the parent's pivot: a parent 200 wide with a centred pivot has x
    // = -100, so anchor 0.25 lands at -50.
    const Vec2 a0{pr.x + pr.w * rt.anchorMin.x, pr.y + pr.h * rt.anchorMin.y};
    const Vec2 a1{pr.x + pr.w * rt.anchorMax.x, pr.y + pr.h * rt.anchorMax.y};
    return {a0 + rt.offsetMin(), a1 + rt.offsetMax()};
}
}  // namespace

Rect RectTransform::rect() const {
    return rectIn(parentRect());
}

Rect RectTransform::rectIn(const Rect& parent) const {
    const Corners c = cornersInParent(*this, parent);
    const Vec2 size = c.hi - c.lo;
    return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
}

Vec2 RectTransform::pivotInParent() const {
    const Corners c = cornersInParent(*this, parentRect());
    return c.lo + Vec2::scaled(c.hi - c.lo, pivot);
}

void RectTransform::syncTransform() {
    syncTransformIn(parentRect());
}

void RectTransform::syncTransformIn(const Rect& parent) {
    layOutIn(parent);
}

Rect RectTransform::layOutIn(const Rect& parent) {
    Transform& t = gameObject().transform();
    // Once synced, the difference from the last written position is a move: 10 written and 25
    // found adds 15 to anchoredPosition. Before that, a position other than zero is taken as the
    // wanted pivot point, and zero means not placed. Either branch can change anchoredPosition, so
    // the corners are computed afresh afterwards.
    if (synced_) {
        if (t.localPosition != syncedLocal_) anchoredPosition += t.localPosition - syncedLocal_;
    } else if (t.localPosition != Vec2{}) {
        // Placed by its Transform before its first layout: honour that spot.
        const Corners c = cornersInParent(*this, parent);
        anchoredPosition += t.localPosition - (c.lo + Vec2::scaled(c.hi - c.lo, pivot));
    }
    // The corners as the widget now stands: its pivot's point, and the rectangle rectIn would give.
    const Corners c = cornersInParent(*this, parent);
    const Vec2 size = c.hi - c.lo;
    synced_ = true;
    // The same value goes into both places, so an untouched Transform compares exactly equal on
    // the next pass and nothing drifts.
    syncedLocal_ = c.lo + Vec2::scaled(size, pivot);
    t.localPosition = syncedLocal_;
    return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
}

void RectTransform::discardTransformMove() {
    // Also set for a widget that was never laid out, so its first layout skips the branch that
    // would adopt the Transform's position.
    synced_ = true;
    syncedLocal_ = gameObject().transform().localPosition;
}

void RectTransform::worldCorners(Vec2 out[4]) const {
    if (UiCanvas* canvas = UiCanvas::of(gameObject())) canvas->layoutIfChanged();
    const Rect r = rect();
    const Transform& t = gameObject().transform();
    out[0] = t.transformPoint({r.x, r.y});
    out[1] = t.transformPoint({r.x, r.y + r.h});
    out[2] = t.transformPoint({r.x + r.w, r.y + r.h});
    out[3] = t.transformPoint({r.x + r.w, r.y});
}

bool RectTransform::containsCanvasPoint(Vec2 canvasPoint) const {
    // Taking the point into the widget's own frame lets a plain rectangle test cover scale and
    // rotation. This uses the Transform as it stands and, unlike worldCorners, starts no layout.
    const Vec2 local = gameObject().transform().inverseTransformPoint(canvasPoint);
    return rect().contains(local);
}

}  // namespace qm

/*
 * Holds a single number and mirrors it into the anchors of the fill and the handle. A press or
 * drag becomes a fraction of the track, then a value in the range, and ends in setValue, so
 * pointer input gets the same clamping, rounding and notification as a call from code. Only
 * anchors are written here; the parts move on screen once layout has run.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/input_event.h"
#include "platform/object/game_object.h"
#include "platform/ui/rect_transform.h"

namespace qm {

float Slider::clampValue(float v) const {
    // The bounds may be given in reverse, and std::clamp needs them in order.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN would pass through the clamp, and as it never equals itself, each later set would count
    // as a change.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValue(float v) {
    v = clampValue(v);
    const bool changed = v != value_;
    value_ = v;
    updateVisuals();
    // Fired last, so a listener that reads the slider finds the new value and anchors in place.
    if (changed) onValueChanged.invoke(v);
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
    updateVisuals();
}

float Slider::normalizedValue() const {
    // Equal bounds would divide by zero. Reversed bounds need no special case: from 10 to 0, value
    // 4 gives -6 / -10 = 0.6.
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
    // With bounds 10 and 20, 0.25 gives 12.5, which setValue rounds to 13 under wholeNumbers. A
    // fraction outside 0..1 is caught by its clamp.
    setValue(minValue + (maxValue - minValue) * t);
}

void Slider::updateVisuals() {
    const float t = normalizedValue();
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    auto setAxis = [axis](Vec2& v, float value) { (axis == 0 ? v.x : v.y) = value; };
    if (RectTransform* fill = fillRect.get()) {
        Vec2 lo = fill->anchorMin, hi = fill->anchorMax;
        // Reversed directions grow the fill from the far end: at 0.3 it spans 0.7 to 1.
        if (reverse) {
            setAxis(lo, 1.0f - t);
            setAxis(hi, 1.0f);
        } else {
            setAxis(lo, 0.0f);
            setAxis(hi, t);
        }
        // The cross axis spans the whole fill area.
        (axis == 0 ? lo.y : lo.x) = 0.0f;
        (axis == 0 ? hi.y : hi.x) = 1.0f;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        const float at = reverse ? 1.0f - t : t;
        Vec2 lo = handle->anchorMin, hi = handle->anchorMax;
        // Both anchors share one point along the value axis, so the handle keeps its own size
        // there and moves without stretching.
        setAxis(lo, at);
        setAxis(hi, at);
        (axis == 0 ? lo.y : lo.x) = 0.0f;
        (axis == 0 ? hi.y : hi.x) = 1.0f;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::setFromPointer(const PointerEvent& e) {
    // The track is the fill's (or the handle's) parent, else the slider itself.
    const RectTransform* track = nullptr;
    // The fill's parent is preferred; the handle's is used when the fill gives no track. Measuring
    // on the parent matters because the parts themselves move with the value.
    for (const RectTransform* part : {fillRect.get(), handleRect.get()})
        if (!track && part && part->gameObject().parent())
            track = part->gameObject().parent()->getComponent<RectTransform>();
    if (!track) track = gameObject().getComponent<RectTransform>();
    if (!track) return;
    const Rect r = track->rect();
    const Vec2 local = track->gameObject().transform().inverseTransformPoint(e.position);
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    // r.x is relative to the track's pivot: with x = -100 and width 200, a local x of -50 gives
    // 0.25, or 0.75 once reversed. A track without extent gives 0 instead of dividing by zero.
    float t = horizontal ? (r.w > 0 ? (local.x - r.x) / r.w : 0) : (r.h > 0 ? (local.y - r.y) / r.h : 0);
    // Holds the value at the end while a drag runs past the track.
    t = std::clamp(t, 0.0f, 1.0f);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1.0f - t;
    setNormalizedValue(t);
}

void Slider::onPointerDown(const PointerEvent& e) {
    if (interactable) setFromPointer(e);
}

// Works from the pointer's position, not from its movement, so nothing has to be remembered
// between press and drag.
void Slider::onPointerDrag(const PointerEvent& e) {
    if (interactable) setFromPointer(e);
}

}  // namespace qm

#pragma once
// Slider: a value in [minValue, maxValue] (0..1 unless changed) shown by a fill rectangle and an optional
// handle.
//
// The fill rectangle's anchors follow the value along the direction (LeftToRight: anchorMin.x = 0,
// anchorMax.x = normalised value), so the fill stretches inside its parent (the fill area). The handle's
// anchors sit at the value. Values set outside the range are clamped; with wholeNumbers they are rounded.
// While interactable, pressing and dragging on the slider sets the value from the pointer.
#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/ui/ui_event.h"

namespace qm {

class RectTransform;

class Slider : public Behaviour<Slider> {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    // Clamps (and rounds with wholeNumbers), moves the fill and the handle, and fires onValueChanged when the
    // value changed.
    void setValue(float v);
    // The same without firing onValueChanged.
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t);

    // Writes the fill's and the handle's anchors from the value (the canvas layout pass also does this).
    void updateVisuals();

    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;

  private:
    void setFromPointer(const PointerEvent& e);
    float clampValue(float v) const;
    float value_ = 0.0f;
};

}  // namespace qm

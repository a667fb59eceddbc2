#pragma once
// Button: a widget that fires onClick when pressed and released over itself while interactable.
//
// Its target graphic (by default the UiImage on the same object) is tinted by the colour set: normal, pressed
// while held, selected after a click (until another press elsewhere), disabled while not interactable. Each
// colour is multiplied by colorMultiplier and reached over fadeDuration seconds of real time.
//
// A click needs the press and the release on this button: pressing elsewhere and releasing here, or pressing
// here and releasing elsewhere, does nothing. The interactable flag is read at the release. A CanvasGroup
// above with interactable false makes the button act as not interactable.
#include "platform/math/vec2.h"
#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/ui/ui_event.h"

namespace qm {

class UiGraphic;

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
    bool operator==(const ColorBlock&) const = default;
};

class Button : public Behaviour<Button> {
  public:
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    ColorBlock colors;
    Handle<UiGraphic> targetGraphic;  // unset: the first UiGraphic on this object
    UiEvent<> onClick;

    bool interactable() const { return interactable_; }
    // Changes the flag and shows the matching colour at once.
    void setInteractable(bool value);
    // interactable and no CanvasGroup above forbids it.
    bool isInteractable() const;

    State currentState() const;
    // The tint the current state asks for (its colour × colorMultiplier).
    Color stateTint() const;
    UiGraphic* graphic() const;

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

    // The button shown as selected (the last one clicked), or null.
    static Button* selected();

  private:
    bool isOver(const GameObject* over) const;
    void applyState(bool instant);
    bool interactable_ = true;
    bool pressed_ = false;
    bool pointerInside_ = false;
    bool applied_ = false;
    State lastState_ = State::Normal;
    ColorBlock lastColors_;
};

}  // namespace qm

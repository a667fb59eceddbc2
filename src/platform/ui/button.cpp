/*
 * Turns pointer events into a click and a tint for one button. Pointer events, setInteractable and
 * the per-frame update lead to applyState, which works out the state, remembers it and fades the
 * graphic to its colour. The selected button is shared by all buttons, so pressing one also
 * redraws the one selected before. A click needs a press that began here and a release over this
 * button while it can be used.
 */
#include "platform/ui/button.h"

#include "platform/engine/input_event.h"
#include "platform/object/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace qm {
namespace {
Handle<Button>& selectedHandle() {
    static Handle<Button> h;
    return h;
}
Color times(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a * k};
}
}  // namespace

Button* Button::selected() {
    return selectedHandle().get();
}

// Switching off also drops a press in progress, so releasing the pointer later does not click,
// even if the button is switched on again meanwhile.
void Button::setInteractable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    if (!value) pressed_ = false;
    if (isActiveAndEnabled()) applyState(false);
}

// One enabled CanvasGroup that is not interactable, on this object or any parent, blocks the
// button; a group further down cannot lift that.
bool Button::isInteractable() const {
    if (!interactable_) return false;
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (const auto* g = o->getComponent<CanvasGroup>(); g && g->enabled() && !g->interactable)
            return false;
    return true;
}

// The order decides: Disabled wins over Pressed, and Pressed over Selected. A held button whose
// pointer slides off shows as Selected, because the press selected it.
Button::State Button::currentState() const {
    if (!isInteractable()) return State::Disabled;
    if (pressed_ && pointerInside_) return State::Pressed;
    if (selected() == this) return State::Selected;
    return State::Normal;
}

Color Button::stateTint() const {
    switch (currentState()) {
        case State::Normal:
            return times(colors.normalColor, colors.colorMultiplier);
        case State::Highlighted:
            return times(colors.highlightedColor, colors.colorMultiplier);
        case State::Pressed:
            return times(colors.pressedColor, colors.colorMultiplier);
        case State::Selected:
            return times(colors.selectedColor, colors.colorMultiplier);
        case State::Disabled:
            return times(colors.disabledColor, colors.colorMultiplier);
    }
    return Color::white();
}

UiGraphic* Button::graphic() const {
    if (UiGraphic* g = targetGraphic.get()) return g;
    return gameObject().getComponent<UiGraphic>();
}

// Records the state and colours even when there is no graphic, so update does not apply the same
// state again each frame.
void Button::applyState(bool instant) {
    lastState_ = currentState();
    lastColors_ = colors;
    applied_ = true;
    if (UiGraphic* g = graphic()) g->crossFadeColor(stateTint(), instant ? 0.0f : colors.fadeDuration, true);
}

void Button::onEnable() {
    applyState(true);
}

void Button::onDisable() {
    pressed_ = false;
    pointerInside_ = false;
    applied_ = false;
}

// Polling catches changes that make no call here, such as a CanvasGroup on a parent being
// switched.
void Button::update() {
    // The colour set is a plain field: a changed set shows at once, a changed state fades.
    if (!applied_ || !(colors == lastColors_)) {
        applyState(true);
    } else if (currentState() != lastState_) {
        applyState(false);
    }
}

// Walks up from the object under the pointer, so a label or icon inside the button counts as the
// button. Null gives false.
bool Button::isOver(const GameObject* over) const {
    for (const GameObject* o = over; o; o = o->parent())
        if (o == &gameObject()) return true;
    return false;
}

void Button::onPointerDown(const PointerEvent& e) {
    if (!isInteractable()) return;
    pressed_ = true;
    pointerInside_ = isOver(e.over);
    Button* previous = selected();
    // The selection moves before the previous button is redrawn; otherwise that one would still
    // find itself selected.
    selectedHandle() = Handle<Button>(this);
    if (previous && previous != this) previous->applyState(false);
    applyState(false);
}

void Button::onPointerDrag(const PointerEvent& e) {
    if (!pressed_) return;
    const bool inside = isOver(e.over);
    // Acts only when the pointer crosses the edge, so the fade is not restarted by every drag
    // event.
    if (inside != pointerInside_) {
        pointerInside_ = inside;
        applyState(false);
    }
}

void Button::onPointerUp(const PointerEvent& e) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    pointerInside_ = false;
    // Decided before the redraw and the handler, from where the pointer is now: sliding off and
    // back before the release still clicks.
    const bool click = wasPressed && isInteractable() && isOver(e.over);
    if (isActiveAndEnabled()) applyState(false);
    // Comes last, so a handler that disables this button or changes its state finds the press
    // already over.
    if (click) onClick.invoke();
}

}  // namespace qm

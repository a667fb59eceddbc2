/*
 * Turns a tap on a button that is not interactable into a sound, a fading shake and a line of text
 * on a separate plate. Pointer down records whether the button was locked, pointer up confirms the
 * tap and calls answer, and update then plays the shake out of wobbleLeft_. The plate hides itself
 * from its own update.
 */
#include "content/kit/locked_answer.h"

#include <cmath>

#include "core/sound/sound_manager.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace kit {

namespace {

bool within(const qm::GameObject* o, const qm::GameObject& self) {
    for (; o; o = o->parent())
        if (o == &self) return true;
    return false;
}

}  // namespace

void LockedLine::show(const std::string& line) {
    if (auto* text = gameObject().getComponentInChildren<qm::UiText>(true)) text->text = line;
    gameObject().setActive(true);
    // Each call moves the deadline, so a second line shown 1 s after the first stays up until 3.5
    // s.
    hideAt_ = engine().time().unscaledTime + kShownSec;
}

void LockedLine::update() {
    if (engine().time().unscaledTime >= hideAt_) gameObject().setActive(false);
}

bool LockedAnswer::locked() const {
    const auto* button = getComponent<qm::Button>();
    return button && !button->isInteractable();
}

std::string LockedAnswer::line() const {
    const qm::UiText* t = wording.get();
    std::string text = t ? t->text : std::string();
    // Only the first "{}" is filled.
    if (const size_t at = text.find("{}"); at != std::string::npos) text.replace(at, 2, fill ? fill() : "");
    return text;
}

void LockedAnswer::answer() {
    wobbleLeft_ = kWobbleSec;
    if (SoundManager* sm = SoundManager::soundManager.get()) sm->playSfx(sound, 0.5f);
    if (LockedLine* l = lockedLine.get()) l->show(line());
}

void LockedAnswer::onPointerDown(const qm::PointerEvent& /*event*/) {
    pressed_ = locked();
}

void LockedAnswer::onPointerUp(const qm::PointerEvent& event) {
    const bool tapped = pressed_ && within(event.over, gameObject());
    pressed_ = false;
    // Checked again, since the button may have been unlocked between press and release.
    if (tapped && locked()) answer();
}

void LockedAnswer::update() {
    if (wobbleLeft_ <= 0.0f) return;
    wobbleLeft_ -= engine().time().unscaledDeltaTime;
    if (wobbleLeft_ <= 0.0f) {
        wobbleLeft_ = 0.0f;
        transform().localRotationDeg = 0.0f;
        return;
    }
    // A quick shake that dies away: a few swings either side, smaller each time.
    const float t = kWobbleSec - wobbleLeft_;
    // The swing shrinks in step with the time left: at 0.225 s it is at most 4.5 degrees.
    transform().localRotationDeg = kWobbleDeg * std::sin(t * 42.0f) * (wobbleLeft_ / kWobbleSec);
}

void LockedAnswer::onDisable() {
    pressed_ = false;
    // A button disabled in mid-shake would otherwise come back tilted.
    if (wobbleLeft_ > 0.0f) transform().localRotationDeg = 0.0f;
    wobbleLeft_ = 0.0f;
}

}  // namespace kit

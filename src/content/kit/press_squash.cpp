#include "content/kit/press_squash.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/ui/button.h"

namespace kit {

void PressSquash::update() {
    const auto* button = getComponent<qm::Button>();
    const bool held = button && button->currentState() == qm::Button::State::Pressed;
    const float target = held ? rest * kHeld : rest;
    // Settled at rest: leave the scale alone (another animation may own it, and an idle screen stays idle).
    if (!held && !moving_) return;
    if (!moving_) {
        scale_ = transform().localScale.x;
        speed_ = 0.0f;
        moving_ = true;
    }
    // A stiff, lightly damped spring: a quick squash, and a small bounce past the rest scale on release.
    const float dt = std::min(engine().time().unscaledDeltaTime, 1.0f / 30.0f);
    speed_ += ((target - scale_) * 900.0f - speed_ * 30.0f) * dt;
    scale_ += speed_ * dt;
    if (!held && std::fabs(scale_ - rest) < 1e-3f && std::fabs(speed_) < 1e-2f) {
        scale_ = rest;
        moving_ = false;
    }
    transform().localScale = {scale_, scale_};
}

void PressSquash::onDisable() {
    if (!moving_) return;
    moving_ = false;
    transform().localScale = {rest, rest};
}

}  // namespace kit

#include "content/kit/idle_motion.h"

#include <cmath>

#include "content/kit/press_squash.h"
#include "platform/anim/motion_preference.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace kit {

namespace {
constexpr float kTwoPi = 6.2831853f;
}

bool motionBeat(const qm::Engine& engine, long& lastBeat) {
    if (qm::motionReduced()) return false;  // the player asked for less motion: idle things stand still
    const long beat = static_cast<long>(std::floor(engine.time().unscaledTime / kMoveEverySec));
    if (beat == lastBeat) return false;
    lastBeat = beat;
    return true;
}

void IdleBob::start() {
    // The bob is measured from this position, so a later move of the widget by other code is
    // overwritten.
    if (auto* rt = getComponent<qm::RectTransform>()) home_ = rt->anchoredPosition;
    clock_ = phaseSec;
}

void IdleBob::update() {
    auto* rt = getComponent<qm::RectTransform>();
    if (!rt || periodSec <= 0.0f) return;
    if (qm::motionReduced()) {
        if (rt->anchoredPosition != home_) rt->anchoredPosition = home_;
        return;
    }
    clock_ += engine().time().unscaledDeltaTime;
    if (!motionBeat(engine(), beat_)) return;  // the frames between are left unchanged, so not drawn
    rt->anchoredPosition = home_ + qm::Vec2{0.0f, amplitude * std::sin(kTwoPi * clock_ / periodSec)};
    transform().jump();  // shown at once, not blended between steps: an idle screen draws on the beats only
}

void PulseWhileShowing::update() {
    const auto* image = getComponent<qm::UiImage>();
    const bool show = image && sprite && image->sprite == sprite;
    auto* squash = getComponent<PressSquash>();
    if (!show) {
        if (pulsing_) {
            pulsing_ = false;
            if (squash) squash->rest = 1.0f;
            transform().localScale = {1.0f, 1.0f};
        }
        return;
    }
    pulsing_ = true;
    clock_ += engine().time().unscaledDeltaTime;
    if (!motionBeat(engine(), beat_)) return;
    const float s = 1.0f + amount * 0.5f * (1.0f + std::sin(kTwoPi * clock_ / periodSec));
    if (squash) squash->rest = s;
    transform().localScale = {s, s};
    transform().jump();  // shown at once, not blended between steps: an idle screen draws on the beats only
}

}  // namespace kit

/*
 * Gives a panel an entering and a leaving animation, each pairing a scale with a fade, and makes
 * the entering one the default state.
 */
#include "content/kit/pop_animation.h"

#include <utility>

#include "platform/anim/animation.h"
#include "platform/object/game_object.h"
#include "platform/ui/canvas.h"

namespace kit {

qm::Animation& popAnimation(qm::GameObject& panel, const PopAnimationDef& def) {
    panel.addComponent<qm::CanvasGroup>();
    auto& anim = panel.addComponent<qm::Animation>();
    anim.unscaledTime = true;
    qm::AnimationClip in;
    in.name = def.inState;
    // The fade ends 0.1 s before the scale, so the panel is fully opaque while the overshoot
    // settles.
    in.scale({0.85f, 0.85f}, {1.0f, 1.0f}, 0.3f, qm::Ease::OutBack);
    in.fade(0.0f, 1.0f, 0.2f);
    anim.addState(std::move(in));
    qm::AnimationClip out;
    out.name = def.outState;
    // Scale and fade share one duration, so the panel reaches its smallest size just as it
    // vanishes.
    out.scale({1.0f, 1.0f}, {def.outScale, def.outScale}, def.outSec, qm::Ease::InBack);
    out.fade(1.0f, 0.0f, def.outSec);
    anim.addState(std::move(out));
    anim.defaultState = def.inState;
    return anim;
}

}  // namespace kit

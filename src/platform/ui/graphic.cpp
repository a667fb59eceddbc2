/*
 * Computes the colour a widget shows from its authored colour and two independent fades, one for
 * alpha and one for tint. A fade stores its end points, start time and clock choice; each read
 * works out the current value from those, so nothing is advanced per frame.
 */
#include "platform/ui/graphic.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/object/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace qm {
namespace {
Color lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

Color UiGraphic::Fade::valueAt(double nowSec) const {
    // Returning early for a zero duration also keeps the division below from dividing by zero.
    // Fading 1 to 0 over 2 s from time 10 gives t = 0.25 and a value of 0.75 at time 10.5.
    if (durationSec <= 0.0f || nowSec >= startSec + durationSec) return to;
    const float t = static_cast<float>(std::clamp((nowSec - startSec) / durationSec, 0.0, 1.0));
    return lerp(from, to, t);
}

double UiGraphic::now(bool realTime) const {
    const Engine* e = gameObject().engine();
    if (!e) return 0.0;
    return realTime ? e->time().unscaledTime : e->time().time;
}

void UiGraphic::crossFadeAlpha(float alpha, float durationSec, bool ignoreTimeScale) {
    // Read before alpha_ is overwritten, since it depends on the old fade and its clock; a
    // replaced fade continues without a jump.
    const float current = fadeAlpha();
    alpha_.from = {1, 1, 1, current};
    alpha_.to = {1, 1, 1, std::clamp(alpha, 0.0f, 1.0f)};
    alpha_.realTime = ignoreTimeScale;
    alpha_.startSec = now(ignoreTimeScale);
    alpha_.durationSec = durationSec > 0.0f ? durationSec : 0.0f;
}

void UiGraphic::crossFadeColor(Color tint, float durationSec, bool ignoreTimeScale) {
    tint_.from = this->tint();
    tint_.to = tint;
    tint_.realTime = ignoreTimeScale;
    tint_.startSec = now(ignoreTimeScale);
    tint_.durationSec = durationSec > 0.0f ? durationSec : 0.0f;
}

float UiGraphic::fadeAlpha() const {
    return alpha_.valueAt(now(alpha_.realTime)).a;
}
Color UiGraphic::tint() const {
    return tint_.valueAt(now(tint_.realTime));
}

bool UiGraphic::isFading() const {
    return alpha_.runningAt(now(alpha_.realTime)) || tint_.runningAt(now(tint_.realTime));
}

Color UiGraphic::ownDisplayedColor() const {
    const Color t = tint();
    // The tint itself is not clamped, so one above 1 can brighten: 0.5 × 1.5 shows as 0.75.
    return {std::clamp(color.r * t.r, 0.0f, 1.0f), std::clamp(color.g * t.g, 0.0f, 1.0f),
            std::clamp(color.b * t.b, 0.0f, 1.0f), std::clamp(color.a * t.a * fadeAlpha(), 0.0f, 1.0f)};
}

Color UiGraphic::displayedColor() const {
    // For callers outside the canvas walk; drawing with it would apply group alphas twice, turning
    // 0.5 into 0.25.
    Color c = ownDisplayedColor();
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (const auto* g = o->getComponent<CanvasGroup>(); g && g->enabled())
            c.a *= std::clamp(g->alpha, 0.0f, 1.0f);
    return c;
}

RectTransform* UiGraphic::rectTransform() const {
    return gameObject().getComponent<RectTransform>();
}

}  // namespace qm

#pragma once
// UiGraphic: what every drawn interface widget shares (the image and the text derive from it). Widgets are
// drawn by their canvas, in hierarchy order (drawInCanvas); a graphic outside any canvas is not drawn.
//
// The colour shown is `color` × the tint (a button's colour set drives the tint) with its alpha also
// multiplied by the fade alpha (crossFadeAlpha) and by every CanvasGroup above. Tint and fade are kept apart
// from `color`, so a fade or a button state never overwrites the authored colour.
//
// Cross-fades are evaluated from the engine's clocks when asked, so they need no per-frame work: a fade
// started with ignoreTimeScale runs on real time and goes on while the game clock is stopped.
#include "platform/math/vec2.h"
#include "platform/render/drawable.h"

namespace qm {

class RectTransform;

class UiGraphic : public Drawable {
  public:
    QM_COMPONENT_BASE(UiGraphic, Drawable);

    Color color = Color::white();
    // When false the widget is drawn but never takes the pointer.
    bool raycastTarget = true;

    // Fades the fade alpha from its current value to `alpha` over `durationSec`. A duration of 0 or less sets
    // it at once. Starting a new fade replaces the running one.
    void crossFadeAlpha(float alpha, float durationSec, bool ignoreTimeScale);
    // Fades the tint to `tint` the same way (buttons use this for their colour states).
    void crossFadeColor(Color tint, float durationSec, bool ignoreTimeScale);
    float fadeAlpha() const;
    Color tint() const;
    // True while a fade has not reached its end.
    bool isFading() const;

    // color × tint, alpha × fade alpha × every CanvasGroup alpha above.
    Color displayedColor() const;
    // The same without the CanvasGroups (the renderer multiplies those in as it walks the tree).
    Color ownDisplayedColor() const;

    RectTransform* rectTransform() const;

  private:
    struct Fade {
        Color from{1, 1, 1, 1};
        Color to{1, 1, 1, 1};
        double startSec = 0;
        float durationSec = 0;
        bool realTime = false;
        Color valueAt(double nowSec) const;
        bool runningAt(double nowSec) const { return nowSec < startSec + durationSec; }
    };
    double now(bool realTime) const;
    Fade alpha_;
    Fade tint_;
};

}  // namespace qm

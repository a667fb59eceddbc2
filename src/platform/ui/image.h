#pragma once
// UiImage: a sprite drawn into its RectTransform's rectangle, tinted by its colour. With no sprite it draws a
// plain rectangle of its colour (fade panels, dimmers).
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"

namespace qm {

class UiImage : public Behaviour<UiImage, UiGraphic> {
  public:
    enum class Type {
        Simple,  // stretched over the rectangle
        Sliced,  // nine-slice: the sprite's border stays unscaled, the middle stretches (panels, buttons)
        Filled,  // only the part given by fillAmount, from the side given by fillOrigin
    };
    enum class FillOrigin { Left, Right, Bottom, Top };

    SpriteRef sprite;
    Type type = Type::Simple;
    // Simple and Filled: keep the sprite's shape, centred in the rectangle.
    bool preserveAspect = false;
    float fillAmount = 1.0f;  // 0..1
    FillOrigin fillOrigin = FillOrigin::Left;

    void drawInCanvas(Renderer& renderer, float groupAlpha) const override;
};

}  // namespace qm

#pragma once
// UiText: a label drawn with a TrueType font inside its RectTransform's rectangle.
//
// Sizes are canvas units (font size 80 is 80 of the 1080 units of the canvas height). The text may carry
// rich-text tags (<size=N> and the others of rich_text.h) and line feeds. Each renderer keeps each label's
// rendered texture and draws it again until the text, size, style, colour or font changes.
//
// Unlike images, labels do not take the pointer by default (raycastTarget false), so a label never blocks the
// button or the world under it.
#include <string>

#include "platform/ui/font.h"
#include "platform/ui/graphic.h"

namespace qm {

enum class FontStyle { Normal, Bold, Italic, BoldItalic };

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class UiText : public Behaviour<UiText, UiGraphic> {
  public:
    enum class HorizontalOverflow { Wrap, Overflow };
    enum class VerticalOverflow { Truncate, Overflow };

    UiText() { raycastTarget = false; }

    std::string text;
    FontRef font;  // null: the default font
    int fontSize = 40;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
    bool richText = true;
    float lineSpacing = 1.0f;
    // An outline around the letters (canvas units; 0: none), for numbers that sit on pictures.
    float outlineWidth = 0.0f;
    Color outlineColor{0.18f, 0.1f, 0.24f, 1.0f};

    // Through the renderer's TextRenderer (text_renderer.h), which keeps the rendered label.
    void drawInCanvas(Renderer& renderer, float groupAlpha) const override;
};

}  // namespace qm

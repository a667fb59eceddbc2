#pragma once
// Small builders for the game scene's interface: a widget object placed in its parent, an image, a label, a
// button. Each returns what it made so the scene builder can wire it; nothing here holds state.
#include <string>

#include "platform/math/vec2.h"
#include "platform/object/game_object.h"
#include "platform/render/sprite.h"
#include "platform/ui/text.h"

namespace qm {
class Engine;
class UiImage;
class Button;
class RectTransform;
}  // namespace qm

namespace gamescene::ui {

// A widget object under `parent`, with a fixed size at `anchor` of the parent (pivot there too), moved by
// `pos`.
qm::GameObject& widget(qm::Engine& e, std::string name, qm::GameObject* parent, qm::Vec2 anchor,
                       qm::Vec2 size, qm::Vec2 pos = {});
// A widget object that fills its parent.
qm::GameObject& filler(qm::Engine& e, std::string name, qm::GameObject* parent);

// An image of an art item on `o`. Decorative images (the default) let taps through to what lies under them.
qm::UiImage& image(qm::GameObject& o, std::string_view artName, bool takesTaps = false);
qm::UiImage& sliced(qm::GameObject& o, std::string_view artName, bool takesTaps = false);
// A plain coloured rectangle (dimmers, glows); takes the pointer when `takesTaps`.
qm::UiImage& tint(qm::GameObject& o, qm::Color color, bool takesTaps);

qm::UiText& label(qm::GameObject& o, std::string text, int size,
                  qm::TextAnchor align = qm::TextAnchor::MiddleCenter, qm::Color color = qm::Color::white(),
                  bool bold = true);

// A round button with an icon glyph over it.
qm::Button& roundButton(qm::Engine& e, std::string name, qm::GameObject* parent, qm::Vec2 anchor,
                        qm::Vec2 pos, std::string_view face, std::string_view icon, float size = 150.0f);
// A wide button with a caption.
qm::Button& wideButton(qm::Engine& e, std::string name, qm::GameObject* parent, qm::Vec2 anchor, qm::Vec2 pos,
                       std::string_view face, std::string caption, qm::Vec2 size = {420.0f, 150.0f});

}  // namespace gamescene::ui

#pragma once
// Small builders for the scenes of this folder: canvases, widgets placed in their parent, images of art
// items, labels, buttons, the time bar, and the sound manager's object. Each returns what it made so the
// builder can wire it. Pictures are drawn in the background (a scene shows before all its art is ready).
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/math/vec2.h"
#include "platform/object/game_object.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace qm {
class Engine;
class Button;
class Slider;
}  // namespace qm
class SoundManager;

namespace scenes {

// The interface sprite of an art item (one sprite pixel is one canvas unit), drawn at `heightPx` (0: its
// recommended height), with the nine-slice border the art book gives it. Cached per name and height; null
// (and a log line) for an unknown name.
qm::SpriteRef uiSprite(std::string_view artName, int heightPx = 0);
// A world sprite of an art item: `unitsHigh` world units tall, drawn at `heightPx`.
qm::SpriteRef worldSprite(std::string_view artName, float unitsHigh = 1.0f, int heightPx = 0);
// A sound of the sound book; the music loops are made in the background. Cached per name.
qm::AudioClipRef soundClip(std::string_view name);

// A root canvas covering the reference canvas.
qm::GameObject& canvas(qm::Engine& e, std::string name, int sortingOrder = 0);
// A widget of fixed size at `anchor` of its parent (pivot there too), moved by `pos`.
qm::GameObject& widget(qm::Engine& e, std::string name, qm::GameObject& parent, qm::Vec2 anchor,
                       qm::Vec2 size, qm::Vec2 pos = {});
// A widget stretched over its parent, inset by the two offsets.
qm::GameObject& stretched(qm::Engine& e, std::string name, qm::GameObject& parent, qm::Vec2 offsetMin = {},
                          qm::Vec2 offsetMax = {});

qm::UiImage& image(qm::GameObject& o, std::string_view artName,
                   qm::UiImage::Type type = qm::UiImage::Type::Simple, bool raycastTarget = false);
qm::UiImage& plain(qm::GameObject& o, qm::Color color, bool raycastTarget = false);
qm::UiText& label(qm::GameObject& o, std::string text, int size,
                  qm::TextAnchor align = qm::TextAnchor::MiddleCenter, qm::Color color = qm::Color::white(),
                  bool bold = true);

// A wide button of a nine-slice face with a caption in its child "Text".
qm::Button& captionButton(qm::Engine& e, std::string name, qm::GameObject& parent, qm::Vec2 anchor,
                          qm::Vec2 pos, qm::Vec2 size, std::string_view face, std::string caption);
// A round button with an icon in its child "Icon".
qm::Button& iconButton(qm::Engine& e, std::string name, qm::GameObject& parent, qm::Vec2 anchor, qm::Vec2 pos,
                       float size, std::string_view face, std::string_view icon);
// A time bar: frame, fill area with its fill, three star marks as children "Star1".."Star3" of the bar.
qm::Slider& timeBar(qm::Engine& e, std::string name, qm::GameObject& parent, qm::Vec2 anchor, qm::Vec2 pos,
                    qm::Vec2 size);

// The sound manager's object: a root "SoundManager" with its two sources and clips wired.
SoundManager& soundManagerObject(qm::Engine& e);

}  // namespace scenes

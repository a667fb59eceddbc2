/*
 * Builds one entry as a picture object under the grid and a text object under the picture, so the
 * count belongs to its picture in the hierarchy. Both are created through the engine, and the
 * result only points at them.
 */
#include "core/level/goal_entry.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {
// The count under each picture, in interface canvas units.
constexpr qm::Vec2 kCountSize{150.0f, 80.0f};
constexpr qm::Vec2 kCountPosition{0.0f, -110.0f};
constexpr int kCountFontSize = 80;
}  // namespace

GoalEntry makeGoalEntry(qm::Engine& engine, qm::GameObject& grid, const Goal& goal, const qm::FontRef& font) {
    qm::GameObject& picture = engine.createObject("Goal Game Object - Image", &grid);
    picture.addComponent<qm::RectTransform>();
    auto& image = picture.addComponent<qm::UiImage>();
    // A goal whose prefab is gone, or has no sprite renderer, still gets its entry and count; the
    // image just keeps its default sprite.
    if (const qm::GameObject* prefab = goal.prefab.get())
        if (const auto* sprite = prefab->getComponent<qm::SpriteRenderer>()) image.sprite = sprite->sprite;

    qm::GameObject& label = engine.createObject("Goal Game Object - Text", &picture);
    label.addComponent<qm::RectTransform>().place({0.5f, 0.5f}, kCountSize, kCountPosition);
    auto& text = label.addComponent<qm::UiText>();
    text.fontSize = kCountFontSize;
    text.fontStyle = qm::FontStyle::Normal;
    text.alignment = qm::TextAnchor::MiddleCenter;
    text.text = std::to_string(goal.numTaps);
    text.font = font;
    text.color = qm::Color::white();
    text.outlineWidth = 5.0f;  // white on a dark outline reads on any panel
    // A count too big for the 150 by 80 box runs past its edges instead of being wrapped or cut.
    text.horizontalOverflow = qm::UiText::HorizontalOverflow::Overflow;
    text.verticalOverflow = qm::UiText::VerticalOverflow::Overflow;
    return {&picture, &text};
}

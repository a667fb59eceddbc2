/*
 * Assembles interface objects from a rectangle plus a picture, a text or a button. Two builders
 * create a placed object, others add one look to an object the caller already has, and the button
 * builders chain both kinds. Plain colours and texts are handed on to the shared scene kit.
 */
#include "content/game_scene/ui_kit.h"

#include "content/scenes/scene_kit.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace gamescene::ui {

qm::GameObject& widget(qm::Engine& e, std::string name, qm::GameObject* parent, qm::Vec2 anchor,
                       qm::Vec2 size, qm::Vec2 pos) {
    qm::GameObject& o = e.createObject(std::move(name), parent);
    o.addComponent<qm::RectTransform>().place(anchor, size, pos);
    return o;
}

qm::GameObject& filler(qm::Engine& e, std::string name, qm::GameObject* parent) {
    qm::GameObject& o = e.createObject(std::move(name), parent);
    o.addComponent<qm::RectTransform>().stretchToParent();
    return o;
}

qm::UiImage& image(qm::GameObject& o, std::string_view artName, bool takesTaps) {
    auto& img = o.addComponent<qm::UiImage>();
    img.sprite = scenes::uiSprite(artName);
    img.preserveAspect = true;
    img.raycastTarget = takesTaps;
    return img;
}

// Slicing lets one face fill rectangles of different proportions, such as the 420 by 150 default
// of a wide button, where image() keeps the picture's own proportions.
qm::UiImage& sliced(qm::GameObject& o, std::string_view artName, bool takesTaps) {
    auto& img = o.addComponent<qm::UiImage>();
    img.sprite = scenes::uiSprite(artName);
    img.type = qm::UiImage::Type::Sliced;
    img.raycastTarget = takesTaps;
    return img;
}

qm::UiImage& tint(qm::GameObject& o, qm::Color color, bool takesTaps) {
    return scenes::plain(o, color, takesTaps);
}

qm::UiText& label(qm::GameObject& o, std::string text, int size, qm::TextAnchor align, qm::Color color,
                  bool bold) {
    return scenes::label(o, std::move(text), size, align, color, bold);
}

qm::Button& roundButton(qm::Engine& e, std::string name, qm::GameObject* parent, qm::Vec2 anchor,
                        qm::Vec2 pos, std::string_view face, std::string_view icon, float size) {
    qm::GameObject& o = widget(e, std::move(name), parent, anchor, {size, size}, pos);
    // The face takes the taps for the button on the same object; the icon keeps the default of
    // letting them through, so it does not block the face.
    image(o, face, true);
    auto& button = o.addComponent<qm::Button>();
    // The icon is centred at 62% of the face: 93 units on the default 150.
    qm::GameObject& glyph = widget(e, "Icon", &o, {0.5f, 0.5f}, {size * 0.62f, size * 0.62f});
    image(glyph, icon);
    return button;
}

qm::Button& wideButton(qm::Engine& e, std::string name, qm::GameObject* parent, qm::Vec2 anchor, qm::Vec2 pos,
                       std::string_view face, std::string caption, qm::Vec2 size) {
    qm::GameObject& o = widget(e, std::move(name), parent, anchor, size, pos);
    sliced(o, face, true);
    auto& button = o.addComponent<qm::Button>();
    qm::GameObject& text = filler(e, "Text", &o);
    // The caption's size follows the height alone, cut to a whole number: 150 gives 60. A long
    // caption does not shrink it.
    label(text, std::move(caption), static_cast<int>(size.y * 0.4f));
    return button;
}

}  // namespace gamescene::ui

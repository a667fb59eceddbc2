/*
 * Supplies the pieces that the menu's panel builders share and keeps a few objects' visibility in
 * step while the menu runs. A dialog is a dimmer with its window as child 0; card relies on that
 * order to get from one to the other. MenuPanels keeps no flags of its own: it reads the active
 * state of the objects behind its handles, so changes made elsewhere are respected.
 */
#include "content/scenes/menu_parts.h"

#include "content/kit/pop_animation.h"
#include "content/scenes/scenes.h"
#include "core/utils/show.h"
#include "menus/scene_audio.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"

namespace scenes {

using qm::GameObject;
using qm::Handle;
using qm::Vec2;

// Expects the guide panel to hold the guide's steps as child 0 and the message as child 1. If the
// steps are missing or hidden, the whole panel closes with the message.
void MenuPanels::closeWorldMessage() {
    GameObject* guide = panelGuide.get();
    if (!guide) return;
    if (GameObject* message = guide->child(1)) message->setActive(false);
    const GameObject* steps = guide->child(0);
    if (!steps || !steps->activeSelf()) guide->setActive(false);
}

void MenuPanels::update() {
    GameObject* ticket = ticketButton.get();
    const GameObject* wheel = wheelButton.get();
    // Acts only on a difference, so setActive is not called every frame.
    if (ticket && wheel && ticket->activeSelf() != wheel->activeSelf()) ticket->setActive(wheel->activeSelf());
    // Anything added below this line runs only on the frame the chord is pressed.
    if (!engine().chordPressedThisFrame(kDebugChord)) return;
    if (GameObject* panel = panelDebug.get()) panel->setActive(!panel->activeSelf());
}

qm::Button& clicking(qm::Button& button, SceneAudio& audio) {
    button.onClick.addPersistentListener(audio, &SceneAudio::click);
    return button;
}

qm::UiText& paragraph(qm::Engine& e, GameObject& parent, std::string name, const kit::Place& place,
                      std::string text, int size) {
    qm::UiText& t =
        kit::text(e, parent,
                  {.name = std::move(name),
                   .place = place,
                   .label = {.text = std::move(text), .size = size, .color = kBrown, .bold = false}});
    t.horizontalOverflow = qm::UiText::HorizontalOverflow::Wrap;
    return t;
}

// The title is 120 narrower than the window: 1580 for the shop's 1700.
GameObject& dialog(qm::Engine& e, GameObject& parent, std::string name, Vec2 size, std::string title) {
    GameObject& dimmer = kit::overlay(e, parent, std::move(name), kDim);
    GameObject& window = kit::panel(
        e, dimmer,
        {.name = "Card",
         .place = kit::centred({0.5f, 0.5f}, size),
         .title = kit::TextDef{.name = "Title",
                               .place = kit::centred({0.5f, 1.0f}, {size.x - 120.0f, 110.0f}, {0, -85}),
                               .label = {.text = std::move(title), .size = 70, .color = kBrown}}});
    popIn(window);
    dimmer.setActive(false);
    return dimmer;
}

void popIn(GameObject& window) {
    kit::popAnimation(window, {.inState = "WindowIn", .outState = "WindowOut"});
}

// Pass only an object returned by dialog, since child 0 is dereferenced unchecked.
GameObject& card(GameObject& dialogObject) {
    return *dialogObject.child(0);
}

GameObject& picture(qm::Engine& e, GameObject& parent, std::string name, std::string_view art, Vec2 size,
                    Vec2 pos) {
    GameObject& o = kit::widget(e, parent, std::move(name), kit::centred({0.5f, 0.5f}, size, pos));
    kit::image(o, art);
    return o;
}

}  // namespace scenes

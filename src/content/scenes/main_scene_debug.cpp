// The main menu's hidden debug panel, for testing progress: opened and closed with Ctrl+Shift+D. A
// digits-only field sets the levels won with three stars; a button resets the saved game.
#include "content/kit/back_out.h"
#include "content/scenes/menu_parts.h"
#include "content/scenes/scenes.h"
#include "menus/scene_audio.h"
#include "menus/ui_buttons.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"

namespace scenes {

using qm::GameObject;
using qm::Handle;

// Builds the debug dialog once, as a card holding a number field and three buttons, and wires each
// button to code that lives elsewhere. The two action buttons call UIButtons, and the close button
// goes through MenuPanels, so nothing here changes the saved game itself. Both p.buttons and
// p.panels are used as listener targets, so they must be set up before this runs. The finished
// panel is handed back through p.panels.
void buildDebugPanel(MainSceneParts& p) {
    GameObject& debug = dialog(p.e, p.ui, "PanelDebug", {980, 660}, "Debug");
    {
        GameObject& c = card(debug);
        paragraph(p.e, c, "FieldLabel", kit::centred({0.5f, 0.5f}, {820, 70}, {0, 140}),
                  "Levels won with three stars:", 42);
        GameObject& fieldObject =
            kit::widget(p.e, c, "LevelsInput", kit::centred({0.5f, 0.5f}, {360, 110}, {0, 50}));
        // The background takes taps because it is the field's clickable area.
        kit::sliced(fieldObject, "PanelInner", {.taps = kit::Taps::Take});
        auto& field = fieldObject.addComponent<qm::InputField>();
        field.digitsOnly = true;
        // With digits only, four characters bound the entry to 0 to 9999 and rule out a minus
        // sign; the field can still be left empty.
        field.characterLimit = 4;
        field.textComponent = Handle<qm::UiText>(
            &kit::text(p.e, fieldObject, {.name = "Text", .label = {.size = 60, .color = kBrown}}));
        field.placeholder = Handle<GameObject>(
            &kit::text(p.e, fieldObject,
                       {.name = "Placeholder",
                        .label = {.text = "0", .size = 60, .color = {0.55f, 0.45f, 0.4f, 0.7f}}})
                 .gameObject());
        paragraph(p.e, c, "Note", kit::centred({0.5f, 0.5f}, {860, 70}, {0, -35}),
                  "They count when the level map opens.", 36);
        // The listener is given a handle to the field, not its text, which is still empty while
        // the panel is being built. At 380 wide and centred on -210 and 210, the two buttons leave
        // a gap of 40.
        clicking(kit::captionButton(p.e, c,
                                    {.name = "SetLevelsButton",
                                     .place = kit::centred({0.5f, 0.0f}, {380, 120}, {-210, 95}),
                                     .caption = "Set levels"}),
                 p.audio)
            .onClick.addPersistentListener(p.buttons, &UIButtons::Debug_SetLevels,
                                           Handle<qm::InputField>(&field));
        clicking(kit::captionButton(p.e, c,
                                    {.name = "ResetButton",
                                     .place = kit::centred({0.5f, 0.0f}, {380, 120}, {210, 95}),
                                     .face = "ButtonRed",
                                     .caption = "Reset game"}),
                 p.audio)
            .onClick.addPersistentListener(p.buttons, &UIButtons::Debug_ResetGameState);
        qm::Button& close = clicking(kit::iconButton(p.e, c,
                                                     {.name = "DebugCloseButton",
                                                      .place = kit::centred({1.0f, 1.0f}, {110, 110}, {-30, -30}),
                                                      .face = "RoundButtonRed",
                                                      .icon = "IconClose"}),
                                     p.audio);
        // Hides the whole dialog, not just the card inside it.
        close.onClick.addPersistentListener(p.panels, &MenuPanels::hide, Handle<GameObject>(&debug));
        kit::backOut(debug, close);
    }
    p.panels.panelDebug = Handle<GameObject>(&debug);
}

}  // namespace scenes

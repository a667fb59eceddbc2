#pragma once
// InputField: an editable line of text. A press on it gives it the keyboard focus; typed text is appended,
// Backspace removes the last character, Return or a press elsewhere ends the edit (onEndEdit).
//
// With digitsOnly, characters other than 0-9 are kept out, whether typed or set by code. characterLimit 0
// means no limit. The text widget shows the text, or the placeholder widget is shown while it is empty.
#include <string>
#include <string_view>

#include "platform/object/component.h"
#include "platform/object/handle.h"
#include "platform/ui/ui_event.h"

namespace qm {

class UiText;

class InputField : public Behaviour<InputField> {
  public:
    Handle<UiText> textComponent;
    Handle<GameObject> placeholder;
    bool digitsOnly = false;
    int characterLimit = 0;
    bool interactable = true;
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Filters (digits only, limit), shows it and fires onValueChanged when it changed.
    void setText(std::string_view text);

    bool isFocused() const;
    void focus();
    void unfocus();

    // Keyboard input for the focused field (the window sends these).
    static InputField* focused();
    static void typeText(std::string_view utf8);
    static void backspace();
    static void submit();

    void onPointerDown(const PointerEvent& e) override;
    void onDisable() override;
    void start() override;

  private:
    void refreshView();
    std::string text_;
};

}  // namespace qm

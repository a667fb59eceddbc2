/*
 * Holds one line of editable text and routes typing to whichever field has focus. One shared
 * handle names that field, so at most one has it. Typing and backspace build a new string and pass
 * it to setText, which filters it, updates the label and placeholder, and reports changes.
 */
#include "platform/ui/input_field.h"

#include "platform/object/game_object.h"
#include "platform/ui/text.h"

namespace qm {
namespace {
Handle<InputField>& focusHandle() {
    static Handle<InputField> h;
    return h;
}
}  // namespace

void InputField::setText(std::string_view value) {
    std::string filtered;
    filtered.reserve(value.size());
    size_t count = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (digitsOnly && !(c >= '0' && c <= '9')) continue;
        if (c < 0x20 && c != '\t') continue;  // one line: no line feeds or control characters
        const bool startsChar = (c & 0xC0) != 0x80;
        if (startsChar) {
            // The limit counts UTF-8 lead bytes and stops only at one, so no character is split.
            // With limit 2, "aéb" keeps "aé", three bytes.
            if (characterLimit > 0 && static_cast<int>(count) >= characterLimit) break;
            ++count;
        }
        filtered.push_back(static_cast<char>(c));
    }
    // Unchanged text still refreshes the view but raises no event.
    if (filtered == text_) {
        refreshView();
        return;
    }
    text_ = std::move(filtered);
    refreshView();
    onValueChanged.invoke(text_);
}

bool InputField::isFocused() const {
    // Ignores whether the field is active, unlike focused(), so onDisable can still release the
    // focus.
    return focusHandle().get() == this;
}

void InputField::focus() {
    if (!interactable) return;
    InputField* current = focused();
    if (current == this) return;
    // The old field's onEndEdit runs before the new one takes focus.
    if (current) current->unfocus();
    focusHandle() = Handle<InputField>(this);
}

void InputField::unfocus() {
    if (!isFocused()) return;
    // Cleared before the event, so a handler that calls unfocus again returns at once.
    focusHandle().reset();
    onEndEdit.invoke(text_);
}

InputField* InputField::focused() {
    InputField* f = focusHandle().get();
    return f && f->isActiveAndEnabled() ? f : nullptr;
}

void InputField::typeText(std::string_view utf8) {
    if (InputField* f = focused()) f->setText(f->text_ + std::string(utf8));
}

void InputField::backspace() {
    InputField* f = focused();
    if (!f || f->text_.empty()) return;
    std::string t = f->text_;
    // Steps back over continuation bytes to the lead byte, so a two-byte "é" goes in one press.
    size_t cut = t.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;
    t.erase(cut);
    f->setText(t);
}

void InputField::submit() {
    if (InputField* f = focused()) f->unfocus();
}

void InputField::onPointerDown(const PointerEvent&) {
    focus();
}

void InputField::onDisable() {
    if (isFocused()) unfocus();
}

void InputField::start() {
    refreshView();
}

void InputField::refreshView() {
    if (UiText* t = textComponent.get()) t->text = text_;
    if (GameObject* p = placeholder.get()) p->setActive(text_.empty());
}

}  // namespace qm

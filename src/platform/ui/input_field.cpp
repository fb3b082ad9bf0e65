/*
 * Edits UTF-8 text at its end, working in whole characters rather than bytes. Keyboard focus goes
 * through the Ui service, and InsertText and Backspace do nothing unless focused_ is set. The
 * methods that change the text call onValueChanged afterwards, while UpdateVisuals separately
 * brings the labels into line with it.
 */
#include "platform/ui/input_field.h"

#include "platform/ui/label.h"
#include "platform/ui/ui.h"
#include "platform/world.h"

namespace lf {

namespace {

// Length of the UTF-8 sequence that starts with `lead`, or 0 for a byte that cannot start one.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII characters, so they are rejected.
    if ((lead & 0xE0) == 0xC0) return lead >= 0xC2 ? 2 : 0;
    if ((lead & 0xF0) == 0xE0) return 3;
    // Leads above 0xF4 would encode values beyond U+10FFFF.
    if ((lead & 0xF8) == 0xF0) return lead <= 0xF4 ? 4 : 0;
    return 0;
}

bool ValidSequence(std::string_view s, size_t at, int n) {
    // Must precede the loop, which reads the following bytes without a bounds check.
    if (at + static_cast<size_t>(n) > s.size()) return false;
    for (int k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[at + k]) & 0xC0) != 0x80) return false;
    return true;
}

}  // namespace

int Utf8Length(std::string_view s) {
    int count = 0;
    for (size_t i = 0; i < s.size();) {
        const int n = SequenceLength(static_cast<unsigned char>(s[i]));
        // Advancing one byte on malformed input keeps the loop moving; a lone 0x80 counts as one
        // character.
        i += (n > 0 && ValidSequence(s, i, n)) ? static_cast<size_t>(n) : 1;
        ++count;
    }
    return count;
}

void InputField::SetText(std::string_view value) {
    // Equal text returns without notifying, so a listener that sets the same value again does not
    // recurse.
    if (text == value) return;
    text.assign(value);
    onValueChanged.Invoke(text);
}

void InputField::ActivateInputField() {
    if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
    if (Ui* ui = world().GetService<Ui>()) ui->SetFocus(this);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Releases the focus only if this field holds it, so another field's focus is left alone.
    if (Ui* ui = world().GetService<Ui>(); ui != nullptr && ui->focusedField() == this)
        ui->SetFocus(nullptr);
    focused_ = false;
}

void InputField::InsertText(std::string_view utf8) {
    if (!focused_ || !IsInteractable()) return;
    int length = Utf8Length(text);
    bool changed = false;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const int n = SequenceLength(lead);
        if (n == 0 || !ValidSequence(utf8, i, n)) {  // malformed: skip the byte
            ++i;
            continue;
        }
        const bool control = n == 1 && (lead < 0x20 || lead == 0x7F);
        if (!control) {
            // Checked per character, so a long insertion is cut rather than refused: with limit 5
            // and 4 characters present, "abc" adds only "a".
            if (characterLimit > 0 && length >= characterLimit) break;
            text.append(utf8.substr(i, static_cast<size_t>(n)));
            ++length;
            changed = true;
        }
        i += static_cast<size_t>(n);
    }
    // One notification per call, however many characters were added.
    if (changed) onValueChanged.Invoke(text);
}

void InputField::Backspace() {
    if (!focused_ || !IsInteractable() || text.empty()) return;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte. For "é" after "a", the bytes
    // are 61 C3 A9: cut moves from 2 to 1 and "a" remains.
    size_t cut = text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.erase(cut);
    onValueChanged.Invoke(text);
}

void InputField::OnPointerClick(const PointerEvent&) { ActivateInputField(); }

void InputField::OnDeactivate() {
    Selectable::OnDeactivate();
    DeactivateInputField();
}

void InputField::UpdateVisuals() {
    if (Label* shown = textComponent.get(); shown != nullptr && shown->text != text)
        shown->text = text;
    if (Label* hint = placeholder.get(); hint != nullptr && hint->enabled() != text.empty())
        hint->SetEnabled(text.empty());
}

}  // namespace lf

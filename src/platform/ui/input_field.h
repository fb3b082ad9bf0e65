#pragma once
// A one-line text entry. Pressing it (while interactable) gives it the keyboard: typed text
// (SDL text input) is appended, Backspace removes the last character, Return or Escape (or a
// press anywhere else) ends the edit. Control characters are never taken; characterLimit
// (characters, not bytes; 0 = no limit) caps the length. `textComponent` shows the text and
// `placeholder` shows while the text is empty.

#include <string>
#include <string_view>

#include "platform/object.h"
#include "platform/ui/event.h"
#include "platform/ui/selectable.h"

namespace lf {

class Label;

class InputField : public Selectable {
public:
    // Read freely; SetText notifies listeners (writing the field directly does not).
    std::string text;
    int characterLimit = 0;
    Ref<Label> textComponent;
    Ref<Label> placeholder;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    void SetText(std::string_view value);
    bool isFocused() const { return focused_; }
    // Takes / gives up the keyboard (ending the edit calls onEndEdit).
    void ActivateInputField();
    void DeactivateInputField();

    // Typed text, as the system delivers it (UTF-8); filtered and capped as described above.
    void InsertText(std::string_view utf8);
    void Backspace();

    void OnPointerClick(const PointerEvent& e) override;
    void OnDeactivate() override;
    // Shows the text or the placeholder (done before every draw).
    void UpdateVisuals();

private:
    friend class Ui;
    bool focused_ = false;
    float focusTime_ = 0.0f;
};

// Number of UTF-8 characters in `s` (malformed bytes count one each).
int Utf8Length(std::string_view s);

}  // namespace lf

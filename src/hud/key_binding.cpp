/*
 * Registers the button on this object with the world's input for each key or pad button set, and
 * does nothing if either is absent.
 */
#include "hud/key_binding.h"

#include "platform/input/input.h"
#include "platform/ui/button.h"

namespace lf {

void KeyBinding::OnActivate() {
    auto* input = world().GetService<Input>();
    auto* button = gameObject().GetComponent<Button>();
    if (input == nullptr || button == nullptr) return;
    if (key != Key::Unknown) input->BindKey(key, *button);
    if (altKey != Key::Unknown) input->BindKey(altKey, *button);
    if (padButton != PadButton::None) input->BindGamepadButton(padButton, *button);
}

}  // namespace lf

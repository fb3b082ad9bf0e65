/*
 * On each activation, hands the keys and pad button that are set to the input service for the
 * Button on this object, skipping those left at their defaults.
 */
#include "hud/key_binding.h"

#include "platform/input/input.h"
#include "platform/ui/button.h"

namespace lf {

void KeyBinding::OnActivate() {
    auto* input = world().GetService<Input>();
    auto* button = gameObject().GetComponent<Button>();
    if (input == nullptr || button == nullptr) return;
    if (key != SDL_SCANCODE_UNKNOWN) input->BindKey(key, *button);
    if (altKey != SDL_SCANCODE_UNKNOWN) input->BindKey(altKey, *button);
    if (padButton != SDL_CONTROLLER_BUTTON_INVALID) input->BindGamepadButton(padButton, *button);
}

}  // namespace lf

#pragma once
// Desktop controls of an on-screen button: whenever the button's object is shown it takes its
// keys and gamepad button, so they press exactly this button (its cooldown and visibility apply).
// Two buttons sharing a key (the Mage's fire and poison buttons) hand it to the one shown last.

#include <SDL.h>

#include "platform/world.h"

namespace lf {

class KeyBinding : public Behaviour {
public:
    SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
    SDL_Scancode altKey = SDL_SCANCODE_UNKNOWN;
    SDL_GameControllerButton padButton = SDL_CONTROLLER_BUTTON_INVALID;

    void OnActivate() override;
};

}  // namespace lf

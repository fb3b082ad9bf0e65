#pragma once
// Desktop controls of an on-screen button: whenever the button's object is shown it takes its
// keys and gamepad button, so they press exactly this button (its cooldown and visibility apply).
// Two buttons sharing a key (the Mage's fire and poison buttons) hand it to the one shown last.

#include "platform/input/keys.h"
#include "platform/world.h"

namespace lf {

class KeyBinding : public Behaviour {
public:
    Key key = Key::Unknown;
    Key altKey = Key::Unknown;
    PadButton padButton = PadButton::None;

    void OnActivate() override;
};

}  // namespace lf

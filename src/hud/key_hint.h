#pragma once
// A keyboard hint under an action button ("Space", "K"): drawn only while the player's last
// key, button or touch came from the keyboard, so a touch or gamepad player never sees keys.
// Sits on the hint label's object and switches that label.

#include "platform/world.h"

namespace lf {

class KeyHint : public Behaviour {
public:
    void OnStart() override { Refresh(); }
    void OnTick() override { Refresh(); }

private:
    void Refresh();
};

}  // namespace lf

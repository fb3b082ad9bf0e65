#pragma once
// The selection panel's play button: interactable exactly for a playable selection.

#include "platform/world.h"

namespace lf {

class Button;

class ButtonDisabler : public Behaviour {
public:
    void OnStart() override;
    void UpdateStatus();

private:
    Ref<Button> button;
    int map = 0;
    int character = 0;
};

}  // namespace lf

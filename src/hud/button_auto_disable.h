#pragma once
// A one-shot button: its click (bound to DisableButton) makes it non-interactable and may
// rewrite its label, e.g. the defeat popup's screenshot button reading "Saved".

#include <string>

#include "platform/world.h"

namespace lf {

class ButtonAutoDisable : public Behaviour {
public:
    bool ChangeText = false;
    std::string NewText;

    void DisableButton();
};

}  // namespace lf

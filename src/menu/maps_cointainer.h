#pragma once
// Refreshes a whole selection panel: every selection button below it, then its play button.

#include "platform/world.h"

namespace lf {

class SelectionButton;

class MapsCointainer : public Behaviour {
public:
    Ref<GameObject> StartButton;  // carries ButtonDisabler

    void UpdateColors();

private:
    std::vector<SelectionButton*> buttons_;  // reused between refreshes
};

}  // namespace lf

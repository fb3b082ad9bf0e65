#pragma once
// A selection-panel button coloured by whether the stored map (or character) is its id.

#include "platform/color.h"
#include "platform/ui/selectable.h"
#include "platform/world.h"

namespace lf {

class Button;

class SelectionButton : public Behaviour {
public:
    bool MapNotChar = false;
    int iD = 0;
    Color selected{1, 1, 1, 1};
    Color unselected{0.5f, 0.5f, 0.5f, 1};

    void OnStart() override;
    void UpdateColors();

private:
    Ref<Button> button;
    ColorBlock colors;
};

}  // namespace lf

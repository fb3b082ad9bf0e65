#pragma once
// A selection-panel button coloured by whether the stored map (or character) is its id. Its
// caption (the first label below it) takes a colour of its own in each state, so that it reads on
// the bright selected tint as well as on the dark one.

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
    Color selectedText{0.10f, 0.07f, 0.04f, 1};   // dark ink on the bright tint
    Color unselectedText{0.91f, 0.85f, 0.69f, 1};  // cream on the dark tint

    void OnStart() override;
    void UpdateColors();

private:
    Ref<Button> button;
    ColorBlock colors;
};

}  // namespace lf

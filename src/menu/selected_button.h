#pragma once
// Tints its image when the stored map (or character) is its number.

#include "platform/color.h"
#include "platform/world.h"

namespace lf {

class SelectedButton : public Behaviour {
public:
    bool map = false;
    int number = 0;
    Color selected{1, 1, 1, 1};
    Color unselected{0.5f, 0.5f, 0.5f, 1};

    void OnStart() override { Selected(); }
    void Selected();
};

}  // namespace lf

#pragma once
// Start-up step: fixes the frame rate and the screen resolution, then loads the menu.

#include "platform/world.h"

namespace lf {

class ResolutionSetter : public Behaviour {
public:
    // Phones take the resolution of the table, full screen; a desktop window keeps the size and
    // mode its player chose and only gets the frame rate.
    bool applyResolution = true;

    void OnStart() override;

    // The resolution chosen for a display of width x height (the table of the start-up step).
    static glm::ivec2 ChooseResolution(float swidth, float sheight);

private:
    float sheight = 0.0f;
    float swidth = 0.0f;
};

}  // namespace lf

#pragma once
// Keeps a backdrop picture covering the whole view of the main camera on any window shape: the
// picture keeps its proportions and grows until no edge of the screen shows past it (a wide
// phone crops its top and bottom, a 4:3 window its sides). Put it beside the picture's
// SpriteRenderer; `designSize` is the picture's size in world units at its own proportions.

#include <glm/glm.hpp>

#include "platform/world.h"

namespace lf {

class BackdropCover : public Behaviour {
public:
    glm::vec2 designSize{20.0f, 11.25f};

    // The size that covers a view `viewSize` world units large.
    static glm::vec2 Cover(glm::vec2 designSize, glm::vec2 viewSize);

    void OnStart() override { Fit(); }
    void OnLateTick() override { Fit(); }

private:
    void Fit();
};

}  // namespace lf

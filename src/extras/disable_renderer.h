#pragma once
// Hides the meshes on and below its object (`activ`), or leaves them visible without receiving
// shadows.

#include "platform/world.h"

namespace lf {

class disableRenderer : public Behaviour {
public:
    bool activ = true;
    void OnStart() override;
};

}  // namespace lf

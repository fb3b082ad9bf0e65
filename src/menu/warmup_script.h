#pragma once
// Prepares the renderer's shaders at menu start so their first use in a match does not stall.

#include "platform/world.h"

namespace lf {

class warmupScript : public Behaviour {
public:
    void OnStart() override;
};

}  // namespace lf

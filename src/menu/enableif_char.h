#pragma once
// An element that belongs to one character: switched off at start for any other.

#include "platform/world.h"

namespace lf {

class EnableifChar : public Behaviour {
public:
    int character = 0;

    void OnStart() override;
};

}  // namespace lf

#pragma once
// The character portrait: the Mage's or the Archer's picture; any other code keeps the picture the
// scene set.

#include <string>

#include "platform/world.h"

namespace lf {

class SpriteChanger : public Behaviour {
public:
    std::string Char0, Char1, Char2, Char3;

    void OnStart() override;
};

}  // namespace lf

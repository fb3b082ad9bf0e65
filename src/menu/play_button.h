#pragma once
// A play button that, when `protect` is set, accepts only a playable selection.

#include "platform/world.h"

namespace lf {

class PlayButton : public Behaviour {
public:
    bool protect = false;

    void OnStart() override { Changed(); }
    void Changed();
};

}  // namespace lf

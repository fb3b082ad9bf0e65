#pragma once
// Lays the children of its object out top-down, one under the other (the join list's entries and
// its back button), whenever the number or order of children changes.

#include "platform/world.h"

namespace lf {

class VerticalStack : public Behaviour {
public:
    float spacing = 12.0f;  // canvas units between children

    void OnLateTick() override;

private:
    int laidOut_ = -1;
    GameObject* lastChild_ = nullptr;
};

}  // namespace lf

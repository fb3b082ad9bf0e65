#pragma once
// One skill button of a level box: highlighted (colour `Selected`, particles on) while its skill
// is the panel's selection.

#include "platform/color.h"
#include "platform/world.h"

namespace lf {

class BotonSelectSkill : public Behaviour {
public:
    int ID = -1;  // skill id
    Ref<GameObject> Particles;
    Color Selected{1.0f, 0.85f, 0.45f, 1.0f};
    Color Deselected{1.0f, 1.0f, 1.0f, 1.0f};

    void Select();
    void Deselect();
};

}  // namespace lf

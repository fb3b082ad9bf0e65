#pragma once
// Marks the icon image inside a skill button; its ID is copied from the enclosing skill button
// when the row starts, so the panel can find the icon of a picked skill.

#include "platform/world.h"

namespace lf {

class SkillButtonIndicator : public Behaviour {
public:
    int ID = -1;
};

}  // namespace lf

#pragma once
// A random tint, one of five colours, chosen at start for the image on its object.

#include "platform/color.h"
#include "platform/world.h"

namespace lf {

class RandomGradient : public Behaviour {
public:
    Color GradientColor1, GradientColor2, GradientColor3, GradientColor4, GradientColor5;

    void OnStart() override;
    const Color& chosen() const { return ChosenColor; }

private:
    Color ChosenColor;
};

}  // namespace lf

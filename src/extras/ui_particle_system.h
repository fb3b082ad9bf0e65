#pragma once
// Interface particles: draws the particle system on its object inside the interface, one textured
// quad per particle, advancing it on unscaled time so effects move while the game is paused.

#include <string>

#include "platform/ui/graphic.h"

namespace lf {

class UIParticleSystem : public Graphic {
public:
    std::string particleTexture;  // a picture by name; empty: the particle system's own

    void OnCreate() override;
    void Draw(UiDrawContext& ctx) override;
};

}  // namespace lf

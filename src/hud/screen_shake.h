#pragma once
// A short shake of the view when the own hero is hit: on the main camera, beside its follow. It
// watches the HUD's health mirror (`hp`; a drop is a hit, regeneration and heals only raise it)
// and for kSeconds of game time hands the camera follow an offset that dies away. The offset is
// a fixed sum of sines of the time since the hit, not the game's random numbers, so a shake
// changes nothing a seeded run depends on. The option "Options.ScreenShake" (on when absent) is
// read at each hit, so the Options switch applies at once.

#include <glm/glm.hpp>

#include "platform/world.h"

namespace lf {

class InputManager;
class camerafollow;

class ScreenShake : public Behaviour {
public:
    Ref<InputManager> hud;
    static constexpr float kSeconds = 0.25f;    // game time
    static constexpr float kAmplitude = 0.14f;  // world units at the hit, falling to 0

    bool shaking() const { return shaking_; }
    // The offset (world x, z) `t` seconds into a shake.
    static glm::vec2 OffsetAt(float t);

    void OnStart() override;
    void OnTick() override;

private:
    Ref<camerafollow> follow_;
    float lastHp_ = -1.0f;
    float startedAt_ = 0.0f;
    bool shaking_ = false;
};

}  // namespace lf

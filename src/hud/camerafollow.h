#pragma once
// On the main camera: keeps this phone's own hero in view from above and zooms in and out.
// Starts disabled; the HUD enables it once it knows the own hero, and `follow` clears when that
// hero falls (the hero's event ownHeroFell) so the camera stays where it was.

#include "platform/signal.h"
#include "platform/world.h"

namespace lf {

class camerafollow : public Behaviour {
public:
    Ref<GameObject> inputManager;  // the object carrying the InputManager
    Ref<GameObject> objetivo;      // the followed hero
    bool follow = false;
    // Added to the followed position on the play field (x, z): the screen shake's.
    glm::vec2 shakeOffset{0.0f};

    static constexpr float kMinZoom = 3.2f;
    static constexpr float kMaxZoom = 11.0f;
    static constexpr float kZoomStep = 0.1f;

    // Pixels two fingers must move apart (or together) for one zoom step.
    static constexpr float kPinchStepPixels = 24.0f;

    void ZoomIn();
    void ZoomOut();

    void OnCreate() override;
    void OnStart() override;
    void OnTick() override;

private:
    Connection fell_;
    // The mouse wheel (away: in) and a two-finger pinch on the open map (apart: in), one step
    // per notch or per kPinchStepPixels; a pinch that begins on a control is no pinch.
    void ZoomFromDevices();
    bool pinching_ = false;
    bool pinchRefused_ = false;
    float pinchDistance_ = 0.0f;
};

}  // namespace lf

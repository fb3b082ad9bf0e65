#pragma once
// On the main camera: keeps this phone's own hero in view from above and zooms in and out.
// Starts disabled; the HUD enables it once it knows the own hero, and the hero clears `follow`
// when it dies so the camera stays where it was.

#include "platform/world.h"

namespace lf {

class camerafollow : public Behaviour {
public:
    Ref<GameObject> inputManager;  // the object carrying the InputManager
    Ref<GameObject> objetivo;      // the followed hero
    bool follow = false;

    static constexpr float kMinZoom = 3.2f;
    static constexpr float kMaxZoom = 11.0f;
    static constexpr float kZoomStep = 0.1f;

    void ZoomIn();
    void ZoomOut();

    void OnStart() override;
    void OnTick() override;
};

}  // namespace lf

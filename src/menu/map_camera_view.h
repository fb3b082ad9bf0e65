#pragma once
// Switches between the main camera and the map camera on its own object.

#include "platform/world.h"

namespace lf {

class Camera;

class MapCameraView : public Behaviour {
public:
    void OnStart() override;
    void Pressed();

private:
    Ref<Camera> map;
    Ref<Camera> mainCam;
};

}  // namespace lf

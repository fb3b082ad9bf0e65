#include "hud/camerafollow.h"

#include "hud/input_manager.h"
#include "platform/render/camera.h"
#include "shared/names.h"

namespace lf {

void camerafollow::OnStart() {
    if (!inputManager) inputManager = world().Find(object_name::kInputManager);
    if (inputManager)
        if (auto* hud = inputManager->GetComponent<InputManager>()) objetivo = hud->player;
    follow = true;
}

void camerafollow::OnTick() {
    if (!follow) return;
    GameObject* target = objetivo.get();
    if (target == nullptr) return;
    const glm::vec3 t = target->transform().position();
    const glm::vec3 own = transform().position();
    transform().SetPosition(glm::vec3(t.x, own.y, t.z));
}

void camerafollow::ZoomIn() {
    if (auto* camera = gameObject().GetComponent<Camera>())
        if (camera->orthographicSize > kMinZoom) camera->orthographicSize -= kZoomStep;
}

void camerafollow::ZoomOut() {
    if (auto* camera = gameObject().GetComponent<Camera>())
        if (camera->orthographicSize < kMaxZoom) camera->orthographicSize += kZoomStep;
}

}  // namespace lf

/*
 * Each tick first turns the mouse wheel or a two-finger pinch into steps of the camera's
 * orthographic size, then moves the camera over its target, leaving its height alone. The target
 * is taken from the InputManager's player in OnStart, so that hero must be known before this
 * behaviour starts. Zooming goes on after follow is cleared.
 */
#include "hud/camerafollow.h"

#include "heroes/hero_events.h"
#include "hud/input_manager.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "shared/names.h"

namespace lf {

void camerafollow::OnCreate() {
    fell_ = HeroEvents::Of(world()).ownHeroFell.Connect([this] { follow = false; });
}

void camerafollow::OnStart() {
    if (!inputManager) inputManager = world().Find(object_name::kInputManager);
    if (inputManager)
        if (auto* hud = inputManager->GetComponent<InputManager>()) objetivo = hud->player;
    follow = true;
}

void camerafollow::ZoomFromDevices() {
    auto* input = world().GetService<Input>();
    if (input == nullptr) return;
    const float wheel = input->mouseScrollDelta().y;
    if (wheel > 0.0f) ZoomIn();
    else if (wheel < 0.0f) ZoomOut();

    glm::vec2 fingers[2];
    int found = 0;
    // A failed id does not advance found, so gaps between ids are harmless: touches 0 and 3 land
    // in slots 0 and 1.
    for (int id = 0; id < 10 && found < 2; ++id)
        if (input->GetTouch(id, fingers[found])) ++found;
    // A third finger ends the pinch too, and clearing both flags lets the next pair of fingers be
    // judged afresh.
    if (found < 2 || input->touchCount() != 2) {
        pinching_ = pinchRefused_ = false;
        return;
    }
    const float distance = glm::length(fingers[0] - fingers[1]);
    if (!pinching_ && !pinchRefused_) {
        auto* ui = world().GetService<Ui>();
        if (ui != nullptr && (ui->IsOverInterface(fingers[0]) || ui->IsOverInterface(fingers[1]))) {
            pinchRefused_ = true;  // a thumb on the joystick and a finger on a button
            return;
        }
        pinching_ = true;
        pinchDistance_ = distance;
    }
    if (!pinching_) return;
    // The reference distance moves only with a step, so slow movement adds up: from 100 pixels,
    // 120 does nothing, while 125 zooms in and becomes the new reference.
    if (distance > pinchDistance_ + kPinchStepPixels) {
        ZoomIn();
        pinchDistance_ = distance;
    } else if (distance < pinchDistance_ - kPinchStepPixels) {
        ZoomOut();
        pinchDistance_ = distance;
    }
}

void camerafollow::OnTick() {
    ZoomFromDevices();
    if (!follow) return;
    GameObject* target = objetivo.get();
    if (target == nullptr) return;
    const glm::vec3 t = target->transform().position();
    const glm::vec3 own = transform().position();
    transform().SetPosition(glm::vec3(t.x + shakeOffset.x, own.y, t.z + shakeOffset.y));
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

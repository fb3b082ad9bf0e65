/*
 * Finds both cameras at start; each press sets both from the map camera's state alone, so they end
 * up opposite even if they were not before. If either is missing, nothing changes.
 */
#include "menu/map_camera_view.h"

#include "platform/render/camera.h"
#include "platform/render/renderer.h"

namespace lf {

void MapCameraView::OnStart() {
    map = gameObject().GetComponent<Camera>();
    if (auto* renderer = world().GetService<Renderer>()) mainCam = renderer->mainCamera();
}

void MapCameraView::Pressed() {
    Camera* mapCamera = map.get();
    Camera* main = mainCam.get();
    if (mapCamera == nullptr || main == nullptr) return;
    const bool showingMap = mapCamera->enabled();
    mapCamera->SetEnabled(!showingMap);
    main->SetEnabled(showingMap);
}

}  // namespace lf

/*
 * Finds the windows once at start and gives each a hidden marker of its own, then decides every
 * tick which markers to show. A drop in a window's board life since the previous tick stamps the
 * time of attack; that stamp and the camera's visible area together decide whether the marker is
 * on. Marker and window stay paired by their shared entry in the list, so the order found is also
 * the index order.
 */
#include "hud/window_alerts.h"

#include <algorithm>

#include "hud/screen_edge.h"
#include "match/ventana_script.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "shared/tags.h"

namespace lf {

int WindowAlerts::shownCount() const {
    return static_cast<int>(std::count_if(windows_.begin(), windows_.end(),
                                          [](const Watched& w) { return w.marker && w.marker->activeSelf(); }));
}

GameObject* WindowAlerts::marker(size_t index) const {
    return index < windows_.size() ? windows_[index].marker.get() : nullptr;
}

void WindowAlerts::OnStart() {
    World& w = world();
    std::vector<GameObject*> found;
    w.FindAllWithTag(tag::kVentanaHabilitada, found);
    w.FindAllWithTag(tag::kVentanaInhabilitada, found);
    for (GameObject* o : found) {
        auto* window = o->GetComponent<VentanaScript>();
        if (window == nullptr) continue;
        GameObject& m = w.CreateObject("WindowAlert", &gameObject());
        m.AddComponent<RectTransform>().Anchor({0.0f, 0.0f}, {markerSize, markerSize}, {0.0f, 0.0f});
        auto& image = m.AddComponent<Image>();
        image.sprite = markerSprite;
        image.raycastTarget = false;
        m.SetActive(false);
        // Starting from the present board life keeps the first tick from seeing a drop. The stamp
        // of -1000 lies far outside the one second memory, so the marker starts hidden even at
        // game time 0.
        windows_.push_back({window, &m, window->BoardsLife(), -1000.0f});
    }
}

void WindowAlerts::OnTick() {
    World& w = world();
    const float now = w.clock.time();
    auto* renderer = w.GetService<Renderer>();
    const Camera* camera = renderer != nullptr ? renderer->mainCamera() : nullptr;
    auto* ui = w.GetService<Ui>();
    const auto* rt = gameObject().GetComponent<RectTransform>();
    const Canvas* canvas = rt != nullptr ? rt->rootCanvas() : nullptr;
    // Leaves the markers and the stored board lives as they are; a drop in the meantime is noticed
    // by the next tick that gets past here.
    if (camera == nullptr || ui == nullptr || canvas == nullptr) return;
    glm::vec2 seenMin, seenMax;
    camera->VisibleArea(seenMin, seenMax);
    const glm::vec2 size = canvas->size();
    for (Watched& watched : windows_) {
        if (!watched.window || !watched.marker) continue;
        const float life = watched.window->BoardsLife();
        // Only a fall counts, so a repair does not mark the window. The compare runs for windows
        // in view too, so one hit at 10.0 that then leaves the view is marked until 11.0.
        if (life < watched.lastLife) watched.attackedAt = now;
        watched.lastLife = life;
        const glm::vec3 p = watched.window->transform().position();
        const bool inView = p.x >= seenMin.x && p.x <= seenMax.x && p.z >= seenMin.y && p.z <= seenMax.y;
        const bool show = !inView && now - watched.attackedAt <= kAttackMemorySeconds;
        if (watched.marker->activeSelf() != show) watched.marker->SetActive(show);
        if (!show) continue;
        const glm::vec2 target = ui->ScreenToCanvas(camera->WorldToScreenPoint(p), canvas);
        watched.marker->GetComponent<RectTransform>()->anchoredPosition =
            ScreenEdgePoint(target, size, edgeMargin, topMargin);
    }
}

}  // namespace lf

/*
 * Keeps a fixed set of edge markers and hands them out afresh every tick. The tick first gathers
 * the pooled zombies that are active, within reach and out of view, then sorts the nearest to the
 * front and cuts the list to the number of markers. The second half walks the markers, not the
 * zombies: slot i shows the i-th nearest, so a marker may stand for another zombie from one tick
 * to the next.
 */
#include "hud/zombie_markers.h"

#include <algorithm>

#include "hud/input_manager.h"
#include "hud/screen_edge.h"
#include "match/object_pooler_script.h"
#include "match/spawner_script.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"

namespace lf {

int ZombieMarkers::shownCount() const {
    return static_cast<int>(
        std::count_if(markers_.begin(), markers_.end(), [](const Ref<GameObject>& m) { return m && m->activeSelf(); }));
}

GameObject* ZombieMarkers::marker(size_t index) const {
    return index < markers_.size() ? markers_[index].get() : nullptr;
}

void ZombieMarkers::OnStart() {
    World& w = world();
    for (Ref<GameObject>& slot : markers_) {
        GameObject& m = w.CreateObject("ZombieMarker", &gameObject());
        m.AddComponent<RectTransform>().Anchor({0.0f, 0.0f}, {markerSize, markerSize}, {0.0f, 0.0f});
        auto& image = m.AddComponent<Image>();
        image.sprite = markerSprite;
        image.raycastTarget = false;
        m.SetActive(false);
        slot = &m;
    }
    const ObjectPoolerScript* pool = spawner ? spawner->ZombiePooler.get() : nullptr;
    // Room for the pool plus 16 more, or 256 when there is no pool to measure. The tick stops
    // adding at this capacity, so it does not allocate.
    near_.reserve(pool != nullptr ? pool->pooledObjects.size() + 16 : 256);
}

void ZombieMarkers::OnTick() {
    World& w = world();
    // The entries hold plain pointers, good only within the tick that gathered them.
    near_.clear();
    const GameObject* hero = hud ? hud->player.get() : nullptr;
    const ObjectPoolerScript* pool = spawner ? spawner->ZombiePooler.get() : nullptr;
    auto* renderer = w.GetService<Renderer>();
    const Camera* camera = renderer != nullptr ? renderer->mainCamera() : nullptr;
    auto* ui = w.GetService<Ui>();
    const auto* rt = gameObject().GetComponent<RectTransform>();
    const Canvas* canvas = rt != nullptr ? rt->rootCanvas() : nullptr;
    // When this is false the list stays empty, and the marker loop below hides whatever was shown.
    const bool playing =
        hero != nullptr && hero->activeInHierarchy() && hud->flow.started && spawner && !spawner->ended;
    if (playing && pool != nullptr && camera != nullptr && ui != nullptr && canvas != nullptr) {
        glm::vec2 seenMin, seenMax;
        camera->VisibleArea(seenMin, seenMax);
        const glm::vec3 h = hero->transform().position();
        for (const Ref<GameObject>& ref : pool->pooledObjects) {
            GameObject* z = ref.get();
            if (z == nullptr || !z->activeInHierarchy()) continue;
            const glm::vec3 p = z->transform().position();
            // Measured on the ground plane; a difference in height does not count.
            const float d = glm::length(glm::vec2(p.x - h.x, p.z - h.z));
            if (d > kReach) continue;
            if (p.x >= seenMin.x && p.x <= seenMax.x && p.z >= seenMin.y && p.z <= seenMax.y) continue;
            if (near_.size() < near_.capacity()) near_.push_back({z, d});
        }
        const size_t shown = std::min(near_.size(), markers_.size());
        // Only the places that get a marker are put in order: with 20 zombies gathered and 8
        // markers, the nearest 8 are sorted and the other 12 are cut off.
        std::partial_sort(near_.begin(), near_.begin() + static_cast<std::ptrdiff_t>(shown), near_.end(),
                          [](const Near& a, const Near& b) { return a.distance < b.distance; });
        near_.resize(shown);
    }
    const glm::vec2 size = canvas != nullptr ? canvas->size() : glm::vec2(0.0f);
    for (size_t i = 0; i < markers_.size(); ++i) {
        GameObject* m = markers_[i].get();
        if (m == nullptr) continue;
        const bool show = i < near_.size();
        if (m->activeSelf() != show) m->SetActive(show);
        if (!show) continue;
        // Camera, ui and canvas are not null here: the list has entries only when the gathering
        // block, which tests them, has run.
        const glm::vec2 target =
            ui->ScreenToCanvas(camera->WorldToScreenPoint(near_[i].zombie->transform().position()), canvas);
        m->GetComponent<RectTransform>()->anchoredPosition = ScreenEdgePoint(target, size, edgeMargin, topMargin);
        // The nearest at full strength, those at the edge of reach fainter.
        m->GetComponent<Image>()->color.a = 1.0f - 0.3f * near_[i].distance / kReach;
    }
}

}  // namespace lf

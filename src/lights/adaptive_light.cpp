/*
 * Once at start, maps the renderer's quality level to a ray count and sets it on the Light2D
 * beside it; without a light or a renderer nothing happens.
 */
#include "lights/adaptive_light.h"

#include "lights/light2d.h"
#include "platform/game_object.h"
#include "platform/render/renderer.h"
#include "platform/world.h"

namespace lf {

// Level 1 gives Rays_200, or Rays_50 with events. Levels outside 0 to 2 give 0, which OnStart
// takes as leave alone.
int AdaptiveLight::DetailFor(int q, bool events) {
    switch (q) {
        case 0: return static_cast<int>(LightDetailSetting::Rays_50);
        case 1: return static_cast<int>(events ? LightDetailSetting::Rays_50 : LightDetailSetting::Rays_200);
        case 2: return static_cast<int>(events ? LightDetailSetting::Rays_100 : LightDetailSetting::Rays_300);
        default: return 0;
    }
}

void AdaptiveLight::OnStart() {
    Light2D* light = gameObject().GetComponent<Light2D>();
    const Renderer* renderer = world().GetService<Renderer>();
    if (light == nullptr || renderer == nullptr) return;
    if (const int detail = DetailFor(renderer->qualityLevel(), EVENT); detail > 0) light->SetLightDetail(detail);
}

}  // namespace lf

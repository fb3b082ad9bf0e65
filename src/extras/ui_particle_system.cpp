/*
 * Hands the object's particle system over to the interface: creation stops its drawing in the
 * world and puts it on unscaled time, and Draw paints it at the element's position on screen.
 */
#include "extras/ui_particle_system.h"

#include "platform/game_object.h"
#include "platform/render/particle_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"

namespace lf {

void UIParticleSystem::OnCreate() {
    raycastTarget = false;
    if (auto* ps = gameObject().GetComponent<ParticleSystem>()) {
        ps->useUnscaledTime = true;
        ps->drawInWorld = false;
        if (!particleTexture.empty()) ps->sprite = particleTexture;
    }
}

void UIParticleSystem::Draw(UiDrawContext& ctx) {
    auto* ps = gameObject().GetComponent<ParticleSystem>();
    if (ps == nullptr || ctx.painter == nullptr) return;
    // Particles are emitted around the element's pivot; their sizes and speeds are canvas units.
    const glm::vec2 origin = ctx.ToScreen(ctx.placement.origin);
    // Scaling a copy keeps the element's own colour from fading further with every draw.
    Color tint = color;
    tint.a *= ctx.alpha;
    ps->DrawScreen(*ctx.painter, origin, ctx.pixelsPerUnit, tint);
}

}  // namespace lf

/*
 * Steps the logo through its phases, one branch per tick, with the flags as the state. `fadeado`
 * marks the fade-in, `shown` its end, and `waiteado` covers both the hold and the fade-out after
 * it. A press or the end of the fade-out sets `skipped`, after which the ticks do nothing more, so
 * the next scene is asked for once.
 */
#include "menu/logoappear.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "shared/names.h"

namespace lf {

Image* logoappear::LogoImage() const { return gameObject().GetComponent<Image>(); }

void logoappear::OnStart() {
    if (Image* image = LogoImage()) image->color = inviColor;
    fadeado = true;
}

void logoappear::OnTick() {
    Image* image = LogoImage();
    if (image == nullptr) return;
    // A player who presses anything has seen enough of the logo.
    if (const auto* input = world().GetService<Input>(); input != nullptr && input->anyPressThisFrame() && !skipped) {
        skipped = true;
        world().scenes.LoadScene(scene_name::kStartUpBuildIndex);
        return;
    }
    if (skipped) return;
    const float dt = world().clock.deltaTime();
    const float now = world().clock.time();
    if (fadeado) {
        const float a = image->color.a;
        // The approach slows down as it nears its target, so the rest is snapped: with a shown
        // alpha of 1, the fade-in ends at 0.98.
        if (static_cast<double>(a) < 0.98 * static_cast<double>(showColor.a)) {
            // A frame of 0.5 s at rate 1 covers half of what remains; the clamp stops a longer
            // frame from overshooting.
            const float t = std::clamp(dt / timeToShow, 0.0f, 1.0f);
            image->color = {showColor.r, showColor.g, showColor.b, a + (showColor.a - a) * t};
        } else {
            image->color = showColor;
            fadeado = false;
            shown = true;
        }
        return;
    }
    if (shown && !waiteado) {
        waiteado = true;
        waitTime = now + timeWait;
        return;
    }
    // `waiteado` stays true after the hold, so every later tick passes here into the fade-out.
    if (!waiteado || now <= waitTime) return;
    // The fade-out ends at a threshold taken from the shown alpha.
    const float a = image->color.a;
    if (a > 0.02f * showColor.a) {
        const float t = std::clamp(dt / timeToHide, 0.0f, 1.0f);
        image->color = {inviColor.r, inviColor.g, inviColor.b, a + (inviColor.a - a) * t};
    } else {
        image->color = inviColor;
        waiteado = false;
        shown = false;
        skipped = true;  // loads once
        world().scenes.LoadScene(scene_name::kStartUpBuildIndex);
    }
}

}  // namespace lf

/*
 * Compares the HUD's health with the last tick's, starts a shake when it has dropped, and writes
 * the fading offset to the camerafollow found on the same object. A further hit during a shake
 * restarts it at full strength.
 */
#include "hud/screen_shake.h"

#include <cmath>

#include "hud/camerafollow.h"
#include "hud/input_manager.h"
#include "shared/options_keys.h"

namespace lf {

glm::vec2 ScreenShake::OffsetAt(float t) {
    if (t < 0.0f || t >= kSeconds) return glm::vec2(0.0f);
    const float fade = 1.0f - t / kSeconds;
    // Halfway, at 0.125 s, the amplitude is 0.14 * 0.25 = 0.035.
    const float a = kAmplitude * fade * fade;
    // Two frequencies apart on each axis: a jolt, not a steady wobble.
    return {a * std::sin(t * 97.0f) * 0.8f + a * 0.2f * std::sin(t * 151.0f),
            a * std::cos(t * 83.0f) * 0.8f + a * 0.2f * std::sin(t * 127.0f)};
}

void ScreenShake::OnStart() { follow_ = gameObject().GetComponent<camerafollow>(); }

void ScreenShake::OnTick() {
    const InputManager* h = hud.get();
    camerafollow* follow = follow_.get();
    if (h == nullptr || follow == nullptr) return;
    const float now = world().clock.time();
    // lastHp_ starts negative, so the first reading never counts as a hit.
    if (lastHp_ >= 0.0f && h->hp < lastHp_ && h->flow.started &&
        world().settings.GetInt(options_key::kScreenShake, 1) != 0) {
        startedAt_ = now;
        shaking_ = true;
    }
    lastHp_ = h->hp;
    if (!shaking_) return;
    const float t = now - startedAt_;
    // Written before the end check, so the last tick hands over a zero offset and the view is not
    // left displaced.
    follow->shakeOffset = OffsetAt(t);
    if (t >= kSeconds) shaking_ = false;
}

}  // namespace lf

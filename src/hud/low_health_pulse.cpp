/*
 * Each tick works out from the HUD's health whether the hero is low, starts a beat when one is
 * due, and turns the time since that beat into the glow's alpha. OnStart looks up the CanvasGroup
 * the glow is drawn with; without one the beats still sound and count.
 */
#include "hud/low_health_pulse.h"

#include <algorithm>
#include <cmath>

#include "hud/input_manager.h"
#include "platform/audio/sound_effects.h"
#include "platform/ui/canvas.h"
#include "shared/sound_names.h"

namespace lf {

float LowHealthPulse::AlphaAfterBeat(float t) {
    // Up at once with the beat, then down to the resting glow over most of the beat.
    const float fall = std::clamp(t / (0.7f * kBeatSeconds), 0.0f, 1.0f);
    // Squared ease-out: 0.9 at t = 0, 0.35 + 0.55 * 0.25 = 0.4875 halfway down the fall, 0.35 from
    // 0.595 s on.
    return kLowAlpha + (kPeakAlpha - kLowAlpha) * (1.0f - fall) * (1.0f - fall);
}

void LowHealthPulse::OnStart() {
    group_ = gameObject().GetComponent<CanvasGroup>();
    if (group_) group_->alpha = shownAlpha_ = 0.0f;
}

void LowHealthPulse::OnTick() {
    const InputManager* h = hud.get();
    const GameObject* hero = h != nullptr ? h->player.get() : nullptr;
    const bool low = h != nullptr && h->flow.started && hero != nullptr && hero->activeInHierarchy() &&
                     h->maxhp > 0.0f && h->hp > 0.0f && h->hp < kThreshold * h->maxhp;
    const float now = world().clock.time();
    if (low && !pulsing_) nextBeat_ = now;  // the first beat at once
    pulsing_ = low;
    float alpha = 0.0f;
    if (pulsing_) {
        // On the first low tick nextBeat_ equals now, so lastBeat_ is set here before the alpha is
        // worked out from it.
        if (now >= nextBeat_) {
            lastBeat_ = now;
            nextBeat_ = now + kBeatSeconds;
            ++beats_;
            PlaySound(world(), sound_name::kHeartbeat);
        }
        alpha = AlphaAfterBeat(now - lastBeat_);
    }
    if (group_ && alpha != shownAlpha_) group_->alpha = shownAlpha_ = alpha;
}

}  // namespace lf

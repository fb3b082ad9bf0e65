/*
 * A new positive round number stamps the time and rewrites the label; the opacity is then worked
 * out each tick from the time since that stamp.
 */
#include "hud/round_banner.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/ui/label.h"

namespace lf {

float RoundBanner::alpha() const {
    const float t = world().clock.realtimeSinceStartup() - shownAt_;
    // The total is 0.3 + 1.6 + 0.3 = 2.2 s: opacity is 0.5 at 0.15 s, 1 at 1 s and 0.5 again at
    // 2.05 s.
    const float total = 2.0f * kFadeSeconds + kHoldSeconds;
    if (t < 0.0f || t >= total) return 0.0f;
    if (t < kFadeSeconds) return t / kFadeSeconds;
    if (t > kFadeSeconds + kHoldSeconds) return (total - t) / kFadeSeconds;
    return 1.0f;
}

void RoundBanner::OnStart() {
    rounds_ = spawner ? spawner->GetComponent<SpawnerScript>() : nullptr;
    group_ = gameObject().GetComponent<CanvasGroup>();
    if (group_) group_->alpha = 0.0f;
    shownAlpha_ = 0.0f;
}

void RoundBanner::OnTick() {
    const SpawnerScript* rounds = rounds_.get();
    if (rounds != nullptr && rounds->ronda != shownRound_ && rounds->ronda > 0) {
        shownRound_ = rounds->ronda;
        shownAt_ = world().clock.realtimeSinceStartup();
        if (text)
            if (auto* label = text->GetComponent<Label>()) label->text = fmt::format("Round {}", shownRound_);
    }
    const float a = alpha();
    // The group is written only when the opacity changes, so a hidden or holding banner costs no
    // write.
    if (group_ && a != shownAlpha_) group_->alpha = shownAlpha_ = a;
}

}  // namespace lf

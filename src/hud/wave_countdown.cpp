/*
 * Turns the round controller's pause deadline into whole seconds each tick and touches the label
 * only when that number changes.
 */
#include "hud/wave_countdown.h"

#include <cmath>

#include <fmt/format.h>

#include "match/spawner_script.h"
#include "platform/ui/label.h"

namespace lf {

void WaveCountdown::OnTick() {
    const SpawnerScript* rounds = spawner.get();
    int seconds = 0;
    if (rounds != nullptr && rounds->ronda > 0 && !rounds->rondaStarted && !rounds->ended) {
        const float left = rounds->startRondaTime - world().clock.time();
        // Rounded up: 2.1 s left reads 3, and 0 comes only once the deadline is reached.
        if (left > 0.0f) seconds = static_cast<int>(std::ceil(left));
    }
    if (seconds == shown_) return;
    shown_ = seconds;
    if (GameObject* t = text.get()) {
        t->SetActive(seconds > 0);
        if (auto* label = t->GetComponent<Label>(); label != nullptr && seconds > 0)
            label->text = fmt::format("Next wave in {}", seconds);  // once a second, not per frame
    }
}

}  // namespace lf

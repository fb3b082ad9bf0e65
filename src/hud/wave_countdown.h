#pragma once
// "Next wave in N" between rounds: while the round controller's pause before a wave runs, the
// whole seconds left, under the round banner. It reads the round controller's pause deadline (a
// float compare per frame) and rewrites its label only when the number changes.

#include "platform/world.h"

namespace lf {

class SpawnerScript;

class WaveCountdown : public Behaviour {
public:
    Ref<SpawnerScript> spawner;
    Ref<GameObject> text;  // a Label

    // The seconds shown now, 0 when hidden.
    int shownSeconds() const { return shown_; }

    void OnTick() override;

private:
    int shown_ = -1;
};

}  // namespace lf

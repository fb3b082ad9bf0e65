#pragma once
// The loading sequence: started each time its object is activated by the menu's start action. It
// counts the loading in "MatchNumber", animates the loading bar over three phases of real time,
// then either hands over to the connection manager (multiplayer) or loads "testscene" itself
// with activation held until the bar is full.

#include "platform/sequence.h"
#include "platform/world.h"

namespace lf {

class Loader : public Behaviour {
public:
    // The loading bar: an object with a Slider, values 0..1.
    Ref<GameObject> ProgressBar;

    void UpdateBar(float progress);

    void OnActivate() override;

private:
    Sequence Run();
    // Raises the bar over one phase: bar = target - r / divisor, r the time left in seconds.
    struct Phase {
        float seconds;
        float target;
        float divisor;
    };
    bool PhaseRunning(const Phase& phase, float deadline);
};

}  // namespace lf

#pragma once
// Reveals the menu: covers the screen with black, then has the menu show its intro panel and
// removes the cover. Runs on real time, once per menu scene.

#include "platform/sequence.h"
#include "platform/world.h"

namespace lf {

class SplashReceiver : public Behaviour {
public:
    Ref<GameObject> Negro;       // full-screen black overlay with the state "Blackout"
    Ref<GameObject> Controller;  // carries MenuScript

    void OnStart() override;
    // Any key, click, tap or gamepad button skips the reveal.
    void OnTick() override;

private:
    Sequence Reveal();
    void Finish();
    bool revealed_ = false;  // Defade done
    float tiempo = 0.0f;  // deadline of the current wait (real time)
};

}  // namespace lf

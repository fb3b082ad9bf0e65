#pragma once
// A hint that names keys ("E / B to repair"): hidden while the player plays by touch, where the
// on-screen control it sits by says the same.

#include "platform/world.h"

namespace lf {

class Input;

class KeyPrompt : public Behaviour {
public:
    Ref<GameObject> text;  // the object shown on keyboards and gamepads
    void OnActivate() override;
    void OnTick() override;

private:
    void Refresh();
    const Input* input_ = nullptr;
};

}  // namespace lf

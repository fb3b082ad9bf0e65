#pragma once
// The one-line controls hint of a new player's first matches: during round 1 of the first
// kShownMatches matches (by the settings store's match count), the bottom of the screen says how
// to move, attack and repair with the input in use: the keyboard ("WASD to move, Space to cast,
// E repairs windows"), touch (the joystick, the attack button, the hammer) or a gamepad (its
// stick and buttons). The text follows the device the player last used and the own hero's
// class; it fades out when round 2 begins, the own hero falls or the match ends.

#include <string>

#include "platform/input/input.h"
#include "platform/world.h"

namespace lf {

class CanvasGroup;
class InputManager;
class SpawnerScript;

class RoundHint : public Behaviour {
public:
    Ref<InputManager> hud;       // class of the own hero; whether round 1 is being played
    Ref<SpawnerScript> spawner;  // the round number
    Ref<GameObject> text;        // a Label
    static constexpr int kShownMatches = 3;
    static constexpr float kFadeSeconds = 0.4f;  // real time

    // The hint's wording for a device and a character code (0 Mage, 1 Warrior, 2 Archer).
    static std::string TextFor(Input::Device device, int character);

    bool shown() const { return alpha_ > 0.0f; }

    void OnStart() override;
    void OnTick() override;

private:
    Ref<CanvasGroup> group_;
    bool newPlayer_ = false;  // this match is one of the first kShownMatches
    float alpha_ = 0.0f;
    Input::Device shownDevice_ = Input::Device::None;
    bool written_ = false;
};

}  // namespace lf

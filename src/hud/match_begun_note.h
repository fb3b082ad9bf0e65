#pragma once
// A line on the level-up panel of a LAN player still making the first pick after the host has
// begun the rounds (the 30 s wait ran out): the panel covers the field, so without it the player
// cannot tell that teammates already fight. It lives on the panel, so it reads two values only
// while the panel is open, and shows or hides its text only when the answer changes.

#include "platform/world.h"

namespace lf {

class InputManager;
class SpawnerScript;

class MatchBegunNote : public Behaviour {
public:
    Ref<InputManager> hud;       // whether the first pick is still owed
    Ref<SpawnerScript> spawner;  // the round the host has begun
    Ref<GameObject> text;        // the line, hidden while it does not apply

    bool shown() const { return shown_; }

    void OnActivate() override;
    void OnTick() override;

private:
    bool shown_ = false;
};

}  // namespace lf

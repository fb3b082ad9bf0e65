#pragma once
// The menu's part of the built-in autopilot (`--bot`): on the menu's "Controller" it plays from
// the revealed intro to the match through the buttons a player uses. It presses Single player,
// the stored hero's button (the Mage when the stored hero has no button here), the Castle, and
// Play, one press each time the menu has settled in the state the press belongs to, with a short
// pause before each press so that the panels' animations play as they do for a player. A LAN run
// (a LanAutopilot kept from the start) plays the menu itself; this one then stands aside.

#include "platform/world.h"

namespace lf {

class MenuScript;

class MenuAutopilot : public Behaviour {
public:
    static constexpr float kPause = 0.4f;  // real seconds between presses

    Ref<GameObject> singlePlayerButton;
    Ref<GameObject> mageButton;
    Ref<GameObject> archerButton;
    Ref<GameObject> castleButton;
    Ref<GameObject> playButton;

    void OnStart() override;
    void OnTick() override;

private:
    // Clicks `button` when it is shown and interactable; returns whether it did.
    static bool Press(GameObject* button);
    GameObject* StoredHeroButton() const;

    Ref<MenuScript> menu_;
    float nextPress_ = 0.0f;
    int step_ = 0;  // 0 Single player, 1 hero, 2 map, 3 Play, 4 done
};

}  // namespace lf

#pragma once
// The boards of a window (the window's first child). Zombies pressing against them wear them
// down; at no life left they are switched off and the window is open. The picture shows what is
// left of them: all three boards, two (cracked), then one broken board. On a LAN client the
// boards show the host's life and nothing here wears them.

#include <string>

#include "platform/world.h"
#include "shared/tags.h"

namespace lf {

class VentanaMaderaScript : public Behaviour {
public:
    // The boards wear down under the zombies' contact points, and nothing else touches them.
    static constexpr ContactFilter kContacts{tag::kZombie, {}, true};
    VentanaMaderaScript() { SetContactFilter(kContacts); }

    static constexpr float kFullLife = 100.0f;
    static constexpr float kWearPerContact = 0.2f;  // per zombie contact point per physics tick

    float vida = kFullLife;
    // Pictures by remaining life: above two thirds, above one third, below.
    std::string spriteFull = "window_boards";
    std::string spriteWorn = "window_boards_2";
    std::string spriteBroken = "window_boards_1";

    // Full life back (a hero mends boards that still stand).
    void Mend();
    // A LAN client: the host's life of these boards (the picture follows).
    void ShowLife(float life);
    // 2 full, 1 worn, 0 nearly broken.
    int Stage() const;

    void OnCreate() override;
    void OnActivate() override;
    void OnPhysicsTick() override;
    void OnCollisionStay(const Collision& collision) override;

private:
    void ShowStage();
    int shownStage_ = -1;
    bool follower_ = false;  // a LAN client: only the host's zombies wear boards down
};

}  // namespace lf

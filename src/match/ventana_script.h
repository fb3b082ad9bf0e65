#pragma once
// A window frame whose boards (its first child) zombies break down and heroes repair. Its tag
// carries its state: "VentanaHabilitada" intact or broken and not yet repairable,
// "VentanaInhabilitada" broken and repairable.
//
// On a LAN client the window shows the host's: its boards, tag and repair delay are the host's
// (ShowHostState), and a repair there is asked of the host (MatchEvents::windowRepairAsked).

#include <glm/vec3.hpp>
#include <vector>

#include "platform/world.h"

namespace lf {

class VentanaScript : public Behaviour {
public:
    bool habilitada = false;
    int habilitadaEnRonda = 0;    // scene value: round at which RondaUpdate re-tags it intact
    float timeUnfixable = 0.0f;   // scene value: seconds broken boards cannot be repaired
    float timeToBeFixable = 0.0f; // game time the broken window becomes repairable
    bool timing = false;          // the repair delay is running

    void OnCreate() override;
    void OnTick() override;
    // The hero's repair: full boards back, tagged intact (boards still standing get their full
    // life back). On a LAN client it asks the host instead, which repairs and tells everyone.
    void Arreglar();
    // Standing boards that zombies have started to wear down.
    bool Breaking() const;
    // The boards' life 0..1 (0 once they are down).
    float BoardsLife() const;
    void RondaUpdate(int ronda);

    // Whether a hero at `point` whose body reaches `margin` metres around it touches the
    // window's repair zone (its trigger box), the zone where a hero is offered the repair.
    bool InReach(glm::vec3 point, float margin) const;
    // A LAN client: shows the host's window, boards of `life` (0..100) standing or down, and
    // tagged repairable or not. Plays the break and repair sounds as the host's change them.
    void ShowHostState(float life, bool standing, bool repairable);
    // Standing boards (false once they are down).
    bool BoardsStanding() const;
    // Every window of the scene in the order the map made them, the same on every phone.
    static void FindAll(World& world, std::vector<VentanaScript*>& out);

private:
    GameObject* Boards() const;
    bool follower_ = false;  // a LAN client: the host's window is shown
};

}  // namespace lf

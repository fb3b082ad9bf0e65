#pragma once
// The built-in autopilot (`--bot`): plays this phone's own hero through the controls a player
// uses. It makes the compulsory first pick and spends later picks in the level-up panel (select,
// confirm, close), moves by writing the joystick's axes, presses the action buttons that are
// shown and ready, and holds the repair button at a broken window while no zombie is near. It
// fights the nearest zombie it can see (no wall between): it walks towards it when it is far (the
// aiming light then turns the hero to it), stands and fires in range and backs off when it comes
// close. With no zombie in sight it walks back to where the hero started.

#include <vector>

#include <glm/glm.hpp>

#include "platform/world.h"

namespace lf {

class InputManager;

class Autopilot : public Behaviour {
public:
    float approachDistance = 6.0f;  // walk towards the nearest zombie beyond this
    float retreatDistance = 2.2f;   // back off when one is closer than this
    float spellDistance = 5.0f;     // spells are cast at zombies within this
    float fireDistance = 9.0f;      // basic attacks at zombies within this
    float safeDistance = 4.0f;      // repairs only while no zombie in sight is closer

    // Skill ids in the order the autopilot prefers them; the first one the panel allows is taken.
    static constexpr int kPreference[] = {0, 1, 10, 12, 3, 14, 5, 6, 15, 7, 11, 13, 2, 4};

    void OnStart() override;
    void OnTick() override;
    void OnPhysicsTick() override;

    // Adds the autopilot to the scene's "InputManager" object (the match scene with --bot).
    static void AttachTo(World& world);

private:
    bool SpendPick();
    void Press(const Ref<GameObject>& button);
    // The nearest zombie with no wall between it and `from`, or null.
    GameObject* NearestZombie(glm::vec3 from, float& distance);
    void Steer(glm::vec2 toward, float distance);

    Ref<InputManager> hud_;
    std::vector<GameObject*> zombies_;
    int ticks_ = 0;
    glm::vec2 stick_{0.0f};
    glm::vec3 home_{0.0f};
    bool homeKnown_ = false;
};

}  // namespace lf

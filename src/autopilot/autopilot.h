#pragma once
// The built-in autopilot (`--bot`): plays this phone's own hero through the controls a player
// uses. It makes the compulsory first pick and spends every later pick in the level-up panel
// (select, confirm, close) along the class's plan; moves by writing the joystick's axes; presses
// the action buttons that are shown and ready. It keeps its distance from the zombies (walking
// the most open way away from them), turns to its target with the stick and fires only within
// the attack's reach, casts the spells when they pay (crowds, or a zombie at arm's length for the
// Mage's freeze), and walks to a broken window to board it up while the zombies are still
// outside. The Warrior walks in and swings, one press per swing. After a defeat it presses Retry
// on the popup (single player), or Continue, and the next match is played the same way.

#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "autopilot/autopilot_clearance.h"
#include "autopilot/autopilot_steering.h"
#include "platform/world.h"

namespace lf {

class InputManager;
class Movement;

class Autopilot : public Behaviour {
public:
    float comfortDistance = 3.5f;   // kites when a zombie is closer than this (ranged classes)
    float panicDistance = 2.2f;     // no shot with a stun while one is this close
    float rangeMargin = 0.6f;       // fires from this far inside the attack's reach
    float sightDistance = 13.0f;    // targets farther than this are not aimed at
    float swingDistance = 1.9f;     // the Warrior swings at zombies this close
    float tightRoom = 0.9f;         // floor with less room around it than this is avoided
    float repairSafeDistance = 3.5f;  // repairs only while no zombie is closer
    float circleRadius = 5.0f;      // kiting runs round home at about this distance
    float defeatPause = 1.5f;       // real seconds the defeat popup shows before the bot goes on
    bool standStill = false;        // the hero fights no more and walks into the zombies (picks and popups go on)
    bool seekRepair = false;        // goes to board up the nearest broken window first (cleared once it did)
    int repairPresses = 0;          // presses of the repair button at a broken window, for reports

    void OnStart() override;
    void OnTick() override;
    void OnPhysicsTick() override;

    // Adds the autopilot to the scene's "InputManager" object (the match scene with --bot).
    static void AttachTo(World& world);

    // The skill ids the plan prefers for pick number `picksMade` of class `character`, best first.
    static std::span<const int> PickPlan(int character, int picksMade);

private:
    // --- the level-up panel and the defeat popup (autopilot_panel.cpp)
    bool SpendPick();
    void SpendPicks();
    void LeaveDefeat();

    // --- fighting (autopilot.cpp)
    void Plan(Movement& hero, glm::vec2 here);
    void PlanRanged(Movement& hero, glm::vec2 here);
    void PlanWarrior(Movement& hero, glm::vec2 here);
    bool PlanRepair(glm::vec2 here);
    bool SeekRepair(glm::vec2 here);
    void CastSpells(Movement& hero, glm::vec2 here, glm::vec2 toTarget, float targetDistance);
    void Aim(glm::vec2 toward);
    void Kite(glm::vec2 here);
    glm::vec2 CircleFlow(glm::vec2 here) const;
    void WalkHome(glm::vec2 here);
    void GiveUp(glm::vec2 here);
    void GatherZombies(glm::vec2 here);
    // The nearest zombie in sight (no wall or prop between), or -1; its distance in `distance`.
    int NearestInSight(glm::vec2 here, float& distance) const;
    int CountWithin(glm::vec2 p, float radius) const;
    float FreeDistance(glm::vec2 from, glm::vec2 direction, float max) const;
    GameObject* NearestRepairableWindow(glm::vec2 here, float& distance);
    bool Ready(const Ref<GameObject>& button) const;
    bool Press(const Ref<GameObject>& button);

    Ref<InputManager> hud_;
    std::vector<GameObject*> scratch_;
    std::vector<glm::vec2> zombies_;  // within reach of the plan this tick, (X, Z)
    SteeringInput steering_;
    ClearanceMap room_;
    int roomRound_ = -1;  // the round the room was measured in
    int ticks_ = 0;
    glm::vec2 stick_{0.0f};
    glm::vec2 lastEscape_{0.0f};
    float circleSense_ = 1.0f;  // 1 anticlockwise round home, -1 clockwise
    glm::vec2 start_{0.0f};  // where the hero came into the match
    glm::vec2 home_{0.0f};   // the roomiest floor near the start: where it waits and circles
    bool homeKnown_ = false;
    int aimTicks_ = 0;            // physics ticks the stick has pointed at the target
    glm::vec2 aimDirection_{0.0f};
    int shotSlot_ = -1;           // the slot being aimed for: 0 basic, 1 first spell; -1 none
    bool drawing_ = false;        // the Archer's arrow is drawn and leaves at the next ticks
    float defeatSeen_ = -1.0f;    // real time the defeat popup was first seen
};

}  // namespace lf

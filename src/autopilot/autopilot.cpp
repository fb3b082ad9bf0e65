#include "autopilot/autopilot.h"

#include <algorithm>
#include <cmath>

#include "attacks/sword_script.h"
#include "heroes/movement.h"
#include "hud/input_manager.h"
#include "match/spawner_script.h"
#include "platform/animation/animator.h"
#include "platform/input/virtual_input.h"
#include "platform/physics/physics.h"
#include "platform/ui/button.h"
#include "shared/codes.h"
#include "shared/layers.h"
#include "shared/names.h"
#include "shared/tags.h"

namespace lf {

namespace {

constexpr uint32_t kBlocking = (1u << layer::kMapSolid) | (1u << layer::kMapLowSolid);
constexpr float kPlanReach = 12.0f;  // zombies farther than this do not enter the plan
constexpr int kAimTicks = 2;         // physics ticks the stick points at the target before a press
constexpr float kAimStick = 0.05f;   // deflection that turns the hero without walking it
constexpr int kRoomRowsPerPlan = 8;  // the room is measured again a few rows at a time

Button* ButtonOf(const Ref<GameObject>& object) {
    return object && object->activeInHierarchy() ? object->GetComponent<Button>() : nullptr;
}

glm::vec2 Flat(glm::vec3 p) { return {p.x, p.z}; }

}  // namespace

void Autopilot::AttachTo(World& w) {
    if (GameObject* hud = w.Find(object_name::kInputManager))
        if (hud->GetComponent<Autopilot>() == nullptr) hud->AddComponent<Autopilot>();
}

void Autopilot::OnStart() {
    hud_ = gameObject().GetComponent<InputManager>();
    scratch_.reserve(256);
    zombies_.reserve(256);
    steering_.freeDistance = [this](glm::vec2 direction, float max) {
        return FreeDistance(steering_.here, direction, max);
    };
    steering_.room = [this](glm::vec2 p) { return room_.At(p); };
}

bool Autopilot::Ready(const Ref<GameObject>& object) const {
    Button* button = ButtonOf(object);
    return button != nullptr && button->IsInteractable();
}

bool Autopilot::Press(const Ref<GameObject>& object) {
    if (!Ready(object)) return false;
    ButtonOf(object)->Click();
    return true;
}

float Autopilot::FreeDistance(glm::vec2 from, glm::vec2 direction, float max) const {
    auto* physics = world().GetService<Physics>();
    if (physics == nullptr) return max;
    // One ray from the hero's middle: the room map below keeps its flanks off the walls.
    float free = max;
    RaycastHit hit;
    if (physics->Raycast({from.x, 0.0f, from.y}, {direction.x, 0.0f, direction.y}, hit, max, kBlocking))
        free = hit.distance;
    // A gap narrower than the hero can turn in is as good as a wall: zombies pin it there. From
    // inside one, any way out is allowed.
    if (room_.At(from) < tightRoom) return free;
    for (float along = 0.25f; along < free; along += 0.25f)
        if (room_.At(from + direction * along) < tightRoom) return along;
    return free;
}

void Autopilot::GatherZombies(glm::vec2 here) {
    scratch_.clear();
    world().FindAllWithTag(tag::kZombie, scratch_);
    zombies_.clear();
    for (GameObject* zombie : scratch_) {
        const glm::vec2 p = Flat(zombie->transform().position());
        if (glm::length(p - here) <= kPlanReach) zombies_.push_back(p);
    }
}

int Autopilot::NearestInSight(glm::vec2 here, float& distance) const {
    auto* physics = world().GetService<Physics>();
    int nearest = -1;
    distance = 1e9f;
    for (size_t i = 0; i < zombies_.size(); ++i) {
        const glm::vec2 d = zombies_[i] - here;
        const float dist = glm::length(d);
        if (dist >= distance || dist < 1e-4f) continue;
        RaycastHit hit;
        if (physics != nullptr &&
            physics->Raycast({here.x, 0.0f, here.y}, glm::vec3(d.x, 0.0f, d.y) / dist, hit, dist, kBlocking))
            continue;
        distance = dist;
        nearest = static_cast<int>(i);
    }
    return nearest;
}

int Autopilot::CountWithin(glm::vec2 p, float radius) const {
    int count = 0;
    for (glm::vec2 z : zombies_)
        if (glm::length(z - p) <= radius) ++count;
    return count;
}

void Autopilot::Aim(glm::vec2 toward) {
    aimDirection_ = toward;
    stick_ = toward * kAimStick;
}

void Autopilot::Kite(glm::vec2 here) {
    steering_.here = here;
    steering_.home = home_;
    steering_.previous = lastEscape_;
    steering_.zombies = zombies_;
    steering_.flow = CircleFlow(here);
    lastEscape_ = ChooseEscape(steering_);
    // The way round follows where the hero actually went (it turns back when cut off).
    const glm::vec2 out = here - home_;
    const float turn = out.x * lastEscape_.y - out.y * lastEscape_.x;
    if (std::abs(turn) > 0.2f * glm::length(out)) circleSense_ = turn > 0.0f ? 1.0f : -1.0f;
    stick_ = lastEscape_;
    shotSlot_ = -1;
}

// The hero fights no more: it walks up to the nearest zombie and stands there, so that the zombies
// bring it down soon (a test's way to end a match on cue).
void Autopilot::GiveUp(glm::vec2 here) {
    shotSlot_ = -1;
    stick_ = {0.0f, 0.0f};
    scratch_.clear();
    world().FindAllWithTag(tag::kZombie, scratch_);
    float nearest = 1e9f;
    for (GameObject* zombie : scratch_) {
        const glm::vec2 to = Flat(zombie->transform().position()) - here;
        const float d = glm::length(to);
        if (d < nearest) {
            nearest = d;
            stick_ = d > 0.8f ? to / d : glm::vec2(0.0f);
        }
    }
}

// With nothing to fight, back to the roomy middle (straight, while the way is free).
void Autopilot::WalkHome(glm::vec2 here) {
    const glm::vec2 back = home_ - here;
    const float away = glm::length(back);
    stick_ = away > 1.5f && FreeDistance(here, back / away, 1.0f) > 0.7f ? back / away : glm::vec2(0.0f);
}

// Kiting runs round the roomy middle: the zombies string out behind the hero instead of closing
// in from every side. The flow is the tangent of a circle around home, bent back to the circle.
glm::vec2 Autopilot::CircleFlow(glm::vec2 here) const {
    const glm::vec2 out = here - home_;
    const float away = glm::length(out);
    if (away < 1e-3f) return {0.0f, 0.0f};
    const glm::vec2 radial = out / away;
    const glm::vec2 tangent = glm::vec2(-radial.y, radial.x) * circleSense_;
    const glm::vec2 flow = tangent + radial * std::clamp((circleRadius - away) / circleRadius, -1.0f, 1.0f) * 1.5f;
    return glm::normalize(flow);
}

GameObject* Autopilot::NearestRepairableWindow(glm::vec2 here, float& distance) {
    scratch_.clear();
    world().FindAllWithTag(tag::kVentanaInhabilitada, scratch_);
    GameObject* nearest = nullptr;
    distance = 1e9f;
    for (GameObject* window : scratch_) {
        const float d = glm::length(Flat(window->transform().position()) - here);
        if (d < distance) {
            distance = d;
            nearest = window;
        }
    }
    return nearest;
}

// Boards up a broken window: at it, while the zombies are still a few steps off; walking to it
// only while none is in sight and none waits at the window itself.
bool Autopilot::PlanRepair(glm::vec2 here) {
    float nearestZombie = 1e9f;
    for (glm::vec2 z : zombies_) nearestZombie = std::min(nearestZombie, glm::length(z - here));
    if (ButtonOf(hud_->buttons.botonArreglar) != nullptr && nearestZombie > repairSafeDistance) {
        if (Press(hud_->buttons.botonArreglar)) ++repairPresses;  // held: the repair repeats while pressed
        stick_ = {0.0f, 0.0f};
        return true;
    }
    if (nearestZombie < comfortDistance * 1.5f) return false;
    float windowDistance = 0.0f;
    GameObject* window = NearestRepairableWindow(here, windowDistance);
    if (window == nullptr || windowDistance > kPlanReach) return false;
    const glm::vec2 at = Flat(window->transform().position());
    if (CountWithin(at, 2.5f) > 0) return false;  // a zombie is in the frame: too late
    const glm::vec2 way = (at - here) / std::max(windowDistance, 1e-4f);
    if (FreeDistance(here, way, windowDistance) < windowDistance - 1.0f) return false;
    stick_ = way;
    return true;
}

// A player set on boarding up a window: to the nearest broken one at once, whatever the zombies
// do, and holding the repair button there until it took; then the usual play.
bool Autopilot::SeekRepair(glm::vec2 here) {
    if (ButtonOf(hud_->buttons.botonArreglar) != nullptr) {
        if (Press(hud_->buttons.botonArreglar)) {
            ++repairPresses;
            seekRepair = false;
        }
        stick_ = {0.0f, 0.0f};
        return true;
    }
    float windowDistance = 0.0f;
    GameObject* window = NearestRepairableWindow(here, windowDistance);
    if (window == nullptr) return false;
    stick_ = (Flat(window->transform().position()) - here) / std::max(windowDistance, 1e-4f);
    return true;
}

void Autopilot::CastSpells(Movement& hero, glm::vec2 here, glm::vec2 toTarget, float targetDistance) {
    InputManager& hud = *hud_;
    if (hero.currentChar == static_cast<int>(Character::Mage)) {
        // The freeze lands at the hero's feet: a wall of ice against the ones at arm's length.
        if (Ready(hud.buttons.botonSpell2Mage) && (CountWithin(here, 1.8f) >= 1 || CountWithin(here, 2.8f) >= 3)) {
            Aim(toTarget);
            Press(hud.buttons.botonSpell2Mage);
            return;
        }
        // The poison cloud flies far and through the crowd; the fire spell bursts on the first.
        const bool crowd = CountWithin(here + toTarget * std::min(targetDistance, 6.0f), 4.0f) >= 2;
        const bool fire = Ready(hud.buttons.botonSpell1Mage) && targetDistance < hero.abilities.stats.spellRange - rangeMargin;
        if ((crowd || targetDistance < 4.0f) && (Ready(hud.buttons.botonPoisonMage) || fire)) {
            shotSlot_ = ability::kFirstSpell;
            aimTicks_ = 0;
            Aim(toTarget);
        }
        return;
    }
    if (hero.currentChar == static_cast<int>(Character::Archer)) {
        if (Ready(hud.buttons.botonSpell1Archer) && CountWithin(here + toTarget * std::min(targetDistance, 6.0f), 4.0f) >= 2) {
            shotSlot_ = ability::kFirstSpell;
            aimTicks_ = 0;
            Aim(toTarget);
            return;
        }
        // A trap where the hero stands, for the ones following it.
        if (Ready(hud.buttons.botonSpell2Archer) && CountWithin(here, 3.5f) >= 2) Press(hud.buttons.botonSpell2Archer);
    }
}

void Autopilot::PlanRanged(Movement& hero, glm::vec2 here) {
    InputManager& hud = *hud_;
    const bool mage = hero.currentChar != static_cast<int>(Character::Archer);
    float targetDistance = 0.0f;
    const int target = NearestInSight(here, targetDistance);
    float nearest = 1e9f;
    for (glm::vec2 z : zombies_) nearest = std::min(nearest, glm::length(z - here));
    if (target < 0) {
        shotSlot_ = -1;
        if (nearest < comfortDistance) Kite(here);
        else if (!PlanRepair(here)) WalkHome(here);
        return;
    }
    const glm::vec2 toTarget = (zombies_[target] - here) / std::max(targetDistance, 1e-4f);
    if (drawing_) {  // the arrow leaves the way the hero faces
        Aim(toTarget);
        return;
    }
    if (shotSlot_ >= 0) {  // already turning to shoot: keep on it unless one comes too close
        if (mage && nearest < panicDistance && shotSlot_ == ability::kBasic) Kite(here);
        else Aim(toTarget);
        return;
    }
    if (mage && nearest < panicDistance) {
        CastSpells(hero, here, toTarget, targetDistance);  // the freeze is for this moment
        if (shotSlot_ < 0) Kite(here);
        return;
    }
    CastSpells(hero, here, toTarget, targetDistance);
    if (shotSlot_ >= 0) return;
    const float reach = std::min(hero.abilities.stats.basicRange - rangeMargin, sightDistance);
    const Ref<GameObject>& basic = mage ? hud.buttons.botonBasicMage : hud.buttons.botonBasicArcher;
    if (targetDistance <= reach && Ready(basic) && !hero.abilities.ToBasic) {
        shotSlot_ = ability::kBasic;
        aimTicks_ = 0;
        Aim(toTarget);
        return;
    }
    if (nearest < comfortDistance) Kite(here);
    else if (PlanRepair(here)) return;
    else if (targetDistance > reach) stick_ = toTarget * 0.6f;  // closes in, slower than it flees
    else Aim(toTarget);  // in reach, waiting for the cooldown: face it
}

void Autopilot::PlanWarrior(Movement& hero, glm::vec2 here) {
    float targetDistance = 0.0f;
    const int target = NearestInSight(here, targetDistance);
    if (target < 0) {
        shotSlot_ = -1;
        if (!PlanRepair(here)) WalkHome(here);
        return;
    }
    const glm::vec2 toTarget = (zombies_[target] - here) / std::max(targetDistance, 1e-4f);
    // One press per swing: a press while one is pending only pushes it back and stuns again.
    const Animator* animator = hero.animat.get();
    const bool swinging = hero.abilities.ToBasic || hero.stunned ||
                          (animator != nullptr && animator->IsInState(SwordScript::kSwingState));
    if (swinging) {
        Aim(toTarget);
        return;
    }
    // The blade hurts the zombies that walk into it while it swings: the swing starts as the
    // target comes into reach, and a zombie already at the hero's chest is left behind first.
    if (targetDistance < 1.4f || CountWithin(here, swingDistance + 0.6f) >= 3) Kite(here);
    else if (targetDistance <= swingDistance + 0.3f) {
        if (shotSlot_ < 0) {
            shotSlot_ = ability::kBasic;
            aimTicks_ = 0;
        }
        Aim(toTarget);
    } else if (targetDistance > swingDistance + 1.0f) {
        shotSlot_ = -1;
        stick_ = toTarget;
    } else {
        Aim(toTarget);  // it comes: wait for it facing it
    }
}

void Autopilot::Plan(Movement& hero, glm::vec2 here) {
    // Doors vanish at round changes: the room around each spot is measured again.
    const auto* spawner = hud_->flow.Spawner ? hud_->flow.Spawner->GetComponent<SpawnerScript>() : nullptr;
    const int round = spawner != nullptr ? spawner->ronda : 0;
    if (round != roomRound_) {
        roomRound_ = round;
        room_.Begin(world(), kBlocking);
    }
    if (room_.measuring() && room_.Continue(world(), kRoomRowsPerPlan)) home_ = room_.RoomiestNear(start_, kPlanReach);
    GatherZombies(here);
    if (seekRepair && SeekRepair(here)) return;
    if (hero.currentChar == static_cast<int>(Character::Warrior)) PlanWarrior(hero, here);
    else PlanRanged(hero, here);
}

void Autopilot::OnPhysicsTick() {
    if (!hud_ || !hud_->flow.started || !hud_->player || !hud_->player->activeInHierarchy() || !hud_->playerScript) return;
    InputManager& hud = *hud_;
    Movement& hero = *hud.playerScript;
    auto* input = world().GetService<VirtualInput>();
    if (input == nullptr) return;
    const glm::vec2 here = Flat(hud.player->transform().position());
    if (!homeKnown_) {
        start_ = home_ = here;
        homeKnown_ = true;
    }
    if (standStill) {
        GiveUp(here);
    } else if (ticks_++ % 2 == 0) {
        Plan(hero, here);
    }
    if (drawing_) {
        if (!hero.abilities.ToBasic) drawing_ = false;  // the arrow has flown
    } else if (shotSlot_ >= 0 && ++aimTicks_ > kAimTicks && !hero.stunned) {
        // Turned to the target: press. The Archer keeps facing it until the arrow has flown.
        bool pressed = false;
        if (shotSlot_ == ability::kBasic)
            pressed = Press(hud.buttons.botonBasicMage) || Press(hud.buttons.botonBasicArcher) || Press(hud.buttons.botonBasicWarr);
        else
            pressed = Press(hud.buttons.botonPoisonMage) || Press(hud.buttons.botonSpell1Mage) || Press(hud.buttons.botonSpell1Archer);
        drawing_ = pressed && shotSlot_ == ability::kBasic && hero.currentChar == static_cast<int>(Character::Archer);
        shotSlot_ = -1;
    }
    // The joystick's axes, as a thumb would set them (only while the joystick has them).
    if (input->AxisExists(kHorizontalAxis)) input->SetAxis(kHorizontalAxis, stick_.x);
    if (input->AxisExists(kVerticalAxis)) input->SetAxis(kVerticalAxis, stick_.y);
}

}  // namespace lf

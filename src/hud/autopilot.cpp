/*
 * Plays the hero by clicking HUD buttons and writing joystick axes, in two separate loops. The
 * frame tick spends skill picks; the physics tick decides on movement and attacks. Every fifth
 * physics tick makes a new plan and leaves its direction in `stick_`, which is written to the axes
 * on each tick in between as well. Button presses go through one check that the object exists and
 * is active, so the code can press every class's buttons without asking which hero is playing.
 */
#include "hud/autopilot.h"

#include <cmath>

#include "heroes/movement.h"
#include "hud/input_manager.h"
#include "platform/input/virtual_input.h"
#include "platform/physics/physics.h"
#include "platform/ui/button.h"
#include "shared/layers.h"
#include "shared/names.h"
#include "shared/tags.h"

namespace lf {

namespace {
Button* ButtonOf(const Ref<GameObject>& object) {
    return object && object->activeInHierarchy() ? object->GetComponent<Button>() : nullptr;
}
}  // namespace

void Autopilot::AttachTo(World& w) {
    if (GameObject* hud = w.Find(object_name::kInputManager))
        if (hud->GetComponent<Autopilot>() == nullptr) hud->AddComponent<Autopilot>();
}

void Autopilot::OnStart() {
    hud_ = gameObject().GetComponent<InputManager>();
    zombies_.reserve(128);
}

void Autopilot::Press(const Ref<GameObject>& object) {
    if (Button* button = ButtonOf(object)) button->Click();  // ignored while cooling down
}

bool Autopilot::SpendPick() {
    InputManager& hud = *hud_;
    for (int id : kPreference)
        if (hud.SkillAllowed(id)) {
            // Selecting comes before confirming, because the confirm button acts on the panel's
            // selection.
            hud.SkillInfoPressed(id);
            Press(hud.LevelItButton);
            return true;
        }
    // No preferred skill is allowed now; this ends the loop in OnTick even if picks remain.
    return false;
}

// Picks are spent per frame: the panel stops game time, so no physics tick would see it open.
void Autopilot::OnTick() {
    if (!hud_) return;
    InputManager& hud = *hud_;
    // A missing `Blackness` object counts as not covering the screen.
    const bool firstPick = hud.Realstarted && !hud.started && hud.remainingLevels > 0 &&
                           !(hud.Blackness && hud.Blackness->activeSelf());
    if (firstPick) {
        SpendPick();
        Press(hud.ExitLevelUpButton);  // usable once the first pick is made
        return;
    }
    if (hud.started && hud.remainingLevels > 0 && ButtonOf(hud.levelUPButton) != nullptr) {
        Press(hud.levelUPButton);
        // All owed picks are spent within this one frame, before the panel is closed again.
        while (hud.remainingLevels > 0 && SpendPick()) {
        }
        Press(hud.ExitLevelUpButton);
    }
}

GameObject* Autopilot::NearestZombie(glm::vec3 from, float& distance) {
    zombies_.clear();
    world().FindAllWithTag(tag::kZombie, zombies_);
    auto* physics = world().GetService<Physics>();
    GameObject* nearest = nullptr;
    // Stays at 1e9 when no zombie is found, which also satisfies the repair's distance test.
    distance = 1e9f;
    for (GameObject* zombie : zombies_) {
        glm::vec3 d = zombie->transform().position() - from;
        d.y = 0.0f;
        const float dist = glm::length(d);
        // Skips zombies no nearer than the best so far before paying for a raycast, and those at
        // practically zero distance, where the division below would fail.
        if (dist >= distance || dist < 1e-4f) continue;
        RaycastHit hit;
        // The ray is only as long as the gap, so a wall behind the zombie does not hide it. With
        // zombies at 8, 3 (behind a wall) and 5, the 3 is rejected without touching `distance`,
        // and 5 wins.
        if (physics != nullptr && physics->Raycast(from, d / dist, hit, dist, 1u << layer::kMapSolid)) continue;
        distance = dist;
        nearest = zombie;
    }
    return nearest;
}

void Autopilot::Steer(glm::vec2 toward, float distance) {
    // `toward` has length 1, so outside the middle band the stick is fully deflected.
    if (distance > approachDistance) stick_ = toward;
    else if (distance < retreatDistance) stick_ = -toward;
    else stick_ = toward * 0.05f;  // barely moving: faces it and holds the ground
}

void Autopilot::OnPhysicsTick() {
    if (!hud_ || !hud_->started || !hud_->player || !hud_->player->activeInHierarchy()) return;
    InputManager& hud = *hud_;
    auto* input = world().GetService<VirtualInput>();
    if (input == nullptr) return;
    const glm::vec3 here = hud.player->transform().position();
    if (!homeKnown_) {
        // Taken on the first tick with the match started and the hero active, before any steering.
        home_ = here;
        homeKnown_ = true;
    }
    if (ticks_++ % 5 == 0) {  // re-plan ten times a second
        float distance = 0.0f;
        GameObject* zombie = NearestZombie(here, distance);
        // Repairing goes before fighting: with the repair button shown and a zombie at 5, beyond
        // the 4 of `safeDistance`, the hero repairs although 5 is within firing range.
        const bool repairing = ButtonOf(hud.botonArreglar) != nullptr && distance > safeDistance;
        if (repairing) {
            Press(hud.botonArreglar);  // held: the repair repeats while the button is pressed
            stick_ = {0.0f, 0.0f};
        } else if (zombie == nullptr) {
            glm::vec3 back = home_ - here;
            back.y = 0.0f;
            const float away = glm::length(back);
            // The 1.5 margin stops the hero near home and keeps a zero length out of the division.
            stick_ = away > 1.5f ? glm::vec2(back.x, back.z) / away : glm::vec2(0.0f);
        } else {
            glm::vec3 d = zombie->transform().position() - here;
            // Both lengths are horizontal and measured from the same position, so the quotient is
            // a unit vector. At the default ranges, a zombie at 7 is approached under basic
            // attacks only, at 4 it also draws spells, and at 2 the hero backs off while still
            // using both.
            Steer(glm::vec2(d.x, d.z) / distance, distance);
            if (distance <= fireDistance) {
                Press(hud.botonBasicMage);
                Press(hud.botonBasicArcher);
                Press(hud.botonBasicWarr);
            }
            if (distance <= spellDistance) {
                Press(hud.botonSpell1Mage);
                Press(hud.botonPoisonMage);
                Press(hud.botonSpell1Archer);
                Press(hud.botonSpell2Mage);
                Press(hud.botonSpell2Archer);
            }
        }
    }
    // The joystick's axes, as a thumb would set them (only while the joystick has them).
    if (input->AxisExists(kHorizontalAxis)) input->SetAxis(kHorizontalAxis, stick_.x);
    if (input->AxisExists(kVerticalAxis)) input->SetAxis(kVerticalAxis, stick_.y);
}

}  // namespace lf

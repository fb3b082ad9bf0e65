// InputManager: the action buttons' click wrappers and the joystick's movement of the own hero.
#include "heroes/movement.h"
#include "hud/input_manager.h"
#include "platform/input/virtual_input.h"
#include "shared/codes.h"

namespace lf {

void InputManager::UseAbility(int abilityIndex) {
    if (playerScript) playerScript->AbilityUse(abilityIndex);
}

void InputManager::Shoot() { UseAbility(ability::kBasic); }
void InputManager::Swing() { UseAbility(ability::kBasic); }
void InputManager::ShootArrow() { UseAbility(ability::kBasic); }
void InputManager::CastFire() { UseAbility(ability::kFirstSpell); }
void InputManager::CastPoison() { UseAbility(ability::kFirstSpell); }
void InputManager::ShootVolley() { UseAbility(ability::kFirstSpell); }
void InputManager::CastFreeze() { UseAbility(ability::kSecondSpell); }
void InputManager::SetTrap() { UseAbility(ability::kSecondSpell); }

void InputManager::OnPhysicsTick() {
    auto* input = world().GetService<VirtualInput>();
    if (input == nullptr || !playerScript) return;
    const glm::vec2 move(input->GetAxis(kHorizontalAxis), input->GetAxis(kVerticalAxis));
    if (glm::length(move) < 0.00001f) {
        moving_ = false;
        return;
    }
    // Logged once per stroke of the stick rather than 50 times a second.
    if (!moving_) world().log.Debug("TriesMovingInIM");
    moving_ = true;
    playerScript->MovePlayer(move);
}

}  // namespace lf

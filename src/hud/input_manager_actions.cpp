// InputManager: the action buttons' click wrappers and the joystick's movement of the own hero.
#include "heroes/movement.h"
#include "hud/input_manager.h"
#include "platform/input/input.h"
#include "platform/input/virtual_input.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui.h"
#include "shared/codes.h"
#include "shared/options_keys.h"
#include "shared/settings_keys.h"

namespace lf {

void InputManager::UseAbility(int abilityIndex) {
    // Paused in a LAN match the match goes on, but the hero takes no orders behind the popup.
    if (flow.paused && world().settings.GetInt(settings_key::kMultiplayer) != 0) return;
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
    // Paused (a LAN match goes on behind the popup): the hero stands; in single player no
    // physics tick runs while paused.
    if (input == nullptr || !playerScript || flow.paused) return;
    const glm::vec2 move(input->GetAxis(kHorizontalAxis), input->GetAxis(kVerticalAxis));
    if (glm::length(move) < 0.00001f) {
        moving_ = false;
    } else {
        // Logged once per stroke of the stick rather than 50 times a second.
        if (!moving_) world().log.Debug("TriesMovingInIM");
        moving_ = true;
        playerScript->MovePlayer(move);
    }
    AimOwnHero();
}

void InputManager::AimOwnHero() {
    // Only while playing: the joystick is shown exactly then.
    if (!flow.joystick || !flow.joystick->activeInHierarchy() || !player || !player->activeInHierarchy()) return;
    auto* devices = world().GetService<Input>();
    if (devices == nullptr) return;
    const glm::vec2 stick = devices->RightStick();
    if (stick != glm::vec2(0.0f)) {
        playerScript->AimAt(stick);
        return;
    }
    // A resting mouse, one outside the window, or the option off: the facing follows movement
    // and the aiming light auto-aims, as designed.
    if (!devices->mouseAiming() || world().settings.GetInt(options_key::kAimWithMouse, 1) == 0) return;
    const glm::vec2 pointer = devices->mousePosition();
    auto* ui = world().GetService<Ui>();
    if (ui == nullptr) return;
    const glm::vec2 screen(ui->screenSize());
    if (pointer.x < 0.0f || pointer.y < 0.0f || pointer.x >= screen.x || pointer.y >= screen.y) return;
    // On a button the pointer presses it; the joystick's catch area is the map for a mouse.
    if (GameObject* hit = ui->Raycast(pointer); hit != nullptr && !hit->IsChildOf(flow.joystick.get()) && hit != flow.joystick.get())
        return;
    auto* renderer = world().GetService<Renderer>();
    const Camera* camera = renderer != nullptr ? renderer->mainCamera() : nullptr;
    if (camera == nullptr) return;
    const glm::vec3 target = camera->ScreenToWorldPoint(pointer);
    const glm::vec3 hero = player->transform().position();
    playerScript->AimAt({target.x - hero.x, target.z - hero.z});
}

}  // namespace lf

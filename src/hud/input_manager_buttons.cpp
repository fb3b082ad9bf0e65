// The HUD's action buttons as the hero's picks and presses use them: skill picks show the buttons
// of the own class, presses put the matching buttons on cooldown.
#include "hud/input_manager.h"

#include "platform/ui/image.h"
#include "shared/codes.h"

namespace lf {

namespace {
void Show(const Ref<GameObject>& button, const char* icon = nullptr) {
    if (!button) return;
    button->SetActive(true);
    if (icon != nullptr)
        if (GameObject* face = button->FindChild("Icon"))
            if (auto* image = face->GetComponent<Image>()) image->sprite = icon;
}
// Hands the cooldown to the button's cooldown behaviour. A button that is not shown (another
// class's, or a skill not picked yet) is inactive and takes no cooldown.
void Cool(const Ref<GameObject>& button, float seconds) {
    if (button && button->activeInHierarchy())
        button->SendMessage(InputManager::kPonerEnCd, seconds, false);
}
}  // namespace

void InputManager::ActivarBotonBasic() {
    switch (static_cast<Character>(currentChar)) {
        case Character::Warrior: Show(botonBasicWarr); break;
        case Character::Archer: Show(botonBasicArcher); break;
        default: Show(botonBasicMage); break;
    }
}

void InputManager::UnlockBotonSpell1(const char* icon) {
    if (static_cast<Character>(currentChar) == Character::Archer) Show(botonSpell1Archer, icon);
    else if (static_cast<Character>(currentChar) != Character::Warrior) Show(botonSpell1Mage, icon);
}

void InputManager::UnlockBotonSpellPoison() {
    if (static_cast<Character>(currentChar) == Character::Mage) Show(botonPoisonMage);
}

void InputManager::UnlockBotonSpell2(const char* icon) {
    if (static_cast<Character>(currentChar) == Character::Archer) Show(botonSpell2Archer, icon);
    else if (static_cast<Character>(currentChar) != Character::Warrior) Show(botonSpell2Mage, icon);
}

void InputManager::DesactivarBotonBasic(float cd) {
    Cool(botonBasicMage, cd);
    Cool(botonBasicArcher, cd);
}

void InputManager::DesactivarBotonSpell1(float cd) {
    Cool(botonSpell1Mage, cd);
    Cool(botonPoisonMage, cd);
    Cool(botonSpell1Archer, cd);
}

void InputManager::DesactivarBotonSpell2(float cd) {
    Cool(botonSpell2Mage, cd);
    Cool(botonSpell2Archer, cd);
}

}  // namespace lf

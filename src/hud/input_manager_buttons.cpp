// The HUD's action buttons as the hero's picks and presses use them: skill picks show the buttons
// of the own class, presses put the matching buttons on cooldown.
#include "hud/input_manager.h"

#include "shared/codes.h"

namespace lf {

namespace {
void Show(const Ref<GameObject>& button) {
    if (button) button->SetActive(true);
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

void InputManager::UnlockBotonSpell1() {
    if (static_cast<Character>(currentChar) == Character::Archer) Show(botonSpell1Archer);
    else if (static_cast<Character>(currentChar) != Character::Warrior) Show(botonSpell1Mage);
}

void InputManager::UnlockBotonSpellPoison() {
    if (static_cast<Character>(currentChar) == Character::Mage) Show(botonPoisonMage);
}

void InputManager::UnlockBotonSpell2() {
    if (static_cast<Character>(currentChar) == Character::Archer) Show(botonSpell2Archer);
    else if (static_cast<Character>(currentChar) != Character::Warrior) Show(botonSpell2Mage);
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

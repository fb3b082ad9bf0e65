/*
 * Switches the HUD's buttons on for the hero's picks and passes cooldowns on to them. The class
 * matters only when a button is shown: a pick activates the object belonging to that class and
 * slot, and this active state is then the record of what the hero owns. The cooldown methods
 * therefore take no class; they address the slot's buttons of both spell classes and let inactive
 * ones drop out.
 */
#include "hud/action_buttons.h"

#include "platform/ui/image.h"
#include "platform/world.h"
#include "shared/codes.h"

namespace lf {

namespace {
void Show(const Ref<GameObject>& button, const char* icon = nullptr) {
    // An unset scene reference is skipped, so a HUD built without some button still works.
    if (!button) return;
    button->SetActive(true);
    // The icon is swapped only after activation and only on a child named "Icon"; without that
    // child or its Image the button still shows, with its built sprite.
    if (icon != nullptr)
        if (GameObject* face = button->FindChild("Icon"))
            if (auto* image = face->GetComponent<Image>()) image->sprite = icon;
}
// Hands the cooldown to the button's cooldown behaviour. A button that is not shown (another
// class's, or a skill not picked yet) is inactive and takes no cooldown.
void Cool(const Ref<GameObject>& button, float seconds) {
    if (button && button->activeInHierarchy()) button->SendMessage(ActionButtons::kPonerEnCd, seconds, false);
}
constexpr int kWarrior = static_cast<int>(Character::Warrior);
constexpr int kArcher = static_cast<int>(Character::Archer);
constexpr int kMage = static_cast<int>(Character::Mage);
}  // namespace

void ActionButtons::ShowBasic(int character) {
    switch (character) {
        case kWarrior: Show(botonBasicWarr); break;
        case kArcher: Show(botonBasicArcher); break;
        // Any value other than Warrior or Archer lands on the Mage's button here, whereas
        // ShowPoison requires the Mage's exact value.
        default: Show(botonBasicMage); break;
    }
}

void ActionButtons::ShowSpell1(int character, const char* icon) {
    if (character == kArcher) Show(botonSpell1Archer, icon);
    else if (character != kWarrior) Show(botonSpell1Mage, icon);
}

void ActionButtons::ShowPoison(int character) {
    if (character == kMage) Show(botonPoisonMage);
}

void ActionButtons::ShowSpell2(int character, const char* icon) {
    if (character == kArcher) Show(botonSpell2Archer, icon);
    else if (character != kWarrior) Show(botonSpell2Mage, icon);
}

void ActionButtons::CoolBasic(float seconds) {
    Cool(botonBasicMage, seconds);
    Cool(botonBasicArcher, seconds);
}

void ActionButtons::CoolSpell1(float seconds) {
    // The two Mage buttons share one slot, so whichever of them is shown takes the same cooldown.
    Cool(botonSpell1Mage, seconds);
    Cool(botonPoisonMage, seconds);
    Cool(botonSpell1Archer, seconds);
}

void ActionButtons::CoolSpell2(float seconds) {
    Cool(botonSpell2Mage, seconds);
    Cool(botonSpell2Archer, seconds);
}

void ActionButtons::ShowRepair(bool shown) {
    if (botonArreglar) botonArreglar->SetActive(shown);
}

void ActionButtons::ShowLevelUp(bool shown) {
    if (levelUPButton) levelUPButton->SetActive(shown);
}

void ActionButtons::DestroyAll(World& world) {
    // The list holds pointers to the members, so no reference is copied. The level-up button is
    // not in it and stays.
    for (Ref<GameObject>* button : {&botonSpell1Mage, &botonPoisonMage, &botonSpell2Mage, &botonSpell1Archer,
                                    &botonSpell2Archer, &botonBasicArcher, &botonBasicWarr, &botonBasicMage,
                                    &botonArreglar})
        if (*button) world.Destroy(button->get());
}

}  // namespace lf

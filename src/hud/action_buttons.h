#pragma once
// The HUD's action buttons as the own hero's picks and presses use them: a pick shows the own
// class's button of its slot, a press puts the slot's shown buttons on cooldown. Also the repair
// button and the level-up button, which the hero shows and hides.

#include "platform/game_object.h"

namespace lf {

class World;

class ActionButtons {
public:
    // Named message (float seconds) that puts a shown button on cooldown.
    static constexpr const char* kPonerEnCd = "PonerEnCd";

    // Scene references, set by the HUD builder.
    Ref<GameObject> botonBasicMage, botonBasicWarr, botonBasicArcher;
    Ref<GameObject> botonSpell1Mage, botonPoisonMage, botonSpell2Mage;
    Ref<GameObject> botonSpell1Archer, botonSpell2Archer;
    Ref<GameObject> botonArreglar;  // repair button
    Ref<GameObject> levelUPButton;  // opens the level-up panel while a pick is owed

    // Skill picks of class `character` (0 Mage, 1 Warrior, 2 Archer). `icon` (a sprite name;
    // null keeps the built one) shows which of the slot's two options the button fires.
    void ShowBasic(int character);
    void ShowSpell1(int character, const char* icon = nullptr);
    void ShowPoison(int character);
    void ShowSpell2(int character, const char* icon = nullptr);
    // Presses: a cooldown of `seconds` on the shown buttons of the slot. The Warrior's basic
    // button takes none.
    void CoolBasic(float seconds);
    void CoolSpell1(float seconds);
    void CoolSpell2(float seconds);
    void ShowRepair(bool shown);
    void ShowLevelUp(bool shown);
    // The defeat: every action button and the repair button go for good.
    void DestroyAll(World& world);
};

}  // namespace lf

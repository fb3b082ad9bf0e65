// InputManager: the level-up panel. The player selects a skill button, reads its description and
// confirms it when the pick schedule allows that skill now; confirming applies the skill to the
// hero and moves the level boxes on (boxes 1..5 once each, then 6 and 7 in turn).
#include <fmt/format.h>

#include "heroes/movement.h"
#include "hud/boton_levelear.h"
#include "hud/button_selector_parent.h"
#include "hud/input_manager.h"
#include "hud/skill_button_indicator.h"
#include "platform/animation/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "shared/codes.h"
#include "shared/settings_keys.h"

namespace lf {

namespace {

void Shown(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
void PlayOn(GameObject* object, std::string_view state) {
    if (object != nullptr)
        if (auto* animator = object->GetComponent<Animator>()) animator->Play(state);
}
void Write(const Ref<GameObject>& object, std::string_view text) {
    if (object)
        if (auto* label = object->GetComponent<Label>()) label->text.assign(text);
}
ButtonSelectorParent* Row(GameObject* box) {
    return box != nullptr ? box->GetComponentInChildren<ButtonSelectorParent>(true) : nullptr;
}

// The icon sprite of skill `id` inside `box`, or null.
const std::string* IndicatorSprite(GameObject* box, int id) {
    if (box == nullptr) return nullptr;
    std::vector<SkillButtonIndicator*> found;
    box->GetComponentsInChildren<SkillButtonIndicator>(found, true);
    for (SkillButtonIndicator* indicator : found)
        if (indicator->ID == id)
            if (auto* image = indicator->gameObject().GetComponent<Image>()) return &image->sprite;
    return nullptr;
}

// Gives every indicator of skill `id` inside `box` the sprite `icon`.
void SetIndicatorSprites(GameObject* box, int id, const std::string& icon) {
    if (box == nullptr || icon.empty()) return;
    std::vector<SkillButtonIndicator*> found;
    box->GetComponentsInChildren<SkillButtonIndicator>(found, true);
    for (SkillButtonIndicator* indicator : found)
        if (indicator->ID == id)
            if (auto* image = indicator->gameObject().GetComponent<Image>()) image->sprite = icon;
}

}  // namespace

GameObject* InputManager::LevelBox(int box) const {
    const Ref<GameObject>* mage[] = {&Level1Mage, &Level2Mage, &Level3Mage, &Level4Mage,
                                     &Level5Mage, &Level6Mage, &Level7Mage};
    const Ref<GameObject>* archer[] = {&Level1Archer, &Level2Archer, &Level3Archer, &Level4Archer,
                                       &Level5Archer, &Level6Archer, &Level7Archer};
    if (box < 1 || box > 7) return nullptr;
    switch (static_cast<Character>(currentChar)) {
        case Character::Mage: return mage[box - 1]->get();
        case Character::Archer: return archer[box - 1]->get();
        default: return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Opening and selecting

void InputManager::LevelUPPressed() {
    Shown(joystick, false);
    Shown(ExitButton, false);
    levelPanelOpen_ = true;
    if (levelUPMenu) {
        levelUPMenu->SetActive(true);
        // Opened while paused: above the pause popup, so its skills can be read and picked.
        if (paused_) RaisePanelAbovePause();
        PlayOn(levelUPMenu.get(), "ShowLvlUp");
    }
    // Single player stands still while the panel is open; a LAN match keeps running.
    if (world().settings.GetInt(settings_key::kMultiplayer) == 0) world().clock.timeScale = 0.0f;
    SetPanelTexts();
    if (!started && playerScript)
        Write(YouAlsoGetText, fmt::format("+{} HP\n+{} HP/s", playerScript->vitals.Initialhealth,
                                          playerScript->vitals.healthRegen * 50.0f));
    if (levelUPMenu) {
        std::vector<ButtonSelectorParent*> rows;
        levelUPMenu->GetComponentsInChildren<ButtonSelectorParent>(rows, false);
        for (ButtonSelectorParent* row : rows) row->NewSelection(-1);
    }
    SkillInfoPressed(-1);
}

void InputManager::SetPanelTexts() {
    Write(RemainingLevelsText, remainingLevels > 0 ? fmt::format("({})", remainingLevels) : std::string());
    Write(CurrentLevelText, fmt::format("Current Level: {}", Level));
}

bool InputManager::SkillAllowed(int skill) const {
    const int k = PicksMade();
    const bool owed = remainingLevels > 0;
    switch (skill) {
        case 0: return k == 0;
        case 10: case 11: return owed && k == 1;
        case 1: case 2: return owed && k == 2;
        case 12: case 13: return owed && k == 3;
        case 3: case 4: return owed && k == 4;
        case 14: case 15: return owed && (k == 5 || (k >= 7 && k % 2 == 1));
        case 5: case 6: case 7: return owed && (k == 6 || (k >= 8 && k % 2 == 0));
        default: return false;
    }
}

const char* InputManager::SkillDescription(int skill) const {
    const Movement* hero = playerScript.get();
    const int a1 = hero ? hero->progression.active1 : -1, a2 = hero ? hero->progression.active2 : 0, a3 = hero ? hero->progression.active3 : 0;
    const int p1 = hero ? hero->progression.pasive1 : -1, p2 = hero ? hero->progression.pasive2 : -1;
    if (currentChar == static_cast<int>(Character::Mage)) {
        switch (skill) {
            case 0: return "Mage basic air spell, it hits and pushes zombies";
            case 1: return "Mage fire spell, deals damage over time and slows zombies";
            case 2: return "Poison Cloud that travels, poison and slow zombies";
            case 3: return "Deals damage and freezes zombies in a large area";
            case 4: return "Mage Active Spell 4";
            case 5: return a1 == 0 ? "Get more damage and pushing force in your air spell" : "Mage Upgrade Active 1";
            case 6: return a2 == 1 ? "Get more damage, duration and slow in your fire spell"
                                   : "Get more damage from the poison";
            case 7: return a3 == 3 ? "Get more damage and stun duration in your Ice Spell" : "Mage Upgrade Active 3";
            case 10: return "Mage pasive skill 1";
            case 11: return "Mage pasive skill 2";
            case 12: return "Mage pasive skill 3";
            case 13: return "Mage pasive skill 4";
            case 14: return "Mage Upgrade Passive 1";
            case 15: return "Mage Upgrade Passive 2";
            default: return nullptr;
        }
    }
    if (currentChar == static_cast<int>(Character::Archer)) {
        switch (skill) {
            case 0: return "What's an archer without Arrows??";
            case 1: return "Shoots a volley of arrows in front of you";
            case 2: return "Archer Active Skill 2";
            case 3: return "Archer Active Skill 3";
            case 4: return "Archer Active Skill 4";
            case 5: return a1 == 0 ? "Increases arrow base damage and reduces cooldown" : "Archer Upgrade Active 1";
            case 6: return a2 == 1 ? "Reduce volley cooldown" : "Archer Upgrade Active 2";
            case 7: return "Archer Upgrade Active 3";
            case 10: return "Black Arrows, All arrows you shoot have bonus damage";
            case 11: return "Critical Chance, Arrows have 20% chance of doing double damage";
            case 12: return "Piercing Arrows, Arrows have a chance to pierce through their target";
            case 13: return "Fire Arrows, Arrows deal damage over time!";
            case 14: return p1 == 0 ? "Increase Black Arrows Damage!"
                          : p1 == 1 ? "Increase Critical Chance by 10%" : nullptr;
            case 15: return p2 == 2 ? "Increase Piercing Chance!" : p2 == 3 ? "Increase fire damage!" : nullptr;
            default: return nullptr;
        }
    }
    return nullptr;  // the Warrior has no descriptions
}

void InputManager::SkillInfoPressed(int skill) {
    selectedUpgrade = skill;
    const bool known = skill == -1 || skill::IsValid(skill);
    if (skill == -1) {
        Description = "Choose";
    } else if (const char* text = SkillDescription(skill)) {
        Description = text;
    }
    if (known && LevelItButton)
        if (auto* confirm = LevelItButton->GetComponent<BotonLevelear>()) {
            if (SkillAllowed(skill)) confirm->Activar();
            else confirm->Desactivar();
        }
    const int k = PicksMade();
    const bool passive = k % 2 == 1;
    if (k < 5) Write(PassiveActiveText, passive ? "Choose a Passive Skill" : "Choose an Active Skill");
    else Write(PassiveActiveText, passive ? "Upgrade a Passive Skill" : "Upgrade an Active Skill");
    Write(DescriptionText, Description);
}

// ---------------------------------------------------------------------------------------------
// Confirming, advancing the boxes, closing

void InputManager::LevelItPressed() {
    // The confirm button is enabled only for an allowed pick; a call from elsewhere is checked.
    if (!SkillAllowed(selectedUpgrade)) return;
    run.Picked(selectedUpgrade);
    LevelBeforeSkills += 1;
    remainingLevels -= 1;
    SetPanelTexts();
    if (Level == 1) {
        if (ExitLevelUpButton)
            if (auto* button = ExitLevelUpButton->GetComponent<Button>()) button->interactable = true;
    } else if (playerScript) {
        playerScript->LevelUp();
    }
    if (playerScript) playerScript->SkillUpgraded(selectedUpgrade);
    // The Warrior's first pick changes nothing on the hero, but the sword needs its button.
    if (currentChar == static_cast<int>(Character::Warrior) && selectedUpgrade == skill::kBasicAttack)
        ActivarBotonBasic();
    ChangeLevelBox();
    Write(YouAlsoGetText, "+5 HP\n+0.05 HP/s");
    SkillInfoPressed(-1);
    Write(levelText, fmt::format("{}", PicksMade()));
    if (remainingLevels == 0) DesactivarLevelUP();
}

void InputManager::ChangeLevelBox() {
    if (currentChar != static_cast<int>(Character::Mage) && currentChar != static_cast<int>(Character::Archer))
        return;
    const int n = LevelBeforeSkills;
    if (n >= 1 && n <= 6) {
        if (ParticulasLevelUp) {
            ParticulasLevelUp->SetActive(false);  // replay the burst from its start
            ParticulasLevelUp->SetActive(true);
        }
        if (n >= 2)
            if (GameObject* previous = LevelBox(n - 1)) previous->SetActive(false);
        GameObject* box = LevelBox(n);
        if (ButtonSelectorParent* row = Row(box)) row->DisableAll();
        if (n <= 5) {
            std::string* slots[] = {&active1, &pasive1, &active2, &pasive2, &active3};
            if (const std::string* icon = IndicatorSprite(box, selectedUpgrade)) *slots[n - 1] = *icon;
        }
        PlayOn(box, "Desaparece");
        GameObject* next = LevelBox(n + 1);
        if (next != nullptr) next->SetActive(true);
        if (n == 5) {
            SetIndicatorSprites(next, skill::kFirstPassiveUpgrade, pasive1);
            SetIndicatorSprites(next, skill::kSecondPassiveUpgrade, pasive2);
        } else if (n == 6) {
            SetIndicatorSprites(next, skill::kBasicUpgrade, active1);
            SetIndicatorSprites(next, skill::kFirstSpellUpgrade, active2);
            SetIndicatorSprites(next, skill::kSecondSpellUpgrade, active3);
        }
        PlayOn(next, "Aparece");
    } else if (n >= 7) {
        GameObject* next = LevelBox(n % 2 == 1 ? 6 : 7);
        GameObject* other = LevelBox(n % 2 == 1 ? 7 : 6);
        const Ref<GameObject>& title = n % 2 == 1
            ? (currentChar == static_cast<int>(Character::Mage) ? Level6MageText : Level6ArcherText)
            : (currentChar == static_cast<int>(Character::Mage) ? Level7MageText : Level7ArcherText);
        if (ButtonSelectorParent* row = Row(next)) {
            row->EnableAll();
            row->NewSelection(-1);
        }
        Write(title, fmt::format("Level {}", n + 1));
        PlayOn(next, "Aparece");
        if (ButtonSelectorParent* row = Row(other)) row->DisableAll();
        PlayOn(other, "Desaparece");
    }
}

void InputManager::LevelUPClose() {
    levelPanelOpen_ = false;
    PlayOn(levelUPMenu.get(), "HideLvlUp");
    if (paused_) return;  // back to the pause: game time stays stopped, no playing controls
    ShowPlayingControls();
    world().clock.timeScale = 1.0f;
    // Before round 1 the close continues the start sequence, once.
    if (!started && !secondWaitStarted_) {
        secondWaitStarted_ = true;
        StartSequence(waitTime(kSecondWaitSeconds, 0.0f, 2));
    }
}

}  // namespace lf

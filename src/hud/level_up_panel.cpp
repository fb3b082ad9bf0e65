/*
 * Keeps the level-up panel's state and texts: the selected skill, whether it may be confirmed, and
 * which of a character's seven boxes is on show. Select fills the description and switches the
 * confirm button by what SkillAllowed answers. After a confirmed pick SpendPick has to run before
 * ChangeLevelBox, which reads the count just raised and the skill still selected. The texts use
 * killsToNextPick as it stands, so the caller refreshes it before having them written.
 */
#include "hud/level_up_panel.h"

#include <vector>

#include <fmt/format.h>

#include "heroes/hero_progression.h"
#include "heroes/skill_table.h"
#include "hud/boton_levelear.h"
#include "hud/button_selector_parent.h"
#include "hud/skill_button_indicator.h"
#include "platform/animation/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "shared/codes.h"
#include "shared/plural.h"

namespace lf {

namespace {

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
    // The result points into the Image itself, so a caller that wants to keep the name has to copy
    // it.
    for (SkillButtonIndicator* indicator : found)
        if (indicator->ID == id)
            if (auto* image = indicator->gameObject().GetComponent<Image>()) return &image->sprite;
    return nullptr;
}

// Gives every indicator of skill `id` inside `box` the sprite `icon`.
void SetIndicatorSprites(GameObject* box, int id, const std::string& icon) {
    // An empty icon means the slot was never filled; the indicators then keep the sprite they
    // have.
    if (box == nullptr || icon.empty()) return;
    std::vector<SkillButtonIndicator*> found;
    box->GetComponentsInChildren<SkillButtonIndicator>(found, true);
    for (SkillButtonIndicator* indicator : found)
        if (indicator->ID == id)
            if (auto* image = indicator->gameObject().GetComponent<Image>()) image->sprite = icon;
}

constexpr int kMage = static_cast<int>(Character::Mage);
constexpr int kArcher = static_cast<int>(Character::Archer);

}  // namespace

GameObject* LevelUpPanel::LevelBox(int character, int box) const {
    // The tables hold the addresses of the members, so they follow whatever the references
    // currently point to.
    const Ref<GameObject>* mage[] = {&Level1Mage, &Level2Mage, &Level3Mage, &Level4Mage,
                                     &Level5Mage, &Level6Mage, &Level7Mage};
    const Ref<GameObject>* archer[] = {&Level1Archer, &Level2Archer, &Level3Archer, &Level4Archer,
                                       &Level5Archer, &Level6Archer, &Level7Archer};
    // Boxes count from 1 and the tables from 0, so this check has to come before the lookup.
    if (box < 1 || box > 7) return nullptr;
    switch (character) {
        case kMage: return mage[box - 1]->get();
        case kArcher: return archer[box - 1]->get();
        default: return nullptr;
    }
}

bool LevelUpPanel::SkillAllowed(int skill) const {
    // The compulsory first pick is always open; every later one needs a pick owed.
    const int k = PicksMade();
    if (k == 0 && skill == skill::kBasicAttack) return true;
    // Owing a pick is not enough: the skill must also suit the number of picks already made.
    return remainingLevels > 0 && HeroProgression::PickFitsSchedule(k, skill);
}

std::string LevelUpPanel::SkillDescription(int character, int skill, const ConstSkillTarget* hero) {
    // The hero is dereferenced below, so null has to leave here. An empty result tells Select to
    // keep the description it has.
    if (hero == nullptr || (character != kMage && character != kArcher) || !skill::IsValid(skill)) return {};
    if (const SkillEffect* effect = FindSkillEffect(character, skill, *hero)) return DescribeSkillEffect(*effect, *hero);
    return "Nothing to upgrade here yet: this slot's skill comes first.";
}

void LevelUpPanel::WriteCounters() {
    // Two picks owed read "2 picks left"; with none owed and one kill to go it is "Next in 1
    // kill".
    if (remainingLevels > 0)
        Write(RemainingLevelsText, fmt::format("{} {} left", remainingLevels, Plural(remainingLevels, "pick", "picks")));
    else
        Write(RemainingLevelsText, fmt::format("Next in {} {}", killsToNextPick, Plural(killsToNextPick, "kill", "kills")));
    Write(CurrentLevelText, fmt::format("Current Level: {}", Level));
}

void LevelUpPanel::ShowPickState() {
    // Confirm and close swap places: while a pick is owed the close button stays hidden.
    const bool none = remainingLevels <= 0;
    if (LevelItButton) LevelItButton->SetActive(!none);
    if (CloseLevelUpButton) CloseLevelUpButton->SetActive(none);
}

void LevelUpPanel::WriteStartBonus(int initialHealth, float healthRegen) {
    // Regeneration is per physics tick: shown per second, with at most two decimals.
    Write(YouAlsoGetText,
          fmt::format("+{} HP\n+{}", initialHealth, FormatStat(healthRegen, StatFormat{50.0f, " HP/s"})));
}

void LevelUpPanel::DeselectRows() {
    if (!levelUPMenu) return;
    std::vector<ButtonSelectorParent*> rows;
    levelUPMenu->GetComponentsInChildren<ButtonSelectorParent>(rows, false);
    for (ButtonSelectorParent* row : rows) row->NewSelection(-1);
}

void LevelUpPanel::Select(int skill, int character, const ConstSkillTarget* hero) {
    // Stored even when the skill is not allowed; LevelItPressed checks again before it applies
    // anything. The value -1 stands for no selection.
    selectedUpgrade = skill;
    // An id that is neither -1 nor valid leaves the description and the confirm button as they
    // were.
    const bool known = skill == -1 || skill::IsValid(skill);
    const bool none = remainingLevels <= 0;
    if (skill == -1) {
        if (none)
            Description = fmt::format("Your next pick comes with level {}: {} more {}.\n\nSelect a skill to read what "
                                      "it will do.",
                                      Level + 1, killsToNextPick, Plural(killsToNextPick, "kill", "kills"));
        else
            Description = "Choose";
    } else if (std::string text = SkillDescription(character, skill, hero); !text.empty()) {
        Description = std::move(text);
    }
    if (known && LevelItButton)
        if (auto* confirm = LevelItButton->GetComponent<BotonLevelear>()) {
            if (SkillAllowed(skill)) confirm->Activar();
            else confirm->Desactivar();
        }
    // Picks alternate, starting with an active one: 0, 2 and 4 made call for an active skill, 1
    // and 3 for a passive. From 5 on the same parity chooses upgrades, so 5 is a passive upgrade
    // and 6 an active one.
    const int k = PicksMade();
    const bool passive = k % 2 == 1;
    if (none) Write(PassiveActiveText, "No pick left");
    else if (k < 5) Write(PassiveActiveText, passive ? "Choose a Passive Skill" : "Choose an Active Skill");
    else Write(PassiveActiveText, passive ? "Upgrade a Passive Skill" : "Upgrade an Active Skill");
    Write(DescriptionText, Description);
}

bool LevelUpPanel::SpendPick() {
    LevelBeforeSkills += 1;
    remainingLevels -= 1;
    WriteCounters();
    // Level is still 1 only for the starting pick. True makes LevelItPressed skip the hero's
    // LevelUp, and the exit button becomes usable from then on.
    if (Level != 1) return false;
    if (ExitLevelUpButton)
        if (auto* button = ExitLevelUpButton->GetComponent<Button>()) button->interactable = true;
    return true;
}

void LevelUpPanel::ChangeLevelBox(int character) {
    if (character != kMage && character != kArcher) return;
    // SpendPick has already counted this pick, so n is the number of the box just used while n is
    // at most 6.
    const int n = LevelBeforeSkills;
    if (n >= 1 && n <= 6) {
        if (ParticulasLevelUp) {
            ParticulasLevelUp->SetActive(false);  // replay the burst from its start
            ParticulasLevelUp->SetActive(true);
        }
        // The box just used stays active to play its closing animation; it is switched off one
        // pick later. With n = 3, box 2 goes off, box 3 closes and box 4 opens.
        if (n >= 2)
            if (GameObject* previous = LevelBox(character, n - 1)) previous->SetActive(false);
        GameObject* box = LevelBox(character, n);
        if (ButtonSelectorParent* row = Row(box)) row->DisableAll();
        if (n <= 5) {
            // The slots follow the pick order, so n = 2 stores its icon in pasive1. Selection is
            // cleared only after this method, so selectedUpgrade still names the picked skill.
            std::string* slots[] = {&active1, &pasive1, &active2, &pasive2, &active3};
            if (const std::string* icon = IndicatorSprite(box, selectedUpgrade)) *slots[n - 1] = *icon;
        }
        PlayOn(box, "Desaparece");
        GameObject* next = LevelBox(character, n + 1);
        if (next != nullptr) next->SetActive(true);
        // Box 6 upgrades the two passives and box 7 the three actives, so each shows the icons
        // saved from the earlier picks.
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
        // Both boxes are already active by now and just trade places: n = 7 brings back box 6
        // titled "Level 8", n = 8 brings back box 7 titled "Level 9".
        GameObject* next = LevelBox(character, n % 2 == 1 ? 6 : 7);
        GameObject* other = LevelBox(character, n % 2 == 1 ? 7 : 6);
        const Ref<GameObject>& title = n % 2 == 1 ? (character == kMage ? Level6MageText : Level6ArcherText)
                                                  : (character == kMage ? Level7MageText : Level7ArcherText);
        if (ButtonSelectorParent* row = Row(next)) {
            // Undoes the DisableAll from this box's last use; without it the returning cards would
            // stay disabled.
            row->EnableAll();
            row->NewSelection(-1);
        }
        Write(title, fmt::format("Level {}", n + 1));
        PlayOn(next, "Aparece");
        if (ButtonSelectorParent* row = Row(other)) row->DisableAll();
        PlayOn(other, "Desaparece");
    }
}

void LevelUpPanel::WriteAfterPick() {
    // Fixed text, not read from the hero: if the gain per level changes, this line has to change
    // with it.
    Write(YouAlsoGetText, "+5 HP\n+0.05 HP/s");
}

// The top bar shows picks made, not Level, so a level whose pick is still owed does not count yet.
void LevelUpPanel::WriteTopBarLevel() { Write(levelText, fmt::format("{}", PicksMade())); }

void LevelUpPanel::Play(const char* state) { PlayOn(levelUPMenu.get(), state); }

}  // namespace lf

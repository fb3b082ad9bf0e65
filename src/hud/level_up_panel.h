#pragma once
// The level-up panel, where the picks that levels earn are spent: the counters the hero writes,
// the pick schedule, the skill descriptions per class, the selection and its confirm button, and
// the level boxes (boxes 1..5 once each, then 6 and 7 in turn). The HUD opens and closes it and
// hands a confirmed pick to the hero.

#include <string>

#include "platform/game_object.h"

namespace lf {

struct ConstSkillTarget;

class LevelUpPanel {
public:
    // --- progression mirrors the hero writes
    int Level = 0;            // the own hero's level
    int remainingLevels = 0;  // picks owed: +1 at hero start and each level-up, -1 per pick
    int killsToNextPick = 0;  // the HUD's copy of the hero's kills still needed for the next level

    int LevelBeforeSkills = 0;  // picks made so far
    int selectedUpgrade = -1;   // skill selected; -1 for none
    std::string Description;
    // Icons (sprite names) of the skills picked for the five slots, copied into the upgrade boxes.
    std::string active1, active2, active3, pasive1, pasive2;

    // --- scene references, set by the HUD builder
    Ref<GameObject> levelUPMenu;  // Animator: "ShowLvlUp", "HideLvlUp"
    Ref<GameObject> DescriptionText, CurrentLevelText, PassiveActiveText, RemainingLevelsText,
        YouAlsoGetText;
    Ref<GameObject> LevelItButton;      // Button + BotonLevelear
    Ref<GameObject> CloseLevelUpButton;  // in the confirm button's place while no pick is owed
    Ref<GameObject> ExitLevelUpButton;  // not interactable until the first pick is made
    Ref<GameObject> levelText;          // the level number on the top bars
    Ref<GameObject> ParticulasLevelUp;
    Ref<GameObject> Level1Mage, Level2Mage, Level3Mage, Level4Mage, Level5Mage, Level6Mage, Level7Mage;
    Ref<GameObject> Level1Archer, Level2Archer, Level3Archer, Level4Archer, Level5Archer,
        Level6Archer, Level7Archer;
    Ref<GameObject> Level6MageText, Level7MageText, Level6ArcherText, Level7ArcherText;

    // Picks already made: Level - remainingLevels.
    int PicksMade() const { return Level - remainingLevels; }
    // Whether `skill` may be confirmed now (the pick schedule); -1 and unknown ids never.
    bool SkillAllowed(int skill) const;
    // The description of `skill` for class `character` from the skill table: the skill with its
    // values now and after the pick, for the hero's stats and choices (null: no hero yet). Empty
    // when the text stays as it was (the Warrior, unknown ids, no hero).
    static std::string SkillDescription(int character, int skill, const ConstSkillTarget* hero);
    // Level box `box` (1..7) of class `character`; null for the Warrior.
    GameObject* LevelBox(int character, int box) const;

    // The remaining-picks counter ("1 pick left"; with none, the kills to the next) and the
    // current level line.
    void WriteCounters();
    // No pick owed: Close stands where "Level it!" was; otherwise "Level it!".
    void ShowPickState();
    // The bonus line before round 1: the class's health and regeneration (per physics tick).
    void WriteStartBonus(int initialHealth, float healthRegen);
    // Nothing selected in any row of the panel.
    void DeselectRows();
    // Selects `skill`: its description, the confirm button as the schedule allows, the heading.
    void Select(int skill, int character, const ConstSkillTarget* hero);
    // Counts one pick spent on the selection; true for the compulsory first one (level 1), which
    // makes the close button usable and earns no level bonus.
    bool SpendPick();
    // Moves the boxes of class `character` on after a pick.
    void ChangeLevelBox(int character);
    // The bonus line every pick after the first gives.
    void WriteAfterPick();
    // The top bars' level: the picks made (the shown level moves when a pick is spent).
    void WriteTopBarLevel();
    // Plays `state` on the panel's animator ("ShowLvlUp", "HideLvlUp").
    void Play(const char* state);
};

}  // namespace lf

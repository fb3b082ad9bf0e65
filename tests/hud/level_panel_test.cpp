// The level-up panel: the pick schedule, saved picks, the boxes and the counters.
#include "hud/boton_levelear.h"
#include "hud/skill_button_indicator.h"
#include "hud_fixture.h"
#include "platform/animation/animator.h"
#include "platform/ui/image.h"

namespace lf::testing {
namespace {

TEST_F(HudTest, PanelAllowsOnlyTheSkillsOfThePickDue) {
    Build();
    ToRoundOne();
    struct Case {
        int level, remaining, skill;
        bool allowed;
    };
    const Case cases[] = {
        {1, 1, 10, false}, {1, 1, 0, true},  {2, 1, 10, true},  {2, 1, 0, false}, {2, 0, 10, false},
        {3, 1, 2, true},   {4, 1, 13, true}, {5, 1, 4, true},   {6, 1, 15, true}, {6, 1, 5, false},
        {7, 1, 6, true},   {8, 1, 5, false}, {8, 1, 14, true},  {9, 1, 5, true},  {9, 1, 15, false},
        {9, 1, -1, false}, {9, 1, 8, false}, {12, 2, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " owed " << c.remaining << " skill " << c.skill);
        hud->Level = c.level;
        hud->remainingLevels = c.remaining;
        EXPECT_EQ(hud->SkillAllowed(c.skill), c.allowed);
        hud->SkillInfoPressed(c.skill);
        if (c.skill == 8) continue;  // unknown ids leave the button as it was
        EXPECT_EQ(hud->LevelItButton->GetComponent<Button>()->interactable, c.allowed);
    }
    // Skill 10 at k = 0 shows its text but cannot be confirmed.
    hud->Level = 1;
    hud->remainingLevels = 1;
    hud->SkillInfoPressed(10);
    EXPECT_EQ(Text(hud->DescriptionText), "Mage pasive skill 1");
    EXPECT_EQ(Text(hud->PassiveActiveText), "Choose an Active Skill");
    hud->SkillInfoPressed(-1);
    EXPECT_EQ(Text(hud->DescriptionText), "Choose");
}

TEST_F(HudTest, SavedPicksSpendInTurnAndTheUpgradeBoxesSwap) {
    Build();
    ToRoundOne();
    Movement& hero = Hero();
    const int health = hero.vitals.maxHealth;
    // Picks 1..4 (one level each), then two picks saved at k = 5.
    const int picks[] = {10, 1, 12, 3};
    for (int id : picks) {
        hud->Level += 1;
        hud->remainingLevels += 1;
        hud->LevelUPPressed();
        hud->SkillInfoPressed(id);
        Click(hud->LevelItButton);
        hud->LevelUPClose();
    }
    EXPECT_EQ(hud->LevelBeforeSkills, 5);
    EXPECT_FALSE(hud->Level4Mage->activeSelf());
    EXPECT_TRUE(hud->Level5Mage->GetComponent<Animator>()->IsInState("Desaparece"));
    EXPECT_TRUE(hud->Level6Mage->activeSelf());
    EXPECT_EQ(hud->active2, "hud/icon_fire");
    hud->Level += 2;
    hud->remainingLevels += 2;
    hud->ActivarLevelUP(hud->Level);
    hud->LevelUPPressed();
    EXPECT_EQ(Text(hud->RemainingLevelsText), "(2)");
    EXPECT_EQ(Text(hud->PassiveActiveText), "Upgrade a Passive Skill");
    hud->SkillInfoPressed(14);
    Click(hud->LevelItButton);  // k = 5: a passive upgrade, in box 6
    EXPECT_TRUE(hud->Level6Mage->GetComponent<Animator>()->IsInState("Desaparece"));
    EXPECT_TRUE(hud->Level7Mage->activeSelf());
    EXPECT_TRUE(hud->Level7Mage->GetComponent<Animator>()->IsInState("Aparece"));
    EXPECT_EQ(Text(hud->RemainingLevelsText), "(1)");
    EXPECT_TRUE(hud->levelUPButton->activeSelf()) << "a pick is still owed";
    // Box 7's upgrade icons are the picked actives'.
    std::vector<SkillButtonIndicator*> icons;
    hud->Level7Mage->GetComponentsInChildren<SkillButtonIndicator>(icons, true);
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(icons[1]->ID, 6);
    EXPECT_EQ(icons[1]->gameObject().GetComponent<Image>()->sprite, "hud/icon_fire");
    hud->SkillInfoPressed(6);
    Click(hud->LevelItButton);  // k = 6: an active upgrade, in box 7
    EXPECT_FALSE(hud->Level5Mage->activeSelf());
    // From the eighth pick on boxes 6 and 7 take turns with their titles.
    EXPECT_EQ(Text(hud->Level6MageText), "Level 8");
    EXPECT_TRUE(hud->Level6Mage->GetComponent<Animator>()->IsInState("Aparece"));
    EXPECT_TRUE(hud->Level7Mage->GetComponent<Animator>()->IsInState("Desaparece"));
    EXPECT_EQ(Text(hud->RemainingLevelsText), "");
    EXPECT_FALSE(hud->levelUPButton->activeSelf());
    EXPECT_EQ(Text(hud->levelText), std::to_string(hud->Level));
    EXPECT_EQ(Text(hud->YouAlsoGetText), "+5 HP\n+0.05 HP/s");
    EXPECT_EQ(hero.vitals.maxHealth, health + 6 * 5) << "every pick after the first gives the level bonus";
    hud->Level += 1;
    hud->remainingLevels += 1;
    hud->SkillInfoPressed(15);
    Click(hud->LevelItButton);  // k = 7
    EXPECT_EQ(Text(hud->Level7MageText), "Level 9");
    EXPECT_TRUE(hud->Level7Mage->GetComponent<Animator>()->IsInState("Aparece"));
}

TEST_F(HudTest, AWarriorsPicksChangeNoBoxButShowTheSword) {
    Build(Character::Warrior);
    ToFirstPick();
    hud->SkillInfoPressed(0);
    EXPECT_EQ(Text(hud->DescriptionText), "Choose") << "the Warrior has no descriptions";
    Click(hud->LevelItButton);
    EXPECT_TRUE(hud->botonBasicWarr->activeSelf());
    EXPECT_EQ(hud->LevelBox(1), nullptr);
    Click(hud->ExitLevelUpButton);
    tw.StepSeconds(0.6);
    hud->Level = 2;
    hud->remainingLevels = 1;
    const int health = Hero().vitals.maxHealth;
    hud->SkillInfoPressed(10);
    Click(hud->LevelItButton);
    EXPECT_EQ(Hero().vitals.maxHealth, health + 5);
    EXPECT_EQ(Text(hud->levelText), "2");
}

TEST_F(HudTest, ArcherDescriptionsFollowThePickedSlots) {
    Build(Character::Archer);
    ToRoundOne();
    Hero().progression.pasive1 = 1;
    hud->SkillInfoPressed(14);
    EXPECT_EQ(Text(hud->DescriptionText), "Increase Critical Chance by 10%");
    Hero().progression.pasive2 = -1;
    hud->SkillInfoPressed(15);
    EXPECT_EQ(Text(hud->DescriptionText), "Increase Critical Chance by 10%") << "no text: unchanged";
    hud->SkillInfoPressed(0);
    EXPECT_EQ(Text(hud->DescriptionText), "What's an archer without Arrows??");
    EXPECT_TRUE(hud->botonBasicArcher->activeSelf());
    EXPECT_FALSE(hud->botonBasicMage->activeSelf());
}

}  // namespace
}  // namespace lf::testing

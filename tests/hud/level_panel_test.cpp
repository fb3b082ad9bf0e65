// The level-up panel: the pick schedule, saved picks, the boxes and the counters.
#include "hud/boton_levelear.h"
#include "hud/boton_select_skill.h"
#include "hud/skill_button_indicator.h"
#include "hud_fixture.h"
#include "platform/animation/animator.h"
#include "platform/ui/image.h"

namespace lf::testing {
namespace {

// The names on a box's skill cards, in order, each followed by "|".
std::string CardNames(const Ref<GameObject>& box) {
    std::vector<BotonSelectSkill*> cards;
    box->GetComponentsInChildren<BotonSelectSkill>(cards, true);
    std::string names;
    for (BotonSelectSkill* card : cards)
        names += card->gameObject().FindChild("Name")->GetComponent<Label>()->text + "|";
    return names;
}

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
        hud->panel.Level = c.level;
        hud->panel.remainingLevels = c.remaining;
        EXPECT_EQ(hud->SkillAllowed(c.skill), c.allowed);
        hud->SkillInfoPressed(c.skill);
        if (c.skill == 8) continue;  // unknown ids leave the button as it was
        EXPECT_EQ(hud->panel.LevelItButton->GetComponent<Button>()->interactable, c.allowed);
    }
    // Skill 10 at k = 0 shows its text but cannot be confirmed.
    hud->panel.Level = 1;
    hud->panel.remainingLevels = 1;
    hud->SkillInfoPressed(10);
    EXPECT_NE(Text(hud->panel.DescriptionText).find("Arcane Mind"), std::string::npos);
    EXPECT_EQ(Text(hud->panel.PassiveActiveText), "Choose an Active Skill");
    hud->SkillInfoPressed(-1);
    EXPECT_EQ(Text(hud->panel.DescriptionText), "Choose");
}

TEST_F(HudTest, SavedPicksSpendInTurnAndTheUpgradeBoxesSwap) {
    Build();
    ToRoundOne();
    Movement& hero = Hero();
    const int health = hero.vitals.maxHealth;
    // Picks 1..4 (one level each), then two picks saved at k = 5.
    const int picks[] = {10, 1, 12, 3};
    for (int id : picks) {
        hud->panel.Level += 1;
        hud->panel.remainingLevels += 1;
        hud->LevelUPPressed();
        hud->SkillInfoPressed(id);
        Click(hud->panel.LevelItButton);
        hud->LevelUPClose();
    }
    EXPECT_EQ(hud->panel.LevelBeforeSkills, 5);
    EXPECT_FALSE(hud->panel.Level4Mage->activeSelf());
    EXPECT_TRUE(hud->panel.Level5Mage->GetComponent<Animator>()->IsInState("Desaparece"));
    EXPECT_TRUE(hud->panel.Level6Mage->activeSelf());
    EXPECT_EQ(hud->panel.active2, "hud/icon_fire");
    EXPECT_EQ(CardNames(hud->panel.Level6Mage), "Upgrade Arcane Mind|Upgrade Runes|");
    hud->panel.Level += 2;
    hud->panel.remainingLevels += 2;
    hud->ActivarLevelUP(hud->panel.Level);
    hud->LevelUPPressed();
    EXPECT_EQ(Text(hud->panel.RemainingLevelsText), "2 picks left");
    EXPECT_EQ(Text(hud->panel.PassiveActiveText), "Upgrade a Passive Skill");
    hud->SkillInfoPressed(14);
    Click(hud->panel.LevelItButton);  // k = 5: a passive upgrade, in box 6
    EXPECT_TRUE(hud->panel.Level6Mage->GetComponent<Animator>()->IsInState("Desaparece"));
    EXPECT_TRUE(hud->panel.Level7Mage->activeSelf());
    EXPECT_TRUE(hud->panel.Level7Mage->GetComponent<Animator>()->IsInState("Aparece"));
    EXPECT_EQ(Text(hud->panel.RemainingLevelsText), "1 pick left");
    EXPECT_TRUE(hud->buttons.levelUPButton->activeSelf()) << "a pick is still owed";
    // Box 7's upgrade icons are the picked actives'.
    std::vector<SkillButtonIndicator*> icons;
    hud->panel.Level7Mage->GetComponentsInChildren<SkillButtonIndicator>(icons, true);
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(icons[1]->ID, 6);
    EXPECT_EQ(icons[1]->gameObject().GetComponent<Image>()->sprite, "hud/icon_fire");
    EXPECT_EQ(CardNames(hud->panel.Level7Mage), "Upgrade Air Bolt|Upgrade Fire Spell|Upgrade Ice Spell|");
    hud->SkillInfoPressed(6);
    Click(hud->panel.LevelItButton);  // k = 6: an active upgrade, in box 7
    EXPECT_FALSE(hud->panel.Level5Mage->activeSelf());
    // From the eighth pick on boxes 6 and 7 take turns with their titles.
    EXPECT_EQ(Text(hud->panel.Level6MageText), "Level 8");
    EXPECT_TRUE(hud->panel.Level6Mage->GetComponent<Animator>()->IsInState("Aparece"));
    EXPECT_TRUE(hud->panel.Level7Mage->GetComponent<Animator>()->IsInState("Desaparece"));
    EXPECT_EQ(Text(hud->panel.RemainingLevelsText).rfind("Next in ", 0), 0u) << "no pick left: the kills to the next";
    EXPECT_FALSE(hud->buttons.levelUPButton->activeSelf());
    EXPECT_EQ(Text(hud->panel.levelText), std::to_string(hud->panel.Level));
    EXPECT_EQ(Text(hud->panel.YouAlsoGetText), "+5 HP\n+0.05 HP/s");
    EXPECT_EQ(hero.vitals.maxHealth, health + 6 * 5) << "every pick after the first gives the level bonus";
    hud->panel.Level += 1;
    hud->panel.remainingLevels += 1;
    hud->ActivarLevelUP(hud->panel.Level);  // as the hero does: the open panel takes the pick at once
    hud->SkillInfoPressed(15);
    Click(hud->panel.LevelItButton);  // k = 7
    EXPECT_EQ(Text(hud->panel.Level7MageText), "Level 9");
    EXPECT_TRUE(hud->panel.Level7Mage->GetComponent<Animator>()->IsInState("Aparece"));
}

TEST_F(HudTest, AWarriorsPicksChangeNoBoxButShowTheSword) {
    Build(Character::Warrior);
    ToFirstPick();
    hud->SkillInfoPressed(0);
    EXPECT_EQ(Text(hud->panel.DescriptionText), "Choose") << "the Warrior has no descriptions";
    Click(hud->panel.LevelItButton);
    EXPECT_TRUE(hud->buttons.botonBasicWarr->activeSelf());
    EXPECT_EQ(hud->LevelBox(1), nullptr);
    Click(hud->panel.ExitLevelUpButton);
    tw.StepSeconds(0.6);
    hud->panel.Level = 2;
    hud->panel.remainingLevels = 1;
    hud->LevelUPPressed();
    const int health = Hero().vitals.maxHealth;
    hud->SkillInfoPressed(10);
    Click(hud->panel.LevelItButton);
    EXPECT_EQ(Hero().vitals.maxHealth, health + 5);
    EXPECT_EQ(Text(hud->panel.levelText), "2");
}

TEST_F(HudTest, ArcherDescriptionsFollowThePickedSlots) {
    Build(Character::Archer);
    ToRoundOne();
    hud->SkillInfoPressed(14);
    EXPECT_EQ(Text(hud->panel.DescriptionText), "Nothing to upgrade here yet: this slot's skill comes first.");
    Hero().progression.pasive1 = 1;
    hud->SkillInfoPressed(14);
    EXPECT_EQ(Text(hud->panel.DescriptionText), "Critical\nchance 0 \u2192 20 % (+20 %)");
    Hero().progression.pasive1 = 0;
    hud->SkillInfoPressed(14);
    EXPECT_EQ(Text(hud->panel.DescriptionText), "Black Arrows\nbonus damage 0 \u2192 30");
    EXPECT_TRUE(hud->buttons.botonBasicArcher->activeSelf());
    EXPECT_FALSE(hud->buttons.botonBasicMage->activeSelf());
}

}  // namespace
}  // namespace lf::testing

// A match from launch played with the keyboard only: the menus to Play, the first pick confirmed
// with Enter on its card, a level earned in round 1 and spent through Tab and Enter, the panel
// with no pick left closed with Enter, the hero's fall to the zombies with "New best" on the
// defeat popup, and Retry there, which starts the same match again at its first pick.
#include <gtest/gtest.h>

#include <string>

#include "heroes/movement.h"
#include "hud/defeat_summary.h"
#include "hud/input_manager.h"
#include "menu/menu_script.h"
#include "platform/input/input.h"
#include "platform/ui/label.h"
#include "platform/ui/ui.h"
#include "shared/names.h"
#include "shared/settings_keys.h"
#include "shared/tags.h"
#include "support/menu_driver.h"
#include "support/player_input.h"
#include "zombies/zombie.h"

namespace lf::testing {
namespace {

class PicksKeys : public ::testing::Test {
protected:
    TestWorld tw;

    void Key(SDL_Scancode key) {
        TapKey(tw.world(), key);
        tw.StepSeconds(0.5);  // the panels' animations (real time: the panel stops game time)
    }
    std::string Selected() {
        Selectable* s = tw->GetService<Ui>()->navigation().selected();
        return s != nullptr ? s->gameObject().name : std::string();
    }
    bool MoveTo(SDL_Scancode key, const std::string& name) {
        for (int i = 0; i < 8 && Selected() != name; ++i) Key(key);
        return Selected() == name;
    }
    InputManager* Hud() {
        GameObject* im = tw->Find(object_name::kInputManager);
        return im != nullptr ? im->GetComponent<InputManager>() : nullptr;
    }
    void Hold(SDL_Scancode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = key;
        tw->GetService<Input>()->HandleEvent(e);
    }
    static std::string Text(const Ref<GameObject>& o) { return o->GetComponent<Label>()->text; }
};

TEST_F(PicksKeys, FromLaunchToRetryWithTheKeyboardOnly) {
    LaunchGame(tw);
    Key(SDL_SCANCODE_SPACE);  // skips the logo
    ASSERT_TRUE(StepUntil(
        tw, [&] { return tw->Find(object_name::kController) != nullptr; }, 1.0));
    Key(SDL_SCANCODE_SPACE);  // and the menu's cover
    // Intro -> selection (the Mage on the Castle, as stored by default) -> Play.
    Key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(Selected(), "SinglePlayer");
    Key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(MoveTo(SDL_SCANCODE_DOWN, "Back")) << Selected();  // the bottom row: Back, then Play
    ASSERT_TRUE(MoveTo(SDL_SCANCODE_RIGHT, "Play")) << Selected();
    Key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(StepUntil(
        tw, [&] { return Hud() != nullptr && Hud()->levelPanelOpen(); }, 20.0))
        << "the match and its first pick";
    tw.StepSeconds(0.5);  // the panel's opening
    InputManager& hud = *Hud();

    // The first pick: the first key shows the selection on the only card and its description
    // follows; Enter on the card confirms it. Enter again presses Close.
    Key(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(hud.panel.selectedUpgrade, skill::kBasicAttack);
    EXPECT_NE(Text(hud.panel.DescriptionText).find("Air Bolt (new)"), std::string::npos);
    Key(SDL_SCANCODE_RETURN);
    ASSERT_EQ(hud.PicksMade(), 1);
    EXPECT_EQ(Text(hud.panel.PassiveActiveText), "No pick left");
    Key(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(hud.levelPanelOpen());
    ASSERT_TRUE(StepUntil(
        tw, [&] { return hud.flow.started; }, 2.0))
        << "round 1";

    // Four of the round's zombies fall to the hero's hits (dealt here as its bolts would deal
    // them: aiming is not what this plays), and the round controller's credit makes level 2.
    Movement& hero = *hud.playerScript;
    const bool leveled = StepUntil(
        tw,
        [&] {
            std::vector<GameObject*> zombies;
            tw->FindAllWithTag(tag::kZombie, zombies);
            for (GameObject* z : zombies)
                if (auto* zombie = z->GetComponent<Zombie>(); zombie != nullptr && zombie->spawned) {
                    zombie->ApplyDamage(hero.owner, attack_kind::kBasic, 1000.0f);
                    break;
                }
            return hud.panel.remainingLevels > 0 || !hud.playerScript;
        },
        120.0);
    ASSERT_TRUE(leveled && hud.playerScript) << "level 2";
    ASSERT_EQ(hud.panel.remainingLevels, 1);
    Key(SDL_SCANCODE_TAB);
    ASSERT_TRUE(hud.levelPanelOpen());
    EXPECT_EQ(Text(hud.panel.RemainingLevelsText), "1 pick left");
    // Arrows over the two passives: the description follows the selection.
    Key(SDL_SCANCODE_RIGHT);
    const int first = hud.panel.selectedUpgrade;
    ASSERT_TRUE(first == skill::kFirstPassiveA || first == skill::kFirstPassiveB) << first;
    ASSERT_TRUE(MoveTo(SDL_SCANCODE_RIGHT, "Skill"));
    while (hud.panel.selectedUpgrade != skill::kFirstPassiveA) Key(SDL_SCANCODE_LEFT);
    EXPECT_NE(Text(hud.panel.DescriptionText).find("spell damage 100 \u2192 125 %"), std::string::npos);
    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(hud.PicksMade(), 2);
    EXPECT_FLOAT_EQ(hero.abilities.stats.spellPower, 1.25f) << "Arcane Mind";
    // No pick left: the panel says so with the kills to the next level; Enter closes it.
    EXPECT_EQ(Text(hud.panel.PassiveActiveText), "No pick left");
    EXPECT_EQ(Text(hud.panel.RemainingLevelsText), "Next in 7 kills");
    EXPECT_NE(Text(hud.panel.DescriptionText).find("level 3: 7 more kills"), std::string::npos);
    EXPECT_EQ(Selected(), "CloseLevelUpButton");
    Key(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(hud.levelPanelOpen());

    // The hero stands still among the round's zombies until they bring it down.
    ASSERT_TRUE(StepUntil(
        tw, [&] { return hud.flow.deathPopUp && hud.flow.deathPopUp->activeInHierarchy() && !hud.playerScript; },
        240.0))
        << "the defeat";
    tw.StepSeconds(0.5);
    // The first match of this class beat the stored bests (none): the popup marks them, and
    // lists the picks made.
    const auto& summary = *hud.flow.deathPopUp->GetComponent<DefeatSummary>();
    EXPECT_TRUE(summary.NewBestRound && summary.NewBestRound->activeInHierarchy()) << "New best";
    EXPECT_TRUE(summary.NewBestKills && summary.NewBestKills->activeInHierarchy()) << "New best";
    EXPECT_NE(Text(summary.SkillsText).find("Arcane Mind"), std::string::npos) << Text(summary.SkillsText);
    // Retry with the keys: the same match again, at its first pick.
    const int match = tw->settings.GetInt(settings_key::kMatchNumber);
    ASSERT_TRUE(MoveTo(SDL_SCANCODE_DOWN, "Retry")) << Selected();
    Key(SDL_SCANCODE_RETURN);
    ASSERT_EQ(tw->settings.GetInt(settings_key::kMatchNumber), match + 1);
    ASSERT_TRUE(StepUntil(
        tw, [&] { return Hud() != nullptr && Hud()->levelPanelOpen(); }, 5.0))
        << "a new match";
    EXPECT_EQ(Hud()->PicksMade(), 0);
    EXPECT_EQ(tw->settings.GetInt(settings_key::kCharacter), 0);
}

}  // namespace
}  // namespace lf::testing

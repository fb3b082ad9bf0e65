// InputManager: the level-up panel. The player selects a skill button, reads its description and
// confirms it when the pick schedule allows that skill now; confirming applies the skill to the
// hero and moves the level boxes on (boxes 1..5 once each, then 6 and 7 in turn).
#include "heroes/movement.h"
#include "heroes/skill_table.h"
#include "hud/boton_select_skill.h"
#include "hud/button_selector_parent.h"
#include "hud/input_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/ui.h"
#include "shared/codes.h"
#include "shared/settings_keys.h"

namespace lf {

GameObject* InputManager::LevelBox(int box) const { return panel.LevelBox(currentChar, box); }

std::string InputManager::SkillDescription(int skill) const {
    const Movement* hero = playerScript.get();
    if (hero == nullptr) return {};
    const ConstSkillTarget view{hero->abilities.stats, hero->progression, hero->vitals};
    return LevelUpPanel::SkillDescription(currentChar, skill, &view);
}

int InputManager::KillsToNextPick() const {
    const Movement* hero = playerScript.get();
    return hero != nullptr ? HeroProgression::ExpNeeded(hero->progression.level) - hero->progression.exp : 0;
}

// ---------------------------------------------------------------------------------------------
// Opening and selecting

void InputManager::LevelUPPressed() {
    flow.ShowPlayingControls(false);
    flow.levelPanelOpen = true;
    if (GameObject* menu = panel.levelUPMenu.get()) {
        menu->SetActive(true);
        // Opened while paused: above the pause popup, so its skills can be read and picked.
        if (flow.paused) flow.RaiseAbovePause(menu);
        panel.Play("ShowLvlUp");
    }
    // Single player stands still while the panel is open; a LAN match keeps running.
    if (world().settings.GetInt(settings_key::kMultiplayer) == 0) world().clock.timeScale = 0.0f;
    panel.killsToNextPick = KillsToNextPick();
    panel.WriteCounters();
    panel.ShowPickState();
    followedCard_ = nullptr;
    if (!flow.started && playerScript)
        panel.WriteStartBonus(playerScript->vitals.Initialhealth, playerScript->vitals.healthRegen);
    panel.DeselectRows();
    SkillInfoPressed(-1);
}

void InputManager::RefreshPanel() {
    panel.killsToNextPick = KillsToNextPick();
    panel.WriteCounters();
    panel.ShowPickState();
    SkillInfoPressed(panel.selectedUpgrade);
}

void InputManager::SkillInfoPressed(int skill) {
    const Movement* hero = playerScript.get();
    panel.killsToNextPick = KillsToNextPick();
    if (hero == nullptr) {
        panel.Select(skill, currentChar, nullptr);
        return;
    }
    const ConstSkillTarget view{hero->abilities.stats, hero->progression, hero->vitals};
    panel.Select(skill, currentChar, &view);
}

void InputManager::SkillCardPressed(int skill, bool fromNavigation) {
    SkillInfoPressed(skill);
    if (!fromNavigation || !panel.SkillAllowed(skill)) return;
    LevelItPressed();
    // Still on the keys: with nothing more owed the selection goes to Close.
    if (panel.remainingLevels <= 0 && panel.CloseLevelUpButton)
        if (auto* ui = world().GetService<Ui>())
            ui->navigation().Select(panel.CloseLevelUpButton->GetComponent<Button>());
}

void InputManager::FollowCardSelection() {
    auto* ui = world().GetService<Ui>();
    const Selectable* selected = ui != nullptr ? ui->navigation().selected() : nullptr;
    if (selected == followedCard_) return;
    followedCard_ = selected;
    if (selected == nullptr) return;
    const GameObject& card = selected->gameObject();
    const auto* skillCard = card.GetComponent<BotonSelectSkill>();
    if (skillCard == nullptr || skillCard->ID == panel.selectedUpgrade) return;
    if (GameObject* row = card.parent())
        if (auto* selector = row->GetComponent<ButtonSelectorParent>()) selector->NewSelection(skillCard->ID);
    SkillInfoPressed(skillCard->ID);
}

// ---------------------------------------------------------------------------------------------
// Confirming, advancing the boxes, closing

void InputManager::LevelItPressed() {
    // The confirm button is enabled only for an allowed pick; a call from elsewhere is checked.
    if (!panel.SkillAllowed(panel.selectedUpgrade)) return;
    flow.run.Picked(panel.selectedUpgrade);
    const bool first = panel.SpendPick();
    if (!first && playerScript) playerScript->LevelUp();
    if (playerScript) playerScript->SkillUpgraded(panel.selectedUpgrade);
    // The Warrior's first pick changes nothing on the hero, but the sword needs its button.
    if (currentChar == static_cast<int>(Character::Warrior) && panel.selectedUpgrade == skill::kBasicAttack)
        ActivarBotonBasic();
    ChangeLevelBox();
    panel.WriteAfterPick();
    panel.killsToNextPick = KillsToNextPick();
    panel.WriteCounters();
    panel.ShowPickState();
    SkillInfoPressed(-1);
    panel.WriteTopBarLevel();
    if (panel.remainingLevels == 0) DesactivarLevelUP();
}

void InputManager::ChangeLevelBox() {
    panel.ChangeLevelBox(currentChar);
    // The upgrade cards name the skills they raise, as the slots were picked ("Upgrade Runes").
    const Movement* hero = playerScript.get();
    if (hero == nullptr || panel.LevelBeforeSkills < 5 || panel.LevelBeforeSkills > 6) return;
    GameObject* box = panel.LevelBox(currentChar, panel.LevelBeforeSkills + 1);
    if (box == nullptr) return;
    const ConstSkillTarget view{hero->abilities.stats, hero->progression, hero->vitals};
    std::vector<BotonSelectSkill*> cards;
    box->GetComponentsInChildren<BotonSelectSkill>(cards, true);
    for (BotonSelectSkill* card : cards) {
        const SkillEffect* effect = FindSkillEffect(currentChar, card->ID, view);
        GameObject* name = card->gameObject().FindChild("Name");
        if (effect != nullptr && name != nullptr)
            if (auto* label = name->GetComponent<Label>()) label->text = std::string("Upgrade ") + effect->name;
    }
}

void InputManager::LevelUPClose() {
    if (!flow.levelPanelOpen) return;  // a close key while the panel is away
    flow.levelPanelOpen = false;
    if (panel.CloseLevelUpButton) panel.CloseLevelUpButton->SetActive(false);
    panel.Play("HideLvlUp");
    if (flow.paused) return;  // back to the pause: game time stays stopped, no playing controls
    flow.ShowPlayingControls(true);
    world().clock.timeScale = 1.0f;
    // Before round 1 the close continues the start sequence, once.
    if (!flow.started && !flow.secondWaitStarted) {
        flow.secondWaitStarted = true;
        StartSequence(waitTime(MatchFlow::kSecondWaitSeconds, 0.0f, 2));
    }
}

}  // namespace lf

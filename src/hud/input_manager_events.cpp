// What the HUD hears: the own hero's events (its bars, level, buttons and hints) and the match's
// defeat and, in a LAN match, its end. Each event runs the HUD operation the hero or the round controller once called.

#include "heroes/hero_events.h"
#include "hud/input_manager.h"
#include "shared/codes.h"
#include "shared/match_events.h"
#include "shared/names.h"

namespace lf {

// The list is emptied before the connections are stored, so a second run does not add new entries
// to old ones.
void InputManager::OnCreate() {
    HeroEvents& hero = HeroEvents::Of(world());
    listening_.clear();
    listening_.push_back(hero.maxHealthChanged.Connect(this, &InputManager::setMaxHealthBar));
    listening_.push_back(hero.healthChanged.Connect(this, &InputManager::UpdateHealthBar));
    // Each owed level adds one pick, which SpendPick later takes off. ActivarLevelUP redraws an
    // open panel from these two values, so a pick counted after that call stays unseen until the
    // next refresh.
    listening_.push_back(hero.levelOwed.Connect([this](int level) {
        panel.Level = level;
        panel.remainingLevels += 1;
    }));
    listening_.push_back(hero.levelUpOffered.Connect(this, &InputManager::ActivarLevelUP));
    listening_.push_back(hero.expChanged.Connect(this, &InputManager::UpdateExp));
    // The ability code picks which button shows the cooldown; a code outside these three changes
    // nothing.
    listening_.push_back(hero.abilityCoolingDown.Connect([this](int which, float cooldown) {
        switch (which) {
            case ability::kBasic: DesactivarBotonBasic(cooldown); break;
            case ability::kFirstSpell: DesactivarBotonSpell1(cooldown); break;
            case ability::kSecondSpell: DesactivarBotonSpell2(cooldown); break;
            default: break;
        }
    }));
    // Only the two numbered spells pass on the effect's icon. An effect marked None, one with no
    // button of its own, leaves the HUD as it is.
    listening_.push_back(hero.buttonUnlocked.Connect([this](const SkillEffect& effect) {
        switch (effect.button) {
            case SkillButton::Basic: ActivarBotonBasic(); break;
            case SkillButton::Spell1: UnlockBotonSpell1(effect.icon); break;
            case SkillButton::SpellPoison: UnlockBotonSpellPoison(); break;
            case SkillButton::Spell2: UnlockBotonSpell2(effect.icon); break;
            case SkillButton::None: break;
        }
    }));
    listening_.push_back(hero.repairOffered.Connect(this, &InputManager::ActivarBotonArreglar));
    listening_.push_back(hero.repairWithdrawn.Connect(this, &InputManager::DesactivarBotonArreglar));
    // The event hands over the door by reference while ActivarTextBox takes a pointer, hence the
    // lambda.
    listening_.push_back(hero.doorNoteShown.Connect([this](GameObject& door) { ActivarTextBox(&door); }));
    listening_.push_back(hero.doorNoteHidden.Connect(this, &InputManager::DesactivarTextBox));
    listening_.push_back(MatchEvents::Of(world()).matchLost.Connect(this, &InputManager::LostGame));
    listening_.push_back(MatchEvents::Of(world()).matchOver.Connect(this, &InputManager::ShowMatchEnd));
}

// True is returned for the hero-started message alone, after GetPlayer has run.
bool InputManager::OnMessage(std::string_view name, const MessageArg& /*arg*/) {
    if (name != message::kHeroStarted) return false;
    GetPlayer();
    return true;
}

}  // namespace lf

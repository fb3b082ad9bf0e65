// Autopilot: the level-up panel (which skill each pick takes) and the defeat popup.
#include <array>

#include "autopilot/autopilot.h"
#include "heroes/movement.h"
#include "hud/input_manager.h"
#include "platform/ui/button.h"
#include "shared/codes.h"

namespace lf {

namespace {

Button* ShownButton(GameObject* object) {
    return object != nullptr && object->activeInHierarchy() ? object->GetComponent<Button>() : nullptr;
}

bool Click(GameObject* object) {
    Button* button = ShownButton(object);
    if (button == nullptr || !button->IsInteractable()) return false;
    button->Click();
    return true;
}

bool Click(const Ref<GameObject>& object) { return Click(object.get()); }

// Candidates per slot of the pick schedule, best first.
constexpr std::array<int, 1> kBasic = {0};
// Black arrows add damage to every arrow; Arcane Mind to every Mage spell.
constexpr std::array<int, 2> kFirstPassive = {10, 11};
constexpr std::array<int, 2> kMageSpell = {1, 2};    // the fire spell: a burst and a burning, slowing area
constexpr std::array<int, 2> kArcherSpell = {1, 2};  // the volley
// Piercing arrows thin out a queue; the Mage's Runes ready every spell sooner.
constexpr std::array<int, 2> kSecondPassive = {12, 13};
constexpr std::array<int, 2> kSecondSpell = {3, 4};  // the freeze (Mage), the trap (Archer)
constexpr std::array<int, 2> kPassiveUpgrade = {14, 15};
constexpr std::array<int, 2> kPiercingUpgrade = {15, 14};  // once: the chance passes 1
constexpr std::array<int, 3> kBasicUpgrade = {5, 6, 7};
constexpr std::array<int, 3> kFirstSpellUpgrade = {6, 5, 7};
constexpr std::array<int, 3> kSecondSpellUpgrade = {7, 5, 6};
constexpr std::array<int, 14> kAnyId = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15};

}  // namespace

std::span<const int> Autopilot::PickPlan(int character, int picksMade) {
    const bool archer = character == static_cast<int>(Character::Archer);
    switch (picksMade) {
        case 0: return kBasic;
        case 1: return kFirstPassive;
        case 2: return archer ? std::span<const int>(kArcherSpell) : std::span<const int>(kMageSpell);
        case 3: return kSecondPassive;
        case 4: return kSecondSpell;
        default: break;
    }
    // Passive upgrades: the Mage's Arcane Mind (taking turns with Runes did no better in seeded
    // runs); the Archer's piercing once, then black arrows.
    if (picksMade % 2 == 1)
        return archer && picksMade == 5 ? std::span<const int>(kPiercingUpgrade) : std::span<const int>(kPassiveUpgrade);
    // Active upgrades: mostly the basic attack, which does most of the killing; the Mage also
    // hardens its freeze and the Archer shortens the volley's cooldown now and then.
    const int upgrade = (picksMade - 6) / 2;
    if (archer) return upgrade % 3 == 1 ? std::span<const int>(kFirstSpellUpgrade) : std::span<const int>(kBasicUpgrade);
    switch (upgrade % 4) {
        case 1: return kSecondSpellUpgrade;
        case 3: return kFirstSpellUpgrade;
        default: return kBasicUpgrade;
    }
}

bool Autopilot::SpendPick() {
    InputManager& hud = *hud_;
    const int character = hud.playerScript ? hud.playerScript->currentChar : hud.currentChar;
    for (std::span<const int> ids : {PickPlan(character, hud.PicksMade()), std::span<const int>(kAnyId)})
        for (int id : ids)
            if (hud.SkillAllowed(id)) {
                hud.SkillInfoPressed(id);
                Click(hud.panel.LevelItButton);
                return true;
            }
    return false;
}

// Picks are spent per frame: the panel stops game time, so no physics tick would see it open.
void Autopilot::SpendPicks() {
    InputManager& hud = *hud_;
    const bool firstPick = hud.flow.Realstarted && !hud.flow.started && hud.panel.remainingLevels > 0 &&
                           !(hud.flow.Blackness && hud.flow.Blackness->activeSelf());
    if (firstPick) {
        SpendPick();
        Click(hud.panel.ExitLevelUpButton);  // usable once the first pick is made
        return;
    }
    if (hud.flow.started && hud.panel.remainingLevels > 0 && ShownButton(hud.buttons.levelUPButton.get()) != nullptr) {
        Click(hud.buttons.levelUPButton);
        while (hud.panel.remainingLevels > 0 && SpendPick()) {
        }
        Click(hud.panel.ExitLevelUpButton);
    }
}

// The defeat popup stays up a moment, as for a player reading it; then Retry (single player: the
// same hero on the same map again), else Continue (back to the menu, whose autopilot, or the LAN
// autopilot, starts the next match). In a LAN match Watch comes first: the fallen player follows
// a teammate until every hero has fallen, and then leaves from the end of the match.
void Autopilot::LeaveDefeat() {
    InputManager& hud = *hud_;
    GameObject* end = hud.flow.matchEndPopup.get();
    GameObject* popup = hud.flow.matchOver && end != nullptr ? end : hud.flow.deathPopUp.get();
    if (popup == nullptr || !popup->activeInHierarchy()) return;
    if (!hud.flow.matchOver && hud.flow.watchBar && hud.flow.watchBar->activeInHierarchy()) return;  // watching
    const float now = world().clock.realtimeSinceStartup();
    if (defeatSeen_ < 0.0f) defeatSeen_ = now;
    if (now - defeatSeen_ < defeatPause) return;
    if (hud.flow.matchOver) {
        if (Click(popup->FindChild("Menu"))) defeatSeen_ = -1.0f;
        return;
    }
    if (Click(hud.flow.WatchButton) || Click(hud.flow.RetryButton) || Click(popup->FindChild("Continue")))
        defeatSeen_ = -1.0f;
}

void Autopilot::OnTick() {
    if (!hud_) return;
    if (hud_->flow.started && !hud_->playerScript) {
        LeaveDefeat();
        return;
    }
    SpendPicks();
}

}  // namespace lf

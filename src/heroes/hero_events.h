#pragma once
// What this phone's own hero tells the HUD and the camera, which sit above the heroes and are not
// known to them. One set per world, made by the game's set-up before any scene (and by the first
// piece that asks, in a test world).
//
// The own hero binds the HUD at its start by sending the message kHeroStarted to the object
// named "InputManager"; the HUD's controller answers it (its GetPlayer). From then on that hero,
// and only a bound hero, emits the HUD's events below, each where it once called the HUD, so what
// the HUD shows and when are unchanged. Each event names the HUD operation it stands for.

#include "heroes/skill_table.h"
#include "platform/game_object.h"
#include "platform/service.h"
#include "platform/signal.h"
#include "platform/world.h"

namespace lf {

class HeroEvents final : public Service {
public:
    // Ask at creation or activation, never from inside an engine service's hook.
    static HeroEvents& Of(World& world) {
        if (HeroEvents* events = world.GetService<HeroEvents>()) return *events;
        return world.AddService<HeroEvents>();
    }
    static HeroEvents* Find(const World& world) { return world.GetService<HeroEvents>(); }

    Signal<float> maxHealthChanged;  // setMaxHealthBar
    Signal<float> healthChanged;     // UpdateHealthBar
    Signal<int> levelOwed;           // Level = level, one more pick owed
    Signal<int> levelUpOffered;      // ActivarLevelUP
    Signal<float> expChanged;        // UpdateExp: the fraction of the level made
    // DesactivarBotonBasic / Spell1 / Spell2: the ability (ability::k*) and its cooldown.
    Signal<int, float> abilityCoolingDown;
    // ActivarBotonBasic, UnlockBotonSpell1 / SpellPoison / Spell2: the pick whose button (and
    // icon) goes on screen.
    Signal<const SkillEffect&> buttonUnlocked;
    Signal<> repairOffered;             // ActivarBotonArreglar
    Signal<> repairWithdrawn;           // DesactivarBotonArreglar
    Signal<GameObject&> doorNoteShown;  // ActivarTextBox: the door the hero stands at
    Signal<> doorNoteHidden;            // DesactivarTextBox
    // This phone's own hero has fallen: the camera stops where it is.
    Signal<> ownHeroFell;
};

}  // namespace lf

#pragma once
// Object templates of the heroes' attacks: the pooled bolt, fire spell, poison cloud, freeze,
// arrow and trap, the pet, and the Warrior's sword (a child of the hero).

namespace lf {

class GameObject;
class World;

// Registers "MageBolt", "MageFireSpell", "MagePoisonCloud", "MageFreeze", "Flecha", "Trap" and
// "Pet" (names in shared/names.h).
void RegisterAttackTemplates(World& world);

// The Warrior's sword under `hero`: a trigger blade tagged "WarriorOnly" with its SwordScript.
// Call inside the hero template's build.
GameObject& BuildSword(World& world, GameObject& hero);

}  // namespace lf

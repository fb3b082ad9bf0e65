#pragma once
// Object templates of the heroes' attacks: the pooled bolt, fire spell, poison cloud, freeze,
// arrow and trap, and the pet. (The Warrior's sword is part of the "Player" template.)

namespace lf {

class GameObject;
class World;

// Registers "MageBolt", "MageFireSpell", "MagePoisonCloud", "MageFreeze", "Flecha", "Trap" and
// "Pet" (names in shared/names.h).
void RegisterAttackTemplates(World& world);


}  // namespace lf

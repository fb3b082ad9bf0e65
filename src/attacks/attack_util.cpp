/*
 * Resolves a hit object to its Zombie by searching upwards, without checking the tag itself.
 */
#include "attacks/attack_util.h"

#include "zombies/zombie.h"

namespace lf {

Zombie* ZombieOf(GameObject& object) { return object.GetComponentInParent<Zombie>(); }

}  // namespace lf

#pragma once
// What every attack carries to the zombies it hurts: its damage, its dealer, its kind for the
// zombies' damage and push gates, its push and its range. Whoever fires a pooled attack writes
// them while it is inactive and then activates it; the attack's activation reads them.

#include "shared/codes.h"

namespace lf {

struct AttackValues {
    int damage = 0;         // per accepted hit
    int owner = 0;          // dealer index: the player index of whoever the attack belongs to
    int spell = 0;          // attack kind, the second index of the zombies' gates
    int pushForce = 0;      // push on each zombie hit
    float distance = 0.0f;  // range from where it was activated (attacks that fly)
};

}  // namespace lf

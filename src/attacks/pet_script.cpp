/*
 * Steers a companion between its hero and the zombie nearest to that hero. OnStart finds the hero
 * through attack.owner, which must therefore be set earlier. CheckZombies then decides at
 * intervals whether to attack or follow, and the physics ticks in between only refresh the way to
 * the hero and the facing. Damage by touch is separate from that decision.
 */
#include "attacks/pet_script.h"

#include <cmath>

#include "attacks/attack_util.h"
#include "platform/nav/path_agent.h"
#include "platform/world.h"
#include "shared/names.h"
#include "shared/tags.h"
#include "zombies/zombie.h"

namespace lf {

void PetScript::OnStart() {
    navi = gameObject().GetComponent<PathAgent>();
    scratch_.clear();
    world().FindAllWithTag(tag::kPlayer, scratch_);
    players.clear();
    players.reserve(scratch_.size());
    for (GameObject* p : scratch_) {
        players.emplace_back(p);
        // All tagged players are asked with the owner's number, and the one that accepts the
        // message is the hero to guard.
        if (p->SendMessage(message::kHeroOfPlayer, attack.owner, false)) player = p;  // the last match wins
    }
    timeToCheck = world().clock.time() + timeBetweenChecks;
}

void PetScript::OnPhysicsTick() {
    const float now = world().clock.time();
    if (now > timeToCheck) {
        CheckZombies();
        timeToCheck = now + timeBetweenChecks;
    }
    // Only following is refreshed here. During an attack the destination stays where the zombie
    // stood at the last check, up to timeBetweenChecks ago.
    if (!alAtaque && player && navi) navi->SetDestination(player->transform().position());
    FaceTravel();
}

// The sprite looks where the pet runs.
void PetScript::FaceTravel() {
    if (!navi) return;
    const glm::vec3 v = navi->desiredVelocity();
    // Nearly at rest the pet keeps its last facing, since the angle of a tiny velocity would
    // jitter. Both sides are squared, which saves a root.
    if (v.x * v.x + v.z * v.z < kMinTurnSpeed * kMinTurnSpeed) return;
    // Travel along +X gives a turn of 0 degrees, along +Z a turn of -90.
    transform().SetEulerAngles(glm::vec3(90.0f, -std::atan2(v.z, v.x) * kRadToDeg, 0.0f));
}

void PetScript::CheckZombies() {
    // Reset on each check: with no zombies left it stays infinite and the attack test fails, even
    // though `objective` may still hold an earlier target.
    minDistance = std::numeric_limits<float>::infinity();
    if (!player) return;  // the hero is gone: nothing to guard
    const glm::vec3 hero = player->transform().position();
    scratch_.clear();
    world().FindAllWithTag(tag::kZombie, scratch_);
    for (GameObject* z : scratch_) {
        // Measured from the hero, not the pet: with the default radius of 6, a zombie beside the
        // pet but 7 away from the hero is ignored.
        const float d = glm::distance(z->transform().position(), hero);
        if (d < minDistance) {
            minDistance = d;
            objective = z;
        }
    }
    if (!navi) return;
    if (minDistance < distanciaMinimaParaAtacar && objective) {
        alAtaque = true;
        navi->SetDestination(objective->transform().position());
        navi->stoppingDistance = kAttackStoppingDistance;
    } else {
        alAtaque = false;
        navi->SetDestination(hero);
        navi->stoppingDistance = kFollowStoppingDistance;
    }
    navi->speed = speed;
}

void PetScript::OnTriggerStay(Collider& other) {
    GameObject& o = other.gameObject();
    if (!o.CompareTag(tag::kZombie)) return;
    Zombie* z = ZombieOf(o);
    if (z == nullptr) return;
    z->ApplyDamage(attack.owner, attack.spell, static_cast<float>(attack.damage));
    z->Slow(kSlowDuration, kSlowAmount);
}

}  // namespace lf

#pragma once
// A companion (tagged "Pet") that follows its owner's hero and, when a zombie comes within its
// attack radius of that hero, runs to it. Every zombie it touches is hurt and slowed.

#include <limits>
#include <vector>

#include "attacks/attack_values.h"
#include "platform/component.h"
#include "platform/object.h"
#include "shared/codes.h"

namespace lf {

class PathAgent;

class PetScript : public Behaviour {
public:
    static constexpr float kAttackStoppingDistance = 0.5f;
    static constexpr float kFollowStoppingDistance = 3.5f;
    static constexpr float kSlowDuration = 1.5f;
    static constexpr float kSlowAmount = 0.5f;

    float speed = 4.5f;                      // template value
    Ref<PathAgent> navi;
    // Template damage; the owner is set by whoever creates the pet, before its start. No push.
    AttackValues attack{.damage = 20, .spell = attack_kind::kPet};
    float distanciaMinimaParaAtacar = 6.0f;  // template value
    Ref<GameObject> player;
    Ref<GameObject> objective;
    std::vector<Ref<GameObject>> players;
    bool alAtaque = false;
    float minDistance = std::numeric_limits<float>::infinity();
    float timeBetweenChecks = 0.5f;  // template value
    float timeToCheck = 0.0f;

    void OnStart() override;
    void OnPhysicsTick() override;
    void OnTriggerStay(Collider& other) override;

    void CheckZombies();

private:
    static constexpr float kMinTurnSpeed = 0.2f;
    static constexpr float kRadToDeg = 57.2958f;
    void FaceTravel();

    std::vector<GameObject*> scratch_;  // reused by the searches
};

}  // namespace lf

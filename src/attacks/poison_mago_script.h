#pragma once
// The Mage's poison cloud (pool "MagePoisonPooler"): a trigger that drifts through zombies,
// poisoning, slowing and shoving every one it touches along its path, until it has flown its range.

#include <glm/glm.hpp>

#include "attacks/attack_values.h"
#include "platform/component.h"

namespace lf {

class Collider;
class RigidBody;

class PoisonMagoScript : public Behaviour {
public:
    float PoisonPercentage = 0.0f;
    // The cloud deals no hit damage (its harm is PoisonPercentage); its pushes are of kind 7.
    AttackValues attack{.spell = attack_kind::kPoisonCloudPush};
    float slowDuration = 0.0f;
    float slowAmount = 0.0f;
    glm::vec3 initialposition{0.0f};

    void OnCreate() override;
    void OnActivate() override;
    void OnPhysicsTick() override;
    void OnTriggerStay(Collider& other) override;

    void Destroy();

private:
    Collider* collider_ = nullptr;
    RigidBody* body_ = nullptr;
};

}  // namespace lf

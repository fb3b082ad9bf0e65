#pragma once
// The Mage's air bolt (pool "MageBasicPooler"): flies until it touches anything, hurts and pushes
// the first zombie it meets (and slows it, with the Mage's Starlight), plays its impact and
// returns to the pool.

#include <glm/glm.hpp>

#include "attacks/attack_values.h"
#include "platform/component.h"

namespace lf {

class Animator;
class Collider;
class RigidBody;

class BasicProyectile : public Behaviour {
public:
    static constexpr float kHitLinger = 0.18f;     // impact animation after a hit
    static constexpr float kRangeLinger = 0.22f;   // fade-out after flying its range

    AttackValues attack;  // kind 0
    // The Mage's Starlight: the zombie hit is slowed by this fraction for slowDuration s (0: none).
    float slowAmount = 0.0f;
    float slowDuration = 0.0f;
    float destroyTime = 0.0f;
    bool collisioned = false;
    glm::vec3 initialposition{0.0f};

    void OnCreate() override;
    void OnActivate() override;
    void OnPhysicsTick() override;
    void OnCollisionEnter(const Collision& collision) override;

    void Collided();
    void Destroy();

private:
    void Stop();

    Collider* collider_ = nullptr;
    RigidBody* body_ = nullptr;
    Animator* animator_ = nullptr;
};

}  // namespace lf

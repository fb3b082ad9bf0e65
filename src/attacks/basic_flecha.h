#pragma once
// An Archer arrow in flight (pool "FlechasPooler"). The hero writes its numbers while it is pooled,
// activates it and then writes `direction`. Activation rolls the critical hit and, with piercing
// arrows, whether it passes through the next zombie. Solid arrows stick in what they hit; stuck
// arrows vanish after 3.5 s, arrows past their range at once.

#include <glm/glm.hpp>

#include "attacks/attack_values.h"
#include "platform/component.h"
#include "platform/object.h"
#include "shared/stuck_in_zombie.h"

namespace lf {

class BoxCollider;
class RigidBody;
class SpriteRenderer;

class BasicFlecha : public Behaviour, public StuckInZombie {
public:
    static constexpr float kStuckSeconds = 3.5f;
    static constexpr float kPierceFalloff = 0.75f;  // chance and damage kept at each pierce
    static constexpr float kStickDepth = 0.5f;      // how far a sticking arrow sinks in

    // Written by the hero before activation. The damage changes with the critical roll, the
    // black-arrow bonus and each pierce; kind 0 for the single arrow, 3 for volley arrows.
    AttackValues attack;
    bool piercing = false;
    float initialPiercingChance = 0.0f;
    float critChance = 0.0f;
    bool blackArrow = false;
    int blackArrowBonus = 0;
    bool fireArrows = false;
    float fireArrowDps = 0.0f;
    glm::vec2 direction{1.0f, 0.0f};  // (X, Z), written right after activation

    // Own state.
    Ref<GameObject> FireParticles;  // the child named "FireParticles"
    float piercingChance = 0.0f;
    Ref<GameObject> zombiePierced;
    glm::vec3 initialposition{0.0f};
    bool collisioned = false;
    float destroyTime = 0.0f;
    bool initialized = false;

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnPhysicsTick() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    void CalcPiercing();
    void StickToTheWallGoddamit();
    void Destroy();
    // A zombie that carried this arrow detaches it (at its death or reuse) and calls this.
    void DestroyByZombie() override;
    GameObject& stuckObject() override { return gameObject(); }

private:
    void HitZombie(GameObject& zombieObject);
    void ResetBody();

    BoxCollider* collider_ = nullptr;
    RigidBody* body_ = nullptr;
    SpriteRenderer* sprite_ = nullptr;
    Ref<GameObject> homeParent_;  // where the pool keeps it; a stuck arrow returns here
};

}  // namespace lf

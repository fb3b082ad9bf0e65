#pragma once
// The Mage's fire spell (pool "MageFirePooler"): a solid ball that hits the first thing it meets
// (or flies its range) and then becomes a burning area that damages, burns and slows every zombie
// standing in it for `duration` seconds.

#include <array>
#include <glm/glm.hpp>

#include "attacks/attack_values.h"
#include "platform/component.h"

namespace lf {

class Animator;
class BoxCollider;
class RigidBody;
class SpriteRenderer;

class SpellScript : public Behaviour {
public:
    static constexpr float kAreaDamageFactor = 300.0f;  // area damage = AOEDamage × this, kind 6
    static constexpr float kClosingSeconds = 0.25f;
    static constexpr float kPooledDistance = 1000.0f;

    // The direct hit's damage (the design's SkillshotDamage), kind 1; the push is set to 0 when
    // the spell explodes and the range to kPooledDistance when it returns to the pool.
    AttackValues attack{.spell = attack_kind::kFireSpellHit, .distance = kPooledDistance};
    float AOEDamage = 0.0f;
    float duration = 0.0f;
    float slowDuration = 0.0f;
    float slowAmount = 0.0f;
    std::array<float, 2> slowInfo{0.0f, 0.0f};
    glm::vec3 initialposition{0.0f};
    bool spawned = false;
    bool exploded = false;
    bool done = false;
    float disappearTime = 0.0f;
    float damage = 0.0f;

    // Template values: the collider of the ball in flight and of the burning area.
    glm::vec3 flyingSize{1.65f, 1.65f, 1.0f};
    glm::vec3 areaSize{4.0f, 4.0f, 1.0f};
    float areaSpriteScale = 1.1f;  // the flames reach a little past the area's edge
    int areaSortingOrder = 4;      // the area lies on the ground, under the zombies

    void OnCreate() override;
    void OnActivate() override;
    void OnPhysicsTick() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerStay(Collider& other) override;

    void Explode();
    void Desaparece();
    void Destroy();

private:
    BoxCollider* collider_ = nullptr;
    RigidBody* body_ = nullptr;
    Animator* animator_ = nullptr;
    SpriteRenderer* sprite_ = nullptr;
    glm::vec2 flyingSpriteSize_{1.0f};
    int flyingSortingOrder_ = 0;
};

}  // namespace lf

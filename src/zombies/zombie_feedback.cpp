/*
 * Turns a zombie's hits and death into brief visuals timed on game time. Hit and Died start them
 * at once, and the two OnTick methods end them by comparing the clock with a stored time. The
 * flash goes dark with its zombie, while the puff is a separate object and can finish fading after
 * the zombie has left play.
 */
#include "zombies/zombie_feedback.h"

#include <algorithm>

#include "platform/render/sprite_renderer.h"
#include "zombies/damage_numbers.h"

namespace lf {

namespace {
constexpr Color kPuffColor{0.75f, 0.85f, 0.7f, 0.8f};
}  // namespace

void ZombieFeedback::OnActivate() {
    // The reference is kept across lives and searched for again only while empty; without the
    // object, numbers are skipped.
    if (!numbers_)
        if (GameObject* o = world().Find(DamageNumbers::kObjectName)) numbers_ = o->GetComponent<DamageNumbers>();
}

void ZombieFeedback::Hit(float damage, bool tick) {
    Number(damage, tick);
    Flash();
}

void ZombieFeedback::Number(float damage, bool tick) {
    if (DamageNumbers* n = numbers_.get())
        n->Show(transform().position(), damage, tick ? DamageNumbers::Kind::Tick : DamageNumbers::Kind::Blow);
}

void ZombieFeedback::Flash() {
    if (!flash || !body) return;
    auto* look = body->GetComponent<SpriteRenderer>();
    auto* glow = flash->GetComponent<SpriteRenderer>();
    if (look == nullptr || glow == nullptr) return;
    glow->sprite = look->sprite;  // the look is chosen anew at every spawn
    glow->color = {1.0f, 1.0f, 1.0f, kFlashAlpha};
    flash->SetActive(true);
    // A hit during a flash extends it: hits at 10.00 and 10.06 keep it lit until just after 10.16.
    flashEnd_ = world().clock.time() + kFlashSeconds;
}

void ZombieFeedback::Died(float damage) {
    World& w = world();
    // Comes before the picture check, so the number shows even when no puff can be made.
    if (DamageNumbers* n = numbers_.get()) n->Show(transform().position(), damage, DamageNumbers::Kind::Fatal);
    auto* look = body ? body->GetComponent<SpriteRenderer>() : nullptr;
    if (look == nullptr) return;
    if (!puff_) {
        // Made at the first death and reused: one per zombie, as its health bar.
        GameObject& o = w.CreateObject("ZombieDeathPuff");
        o.AddComponent<SpriteRenderer>();
        o.AddComponent<ZombieDeathPuff>();
        o.SetActive(false);
        puff_ = &o;
    }
    auto* picture = puff_->GetComponent<SpriteRenderer>();
    picture->sprite = look->sprite;
    picture->size = look->size;
    picture->sortingOrder = look->sortingOrder;
    picture->color = kPuffColor;
    puff_->transform().SetPosition(body->transform().position());
    puff_->transform().SetRotation(body->transform().rotation());
    puff_->transform().localScale = glm::vec3(1.0f);
    // Set before activation: a start time left from an earlier death would end the puff at its
    // first tick.
    if (auto* fade = puff_->GetComponent<ZombieDeathPuff>()) fade->startedAt = w.clock.time();
    puff_->SetActive(true);
}

void ZombieFeedback::OnTick() {
    if (flashing() && world().clock.time() > flashEnd_) flash->SetActive(false);
}

void ZombieFeedback::OnDeactivate() {
    // OnTick no longer runs once the zombie is inactive, so a flash left on would reappear at its
    // next activation.
    if (flash) flash->SetActive(false);
}

void ZombieFeedback::OnDestroyed() {
    if (puff_) world().Destroy(puff_.get());
}

void ZombieDeathPuff::OnTick() {
    const float t = (world().clock.time() - startedAt) / std::max(seconds, 0.001f);
    if (t >= 1.0f) {
        gameObject().SetActive(false);
        return;
    }
    // Halfway, at t = 0.5, alpha is 0.8 * 0.5 = 0.4 and the scale below is 1.2.
    if (auto* picture = gameObject().GetComponent<SpriteRenderer>()) picture->color.a = kPuffColor.a * (1.0f - t);
    gameObject().transform().localScale = glm::vec3(1.0f + 0.4f * t);
}

}  // namespace lf

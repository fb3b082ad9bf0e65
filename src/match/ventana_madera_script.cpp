#include "match/ventana_madera_script.h"

#include "platform/audio/sound_effects.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/render/sprite_renderer.h"
#include "shared/match_authority.h"
#include "shared/sound_names.h"
#include "shared/tags.h"

namespace lf {

void VentanaMaderaScript::OnCreate() { follower_ = AuthorityOf(world()) == MatchAuthority::Client; }

void VentanaMaderaScript::OnActivate() {
    vida = kFullLife;
    ShowStage();
}

void VentanaMaderaScript::Mend() {
    vida = kFullLife;
    ShowStage();
}

void VentanaMaderaScript::ShowLife(float life) {
    vida = life;
    ShowStage();
}

int VentanaMaderaScript::Stage() const {
    if (vida > kFullLife * 2.0f / 3.0f) return 2;
    if (vida > kFullLife / 3.0f) return 1;
    return 0;
}

void VentanaMaderaScript::ShowStage() {
    const int stage = Stage();
    if (stage == shownStage_) return;
    shownStage_ = stage;
    auto* picture = gameObject().GetComponentInChildren<SpriteRenderer>(true);
    if (picture == nullptr) return;
    picture->sprite = stage == 2 ? spriteFull : stage == 1 ? spriteWorn : spriteBroken;
}

void VentanaMaderaScript::OnCollisionStay(const Collision& collision) {
    // Every contact point of a zombie counts: several zombies, or one touching at several
    // points, wear the boards down faster.
    if (follower_) return;
    for (const ContactPoint& contact : collision.contacts)
        if (contact.otherCollider != nullptr && contact.otherCollider->gameObject().CompareTag(tag::kZombie))
            vida -= kWearPerContact;
}

void VentanaMaderaScript::OnPhysicsTick() {
    if (follower_) return;  // down when the host's are
    if (vida <= 0.0f) {
        PlaySoundAt(world(), sound_name::kBoardBreak, transform().position());
        gameObject().SetActive(false);
        return;
    }
    ShowStage();  // a compare unless a third of the life went
}

}  // namespace lf

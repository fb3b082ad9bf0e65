#include "match/ventana_madera_script.h"

#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "shared/tags.h"
#include "platform/audio/sound_effects.h"
#include "shared/sound_names.h"

namespace lf {

void VentanaMaderaScript::OnActivate() { vida = kFullLife; }

void VentanaMaderaScript::OnCollisionStay(const Collision& collision) {
    // Every contact point of a zombie counts: several zombies, or one touching at several
    // points, wear the boards down faster.
    for (const ContactPoint& contact : collision.contacts)
        if (contact.otherCollider != nullptr && contact.otherCollider->gameObject().CompareTag(tag::kZombie))
            vida -= kWearPerContact;
}

void VentanaMaderaScript::OnPhysicsTick() {
    if (vida > 0.0f) return;
    PlaySoundAt(world(), sound_name::kBoardBreak, transform().position());
    gameObject().SetActive(false);
}

}  // namespace lf

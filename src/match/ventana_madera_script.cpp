#include "match/ventana_madera_script.h"

#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "shared/tags.h"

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
    if (vida <= 0.0f) gameObject().SetActive(false);
}

}  // namespace lf

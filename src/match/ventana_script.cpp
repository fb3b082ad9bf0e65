/*
 * Runs the repair state of a window from the active flag of its boards. While they are down,
 * OnTick runs a delay and then puts the repairable tag on the frame; Arreglar brings the boards
 * back, restores the intact tag and stops the delay. Breaking and BoardsLife only read the boards,
 * and a frame without a child is left alone by OnTick.
 */
#include "match/ventana_script.h"

#include <algorithm>

#include "match/ventana_madera_script.h"
#include "shared/tags.h"
#include "platform/audio/sound_effects.h"
#include "shared/sound_names.h"

namespace lf {

GameObject* VentanaScript::Boards() const {
    return gameObject().childCount() > 0 ? gameObject().GetChild(0) : nullptr;
}

void VentanaScript::OnCreate() { habilitada = gameObject().CompareTag(tag::kVentanaHabilitada); }

void VentanaScript::OnTick() {
    GameObject* boards = Boards();
    if (boards == nullptr || boards->activeSelf()) return;
    const float now = world().clock.time();
    // The delay starts again after each expiry while the boards stay down, so a frame that
    // RondaUpdate re-tags meanwhile becomes repairable again.
    if (timing && timeToBeFixable < now) {
        gameObject().tag = tag::kVentanaInhabilitada;
        timing = false;
    } else if (!timing) {
        timing = true;
        timeToBeFixable = now + timeUnfixable;
    }
}

bool VentanaScript::Breaking() const {
    GameObject* boards = Boards();
    const auto* life = boards != nullptr ? boards->GetComponent<VentanaMaderaScript>() : nullptr;
    return life != nullptr && boards->activeSelf() && life->vida < VentanaMaderaScript::kFullLife;
}

float VentanaScript::BoardsLife() const {
    GameObject* boards = Boards();
    const auto* life = boards != nullptr ? boards->GetComponent<VentanaMaderaScript>() : nullptr;
    if (life == nullptr || !boards->activeSelf()) return 0.0f;
    // The last wear can push the life below zero before the boards switch off, hence the clamp; 50
    // of 100 gives 0.5.
    return std::clamp(life->vida / VentanaMaderaScript::kFullLife, 0.0f, 1.0f);
}

void VentanaScript::Arreglar() {
    if (GameObject* boards = Boards()) {
        // Standing boards get no activation from SetActive, so they need Mend; fallen ones refill
        // in their own OnActivate.
        if (auto* life = boards->GetComponent<VentanaMaderaScript>(); life != nullptr && boards->activeSelf())
            life->Mend();
        boards->SetActive(true);
    }
    PlaySoundAt(world(), sound_name::kWindowRepair, transform().position());
    gameObject().tag = tag::kVentanaHabilitada;
    // A delay left running from the last break would make the next break repairable at once.
    timing = false;
}

void VentanaScript::RondaUpdate(int ronda) {
    if (ronda != habilitadaEnRonda) return;
    gameObject().tag = tag::kVentanaHabilitada;
    habilitada = true;
}

}  // namespace lf

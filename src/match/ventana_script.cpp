/*
 * Runs one window frame on the host or in a single match and mirrors the host's on a LAN client.
 * Boards that go down start the repair delay in OnTick, whose end tags the window repairable;
 * Arreglar raises them again and tags it intact. Both leave early on a client, where ShowHostState
 * sets boards, sounds and tag. The boards' own component holds the life and wears it down, so the
 * queries here read it through the first child.
 */
#include "match/ventana_script.h"

#include <algorithm>
#include <cmath>

#include "match/ventana_madera_script.h"
#include "platform/audio/sound_effects.h"
#include "platform/physics/collider.h"
#include "shared/match_authority.h"
#include "shared/match_events.h"
#include "shared/sound_names.h"
#include "shared/tags.h"

namespace lf {

GameObject* VentanaScript::Boards() const {
    return gameObject().childCount() > 0 ? gameObject().GetChild(0) : nullptr;
}

void VentanaScript::OnCreate() {
    habilitada = gameObject().CompareTag(tag::kVentanaHabilitada);
    follower_ = AuthorityOf(world()) == MatchAuthority::Client;
}

void VentanaScript::OnTick() {
    if (follower_) return;  // the host's repair delay, shown through the tag it sends
    GameObject* boards = Boards();
    // The delay matters only while the boards are down: the first tick that finds them so sets the
    // deadline, and a later tick past it changes the tag.
    if (boards == nullptr || boards->activeSelf()) return;
    const float now = world().clock.time();
    if (timing && timeToBeFixable < now) {
        gameObject().tag = tag::kVentanaInhabilitada;
        timing = false;
    } else if (!timing) {
        timing = true;
        timeToBeFixable = now + timeUnfixable;
    }
}

bool VentanaScript::Breaking() const {
    // Boards that are down are not breaking, whatever life they last had, hence the activeSelf
    // test.
    GameObject* boards = Boards();
    const auto* life = boards != nullptr ? boards->GetComponent<VentanaMaderaScript>() : nullptr;
    return life != nullptr && boards->activeSelf() && life->vida < VentanaMaderaScript::kFullLife;
}

float VentanaScript::BoardsLife() const {
    GameObject* boards = Boards();
    const auto* life = boards != nullptr ? boards->GetComponent<VentanaMaderaScript>() : nullptr;
    if (life == nullptr || !boards->activeSelf()) return 0.0f;
    // Wear can take vida slightly below zero before the boards' next physics tick switches them
    // off, so the share is clamped: 50 gives 0.5, -0.2 gives 0.
    return std::clamp(life->vida / VentanaMaderaScript::kFullLife, 0.0f, 1.0f);
}

void VentanaScript::Arreglar() {
    if (follower_) {
        if (MatchEvents* events = MatchEvents::Find(world())) events->windowRepairAsked.Emit(gameObject());
        return;
    }
    if (GameObject* boards = Boards()) {
        // Only standing boards need Mend; fallen ones get their full life from their own
        // OnActivate when they are switched on below.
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
    // An exact match, so the caller has to hand over each round in turn; a skipped round would
    // leave its windows as they were.
    if (ronda != habilitadaEnRonda) return;
    gameObject().tag = tag::kVentanaHabilitada;
    habilitada = true;
}

bool VentanaScript::BoardsStanding() const {
    GameObject* boards = Boards();
    return boards != nullptr && boards->activeSelf();
}

bool VentanaScript::InReach(glm::vec3 point, float margin) const {
    const auto* zone = gameObject().GetComponent<BoxCollider>();
    // The point is taken into the window's own axes, so a rotated window works too. Height is
    // ignored: with a size.x of 2 and a margin of 0.5, local x may reach 1.5 either way.
    if (zone == nullptr) return false;
    const glm::vec3 local = transform().InverseTransformPoint(point) - zone->center;
    return std::abs(local.x) <= zone->size.x / 2.0f + margin && std::abs(local.z) <= zone->size.z / 2.0f + margin;
}

void VentanaScript::ShowHostState(float life, bool standing, bool repairable) {
    GameObject* boards = Boards();
    auto* wood = boards != nullptr ? boards->GetComponent<VentanaMaderaScript>() : nullptr;
    if (wood == nullptr) return;
    const bool wasStanding = boards->activeSelf();
    // Read before the boards are switched on, because their OnActivate refills vida; for the same
    // reason ShowLife comes after SetActive. Fallen boards count as 0, so raising them sounds like
    // a repair, while a drop from 80 to 60 stays silent.
    const float before = wasStanding ? wood->vida : 0.0f;
    if (standing && !wasStanding) boards->SetActive(true);
    if (standing) wood->ShowLife(life);
    if (!standing && wasStanding) {
        PlaySoundAt(world(), sound_name::kBoardBreak, transform().position());
        boards->SetActive(false);
    }
    if (standing && life > before) PlaySoundAt(world(), sound_name::kWindowRepair, transform().position());
    const char* wanted = repairable ? tag::kVentanaInhabilitada : tag::kVentanaHabilitada;
    if (!gameObject().CompareTag(wanted)) gameObject().tag = wanted;
}

void VentanaScript::FindAll(World& world, std::vector<VentanaScript*>& out) {
    out.clear();
    // Inactive windows are left out, and `out` is emptied first so a caller can reuse its vector.
    for (GameObject* o : world.allObjects())
        if (o->activeInHierarchy())
            if (auto* window = o->GetComponent<VentanaScript>()) out.push_back(window);
}

}  // namespace lf

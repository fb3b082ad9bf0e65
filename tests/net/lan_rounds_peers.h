#pragma once
// What the rounds and windows tests of a LAN match read on each peer: its round controller, its
// "MatchLink" behaviours and its labels.

#include <string>

#include "heroes/movement.h"
#include "lan_match_peers.h"
#include "match/spawner_script.h"
#include "match/ventana_script.h"
#include "net/barrier_sync.h"
#include "net/round_sync.h"
#include "platform/ui/label.h"
#include "shared/codes.h"
#include "shared/names.h"
#include "shared/tags.h"

namespace lf::testing {

inline SpawnerScript* RoundsOf(MenuPeer& p) {
    GameObject* o = p.world().FindWithTag(tag::kSpawner);
    return o != nullptr ? o->GetComponent<SpawnerScript>() : nullptr;
}

template <class T>
T* OnMatchLink(MenuPeer& p) {
    GameObject* link = p.world().Find(template_name::kMatchLink);
    return link != nullptr ? link->GetComponent<T>() : nullptr;
}

inline std::string TextOf(const Ref<GameObject>& o) {
    const Label* l = o ? o->GetComponent<Label>() : nullptr;
    return l != nullptr ? l->text : std::string();
}

// A spot inside the window's repair zone, on the castle's side of it (towards the map's middle).
inline glm::vec3 AtWindow(const VentanaScript& w) {
    const glm::vec3 p = w.transform().position();
    return p + glm::vec3(0.0f, 0.0f, p.z > 0.0f ? -0.9f : 0.9f);
}

// Every peer makes its first pick (PickAndPlay); once the host has every pick, round 1 begins.
inline bool EveryonePlays(LanMatch& g) {
    if (!g.PickAndPlay()) return false;
    SpawnerScript* host = RoundsOf(g.host());
    return g.Pump([&] { return host->ronda >= 1; }, 20.0);
}

}  // namespace lf::testing

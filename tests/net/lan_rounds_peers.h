#pragma once
// What the rounds and windows tests of a LAN match read on each peer: its round controller, its
// "MatchLink" behaviours, its labels, and the host's view of the teammates' first picks.

#include <string>

#include "heroes/movement.h"
#include "lan_match_peers.h"
#include "match/spawner_script.h"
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

// Each teammate's first pick on the host's copy of its hero, as the owner's pick message applies
// it there (the same skill table); a copy that has it already is left alone.
inline void TeammatesPickedOnTheHost(LanMatch& g) {
    for (Movement* m : HeroesOf(g.host()))
        if (m->IsPuppet() && m->progression.active1 < 0)
            m->progression.ApplySkill(m->currentChar, skill::kBasicAttack, m->abilities.stats, m->vitals);
}

// Every peer makes its first pick (PickAndPlay) and the host knows every pick: round 1 begins.
inline bool EveryonePlays(LanMatch& g) {
    if (!g.PickAndPlay()) return false;
    TeammatesPickedOnTheHost(g);
    SpawnerScript* host = RoundsOf(g.host());
    return g.Pump([&] { return host->ronda >= 1; }, 20.0);
}

}  // namespace lf::testing

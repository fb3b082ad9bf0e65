#pragma once
// Who runs a match's world on this phone. Single player and the host of a LAN match run it: the
// round controller, the zombies, the windows, boards and doors, and every hit. A LAN client runs
// none of that: it shows the host's world, which reaches it as messages, and its own hero's
// movement, health and death stay its own.
//
// Read it when a behaviour starts or activates (a match never changes who runs it), not every
// tick: it looks the network session up.

#include "platform/world.h"

namespace lf {

enum class MatchAuthority {
    Solo,    // single player: everything runs here, as always
    Host,    // a LAN host: everything runs here, and the clients are told
    Client,  // a LAN client: the world is the host's
};

MatchAuthority AuthorityOf(World& world);

// True on a single-player phone and on a LAN host.
inline bool RunsWorld(World& world) { return AuthorityOf(world) != MatchAuthority::Client; }

}  // namespace lf

#pragma once
// The lobby's events: what the networking pieces tell the main menu, which sits above them and is
// not known to them. One set per world, made by the game's set-up before any scene (and by the
// first piece that asks, in a test world). The main menu's controller (the object "Controller")
// listens while it is active; each event runs the menu operation the networking once called.

#include <string>

#include "platform/service.h"
#include "platform/signal.h"
#include "platform/world.h"

namespace lf {

class LobbyEvents final : public Service {
public:
    // Ask at creation or activation, never from inside an engine service's hook.
    static LobbyEvents& Of(World& world) {
        if (LobbyEvents* events = world.GetService<LobbyEvents>()) return *events;
        return world.AddService<LobbyEvents>();
    }
    static LobbyEvents* Find(const World& world) { return world.GetService<LobbyEvents>(); }

    // A join is about to start (Joined).
    Signal<> joining;
    // The game the player is joining: a listed game's name, or the address typed, which the
    // lobby shows until the host's own name arrives (HostName).
    Signal<const std::string&> joinChosen;
    // A game's beacon was heard: its announcement, the sender's address, whether it runs this
    // version, and its players and player limit (0 and 0 from an older beacon) (GameFound).
    Signal<const std::string&, const std::string&, bool, int, int> gameFound;
    // The host's game name, known once connected to it (the lobby shows it; a game joined by
    // address had only its address until then).
    Signal<const std::string&> gameNamed;
    // The host went away or refused this player while in the menu (BackPressed).
    Signal<> hostLeft;
    // The host started the match (StartPressed).
    Signal<> matchStarted;
};

}  // namespace lf

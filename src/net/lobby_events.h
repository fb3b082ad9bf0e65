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
    // The game joined by address: the lobby shows the address where a listed game shows its
    // name (HostName).
    Signal<const std::string&> joinAddressChosen;
    // A game's beacon was heard: its announcement, the sender's address and whether it runs
    // this version (GameFound).
    Signal<const std::string&, const std::string&, bool> gameFound;
    // The host went away or refused this player while in the menu (BackPressed).
    Signal<> hostLeft;
    // The host started the match (StartPressed).
    Signal<> matchStarted;
};

}  // namespace lf

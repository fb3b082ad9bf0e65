#pragma once
// The match's events: what the zombies and the round controller tell the parts above them (the
// heroes, the HUD) without knowing them. One set per world, made by the game's set-up before any
// scene (and by the first piece that asks, in a test world); emitters that find none emit nothing.
//
// Listeners connect when their object is created or activated (connecting may allocate; emitting
// never does) and keep the Connection as a member, so it goes when they go.
//
// An event about one hero names the hero's object: every hero hears it and only the one named
// acts, so the hero that acts, and the order of what happens, are what a direct call gave.

#include <array>

#include <glm/vec2.hpp>

#include "platform/game_object.h"
#include "platform/service.h"
#include "platform/signal.h"
#include "platform/world.h"
#include "shared/codes.h"

namespace lf {

// How a LAN match ended for everyone, as the host credited it: the round reached and, for each
// player who had a hero in the match (in player order), the kills and whether the player left
// before the end.
struct MatchResult {
    struct Player {
        int index = 0;  // player index 0..3
        int kills = 0;
        bool left = false;
    };
    int round = 0;
    int playerCount = 0;
    std::array<Player, kMaxPlayers> players{};
};

class MatchEvents final : public Service {
public:
    // The world's match events, made the first time they are asked for. Ask at creation or
    // activation, never from inside an engine service's hook (adding a service there is unsafe).
    static MatchEvents& Of(World& world) {
        if (MatchEvents* events = world.GetService<MatchEvents>()) return *events;
        return world.AddService<MatchEvents>();
    }
    // The world's match events, or null before anything asked for them.
    static MatchEvents* Find(const World& world) { return world.GetService<MatchEvents>(); }

    // A zombie left play (killed or timed out): who killed it (a player index, kKilledByTimeOut)
    // and with which attack kind (-1: none). Heard by the round controller while it is active.
    Signal<int, int> zombieKilled;
    // A zombie's strike lands on `hero`: the damage and the direction (X, Z) from the hero
    // towards the zombie.
    Signal<GameObject&, float, glm::vec2> heroDamaged;
    // A zombie is in the beam of `hero`'s aiming light.
    Signal<GameObject&, GameObject&> zombieInAim;
    // A kill by this phone's player gives `hero` experience (once per hero object here).
    Signal<GameObject&> experienceGained;
    // This phone's player has fallen: the round reached and the player's kills, for the HUD.
    Signal<int, int> matchLost;
    // A LAN match is over on every phone: every hero has fallen (or its player left).
    Signal<const MatchResult&> matchOver;
    // A LAN client's own hero repairs `window` (its object): the host is asked, and the boards
    // change when the host's word comes back.
    Signal<GameObject&> windowRepairAsked;
};

}  // namespace lf

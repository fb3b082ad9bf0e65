#pragma once
// Who is who in this phone's game: the name shown for each player index (0..7), the one the
// player chose in the Options panel or, without one, its number ("Player 3"). The lobby fills it
// as the players' buttons arrive (each button carries its player's name), single player with the
// phone's own name; it lasts across the switch to the match, so the name tags over teammates and
// the end-of-match scores look names up here: PlayerNames::Find(world)->NameOf(index).
// Looking up allocates nothing.

#include <array>
#include <string>
#include <string_view>

#include "platform/service.h"
#include "platform/world.h"

namespace lf {

class PlayerNames final : public Service {
public:
    static constexpr int kMaxPlayers = 8;  // every index a connection can be given

    PlayerNames();
    // Made by the game's set-up; ask at creation or activation, never from a service's hook.
    static PlayerNames& Of(World& world) {
        if (PlayerNames* names = world.GetService<PlayerNames>()) return *names;
        return world.AddService<PlayerNames>();
    }
    static PlayerNames* Find(const World& world) { return world.GetService<PlayerNames>(); }

    // The name shown for `index`; empty for an index no player can have.
    const std::string& NameOf(int index) const;
    // `chosen` is the player's own name (a valid player name; empty: its number).
    void Set(int index, std::string_view chosen);
    // Everyone by number again (a new game).
    void Clear();

private:
    std::array<std::string, kMaxPlayers> names_;
    std::string none_;
};

}  // namespace lf

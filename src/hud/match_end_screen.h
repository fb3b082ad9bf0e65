#pragma once
// The end of a LAN match on the popup that shows it: the round the team reached and one row per
// player of the match with the kills the host credited, this phone's player marked "(you)" and a
// player who left before the end marked "(left)". Every phone shows the same rows, as they come
// from the host's one message (net/match_end_sync).

#include <array>
#include <string>
#include <string_view>

#include "platform/world.h"
#include "shared/codes.h"
#include "shared/match_events.h"

namespace lf {

class MatchEndScreen : public Behaviour {
public:
    Ref<GameObject> RoundText;
    // Each row holds a label "Name" and a label "Kills"; rows beyond the players are hidden.
    std::array<Ref<GameObject>, kMaxPlayers> Rows;

    void Show(const MatchResult& result, int ownPlayer);

    // "Your team held out to round 7"
    static std::string RoundLine(int round);
    // "Player 2 (you)", "Player 3 (left)"
    static std::string NameLine(const MatchResult::Player& player, int ownPlayer, std::string_view name);
    // "14 kills", "1 kill"
    static std::string KillsLine(int kills);
};

}  // namespace lf

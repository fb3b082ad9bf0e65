#pragma once
// The lobby's player count ("2 / 4 players") on a label of the lobby panel: the character
// buttons in "CharactersButtonsHere" against the connection manager's player limit. While a join
// is still connecting it reads "Joining." to "Joining...", the dots growing three times a second;
// with no game in the panel it is empty. With a
// `hint` label it also tells a joined player who starts the match (the host's hint says how
// friends find the game).

#include <string>

#include "platform/world.h"

namespace lf {

class LobbyPlayerCount : public Behaviour {
public:
    Ref<GameObject> hint;
    std::string hostHint;     // shown while hosting, or before a game is created
    std::string joinedHint;   // shown on a joined player's lobby
    std::string joiningHint;  // shown while a join waits for the host's answer
    // Shown on a joined player's lobby only, once it is in ("Waiting for the host to start").
    Ref<GameObject> joinedOnly;

    static constexpr int kDotSteps = 3;

    void OnTick() override;

private:
    int shownDots_ = 0;
    int shownCount_ = -1;  // what the label shows; its text is rebuilt only when this changes
    int shownLimit_ = -1;
    bool shownJoining_ = false;
    bool shownJoiner_ = false;
};

}  // namespace lf

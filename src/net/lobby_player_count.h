#pragma once
// The lobby's player count ("2 / 4 players") on a label of the lobby panel: the character
// buttons in "CharactersButtonsHere" against the connection manager's player limit. While a join
// is still connecting it reads "Joining..."; with no game in the panel it is empty.

#include "platform/world.h"

namespace lf {

class LobbyPlayerCount : public Behaviour {
public:
    void OnTick() override;

private:
    int shownCount_ = -1;  // what the label shows; its text is rebuilt only when this changes
    int shownLimit_ = -1;
    bool shownJoining_ = false;
};

}  // namespace lf

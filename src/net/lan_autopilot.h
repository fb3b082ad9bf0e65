#pragma once
// Plays the LAN menus by itself, for runs without a player (`lanternfall --headless --host NAME`
// or `--join NAME`): the host creates the game NAME, waits for `players` players and a playable
// selection and starts; a joiner lists games and joins the first one named NAME. In the match
// both log the heroes they hold once every player has one (or a wait ends) and quit, the host a
// moment later so that its clients see the match before it leaves.

#include <string>

#include "platform/world.h"

namespace lf {

class LanAutopilot : public Behaviour {
public:
    std::string hostName;  // host this game (empty: join)
    std::string joinName;  // join the game with this name
    std::string joinAddress;  // or the game at this address, typed into the join panel's field
    int players = 2;       // the host starts once this many are in the lobby
    int gamePort = 7777;   // the host's game port (0: any free one, announced by the beacon)
    int beaconPort = 0;    // the discovery port (0: the scene's)
    float lingerSeconds = 3.0f;  // real seconds the host stays in the match before quitting
    float matchWaitSeconds = 10.0f;  // real seconds to wait for every player's hero

    void OnCreate() override;
    void OnTick() override;

private:
    void InMenu();
    void InMatch();
    bool entered_ = false;   // the menu step (host or join) was taken
    bool started_ = false;   // the host pressed start
    bool addressTyped_ = false;  // the join address was typed and joined (once)
    bool inMatch_ = false;
    bool reported_ = false;  // the heroes line was logged
    float matchDeadline_ = 0.0f;
    float quitAt_ = 0.0f;
};

}  // namespace lf

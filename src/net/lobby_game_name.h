#pragma once
// The hosted game's name as every peer of the lobby knows it: the host spawns one with its map and
// start buttons and sets the name it announces; a joiner learns it with the object's state, so
// a game joined by its address shows its name once connected, not the address. What a peer
// shows is the menu's (LobbyEvents::gameNamed). Synchronised field `gameName` (bit 0, hook
// ChangeName), no commands or calls.

#include <string>

#include "platform/net/net_behaviour.h"

namespace lf {

class LobbyGameName : public NetBehaviour {
public:
    std::string gameName;  // synchronised, dirty bit 0, hook ChangeName

    // A joiner tells the menu the name it received with the object.
    void OnStart() override;
    // Server side: the name to announce, made fit for a beacon (plain text, at most 48 bytes).
    void SetNetworkgameName(const std::string& value);
    // Change hook: tells the menu.
    void ChangeName(const std::string& name);

    bool SerializeState(NetWriter& writer, bool initialState) override;
    bool DeserializeState(NetReader& reader, bool initialState) override;
};

}  // namespace lf

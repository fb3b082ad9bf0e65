#pragma once
// The game's connection manager, on the scene object "NetworkManager": hosting, joining from the
// list, leaving, the switch of every peer to the match, and each peer's objects (a lobby button in
// the menu, a hero in the match).

#include "platform/net/connection_manager.h"

namespace lf {

class MyNetworkManager : public ConnectionManager {
public:
    // A join nobody answers ends this soon, so a mistyped address is told within 3 s (the
    // transport alone waits 7.5 s). Three connect attempts fit in it (after 0, 0.5 and 1.5 s).
    static constexpr int kJoinAnswerMs = 2500;

    MyNetworkManager() { connectTimeoutMs = kJoinAnswerMs; }

    void HostLobby();
    void JoinFromList();
    void Disconnect();
    void LoadingScreenCall();
    void SpawnPlayers();

    void OnClientConnect(NetConnection& connection) override;
    void OnServerAddPlayer(NetConnection& connection, int slot) override;
    void OnClientDisconnect(DisconnectReason reason) override;
    void OnServerDisconnect(NetConnection& connection) override;
    // Once the match scene has loaded on the host: spawns the match's shared state ("MatchLink").
    void OnServerSceneChanged(const std::string& sceneName) override;

    // What a player is told in the menu when the match ended because the host went.
    static const char* MatchEndedText(DisconnectReason reason);

    // The player index (0..3) of a server connection: the one the host gave it on connecting,
    // unique among the connected peers (the host's own is 0).
    int PlayerIndexOf(const NetConnection& connection) const;

    // Match-scene slot the heroes are requested under; the lobby uses slot 0.
    static constexpr int kLobbySlot = 0;
    static constexpr int kMatchSlot = 1;
};

}  // namespace lf

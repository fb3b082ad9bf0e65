#pragma once
// One connection between two peers. On the server there is one per client (the host's own local
// client is connection 0, the others count up from 1); on a client there is one, to the server.
// Connections belong to the NetSession: use them inside the callback or call that gave them and
// keep the connectionId() rather than the pointer.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/object.h"

struct _ENetPeer;

namespace lf {

class GameObject;

enum class DisconnectReason : uint32_t {
    None = 0,
    ClientLeft = 1,    // the client stopped
    HostStopped = 2,   // the host ended the game
    GameFull = 3,      // refused: every player place is taken
    Incompatible = 4,  // refused: the peers run different networked behaviours or protocol
    TimedOut = 5,      // the other side stopped answering
    ConnectFailed = 6, // nobody answered the connection attempt
    MatchStarted = 7,  // refused: the game's match is running and takes no new players
    JoinStalled = 8,   // dropped: the client did not finish joining the game in time
    RemovedByHost = 9, // dropped: the host removed this player from its game
};
inline constexpr DisconnectReason kLastDisconnectReason = DisconnectReason::RemovedByHost;

// One sentence for the log and the menu ("the game is full: 4 players are playing").
const char* DisconnectReasonText(DisconnectReason reason);

class NetConnection {
public:
    static constexpr int kLocalConnectionId = 0;

    int connectionId() const { return id_; }
    // "a.b.c.d:port" of the other side; "local" for the host's own client.
    const std::string& address() const { return address_; }
    bool isLocal() const { return peer_ == nullptr; }
    // Server side: the player index the host gave this connection when it was accepted: the
    // lowest one no other connection holds (0 for the host's own client). Every number that
    // names a player (the lobby button, "CurrentPlayer", the hero's owner) is this one.
    int playerIndex() const { return playerIndex_; }

    // Server side: the objects added as this connection's players, by player slot.
    struct PlayerObject {
        int slot = 0;
        Ref<GameObject> object;
    };
    const std::vector<PlayerObject>& playerObjects() const { return players_; }
    GameObject* playerObject(int slot) const;

private:
    friend class NetSession;
    int id_ = 0;
    int playerIndex_ = 0;
    std::string address_;
    _ENetPeer* peer_ = nullptr;
    uint32_t requestedSlots_ = 0;  // server side: player slots already asked for, one bit each
    std::vector<PlayerObject> players_;
};

}  // namespace lf

#pragma once
// The networking service of one World (one peer): the ENet transport, the server's connections,
// the client's connection, the spawned objects, and the dispatch of every received message. It
// polls in OnFrameStart, so connection events, spawned objects, updates, commands and calls all
// arrive on the main thread before the frame's ticks; it sends the frame's state updates and
// flushes in OnEndFrame. Nothing in here is shared between Worlds: several peers run in one
// process as several Worlds.
//
// Game code talks to it through the ConnectionManager behaviour (hosting, joining, spawning) and
// NetBehaviour (synchronised fields, commands, calls).

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/drop_log.h"
#include "platform/net/handshake_guard.h"
#include "platform/net/net_buffer.h"
#include "platform/net/net_connection.h"
#include "platform/net/net_message.h"
#include "platform/object.h"
#include "platform/service.h"
#include "platform/templates.h"

struct _ENetHost;
struct _ENetPacket;

namespace lf {

class ConnectionManager;
class GameObject;
class LanDiscovery;
class NetObject;
class World;

struct NetServerSettings {
    std::string listenAddress = "0.0.0.0";  // numeric IPv4; tests use "127.0.0.1"
    int port = 7777;                        // 0: an ephemeral port (see NetSession::serverPort)
    int maxPlayers = 4;                     // the host's own client counts
    int timeoutMs = 5000;                   // a client silent this long is dropped
    std::vector<std::string> spawnTemplates;  // templates the server may spawn
};

struct NetClientSettings {
    std::string address = "127.0.0.1";  // numeric IPv4, optionally "a.b.c.d:port"
    int port = 7777;                    // used when the address carries no port
    int timeoutMs = 5000;
    // A connect nobody has answered this long is given up (ConnectFailed); 0: when the
    // transport gives up (its retransmissions end after about 1.5 x timeoutMs).
    int connectTimeoutMs = 0;
    std::vector<std::string> spawnTemplates;  // templates a server may make this client build
};

// A player slot this client asked for, and the object the server added for it (if any yet).
struct LocalPlayerSlot {
    int slot = 0;
    Ref<GameObject> object;
};

class NetSession final : public Service {
public:
    explicit NetSession(World& world);
    ~NetSession() override;

    // The session of `world`, added when the world has none yet.
    static NetSession& Of(World& world);

    // Where LAN beacons are sent: an IPv4 broadcast address ("127.255.255.255" for local runs
    // and tests), or "interfaces" for the broadcast address of every IPv4 network interface.
    std::string broadcastAddress = "127.255.255.255";

    // --- starting and stopping. Each returns false (and logs why) when it cannot start.
    bool StartServer(const NetServerSettings& settings);
    bool StartHost(const NetServerSettings& settings);  // server plus local client
    bool StartClient(const NetClientSettings& settings);
    // Stopping destroys the objects spawned on this peer; remote peers are told why.
    void StopClient();
    void StopServer();

    bool serverActive() const { return server_ != nullptr; }
    bool clientActive() const { return client_ != nullptr || hostClient_; }
    bool clientConnected() const { return hostClient_ || (client_ != nullptr && serverConnection_ != nullptr); }
    bool isHost() const { return serverActive() && hostClient_; }
    int serverPort() const { return serverPort_; }
    int maxPlayers() const { return maxPlayers_; }  // the running server's player limit
    DisconnectReason lastDisconnectReason() const { return lastReason_; }

    // The behaviour that receives connection callbacks (the newest live ConnectionManager).
    void SetManager(ConnectionManager* manager);
    void ClearManager(ConnectionManager* manager);

    // --- server side
    // Builds a registered spawn template with a NetObject on its root, not yet spawned.
    GameObject* Instantiate(std::string_view templateName, const InstantiateDef& def = {});
    // Spawns an instantiated object on every peer, owned by `owner` (nullptr: by the server).
    bool Spawn(GameObject& object, NetConnection* owner = nullptr);
    // Spawns `object` as the player of `connection` under `slot`.
    bool AddPlayerForConnection(NetConnection& connection, GameObject& object, int slot);
    // Switches every peer to `sceneName`: the server at the end of this frame, each client when
    // the message arrives. Refused (logged) on a peer that is not the server.
    bool ServerChangeScene(std::string_view sceneName);
    const std::string& networkSceneName() const { return networkScene_; }
    const std::vector<std::unique_ptr<NetConnection>>& connections() const { return connections_; }
    NetConnection* FindConnection(int connectionId) const;
    // Server side: ends a remote connection, telling its client why (false for the host's own
    // or an unknown one). Its objects go as when it leaves. Do not use `connection` after.
    bool DisconnectConnection(NetConnection& connection, DisconnectReason reason);
    const std::vector<std::string>& spawnTemplates() const { return spawnTemplates_; }

    // --- client side
    // Asks the server for a player slot on `connection` (nullptr: the connection to the server).
    bool AddPlayer(NetConnection* connection, int slot);
    NetConnection* connectionToServer() const;
    const std::vector<LocalPlayerSlot>& localPlayerSlots() const { return localSlots_; }

    // --- spawned objects on this peer
    GameObject* FindSpawned(uint32_t netId) const;
    size_t spawnedCount() const { return objects_.size(); }

    // --- messages from networked behaviours (finished, then sent on `channel`: net_limits::kChannel
    // or, for commands and the calls below, net_limits::kStateChannel)
    NetWriter& messageWriter() { return messageWriter_; }
    bool SendServerCommand(NetWriter& message, int channel, std::string_view name);
    // Every client, the host's own included (at the next frame start); reliable channel only.
    bool SendClientCall(NetWriter& message, int channel, std::string_view name);
    // Every remote client but the connection `exceptConnectionId` (-1: none); never the host's
    // own client. For relaying what one client said to the others.
    bool SendClientCallToRemotes(NetWriter& message, int channel, std::string_view name, int exceptConnectionId);
    // One remote client only, the connection `connectionId`: for what concerns that client alone
    // (a strike on its hero, its experience). False (logged) when no such remote connection is
    // open; the host's own client is never one (the server handles its own players directly).
    bool SendClientCallToConnection(NetWriter& message, int channel, std::string_view name, int connectionId);
    void QueueDirty(NetObject& object);

    // --- every received message enters here, after the transport; tests and fuzzers call these
    // directly. The server side checks the sender's rights, the client side only accepts what a
    // server sends.
    // `channel` is the one it arrived on: the state channel takes only commands and calls.
    void DeliverToServer(NetConnection& from, const uint8_t* data, size_t size, int channel = net_limits::kChannel);
    void DeliverToClient(const uint8_t* data, size_t size, int channel = net_limits::kChannel);

    // LAN discovery endpoints polled with the transport.
    void AddDiscovery(LanDiscovery& discovery);
    void RemoveDiscovery(LanDiscovery& discovery);

    // Counters for diagnostics and tests.
    struct Stats {
        uint64_t messagesReceived = 0;
        uint64_t messagesDropped = 0;  // refused by this layer
        uint64_t statesRefused = 0;    // refused by the game after the layer took them (RefuseState)
    };
    const Stats& stats() const { return stats_; }

    // --- refusals and the log. Everything refused is counted; the log gets the first refusal of
    // each (sender, reason) in a second in full and one summary line for the rest (DropLog).
    // `sender`: the connection id on the server, DropLog::kFromServer on a client.
    // The game's own refusal of a state it received (an implausible hero state): counted in
    // stats().statesRefused. `kind` (a plural noun, "hero states") and `reason` must be string
    // literals; the full line (`detail()` returns its text after "from <sender>: ") is built and
    // written only when it is the first of its reason in the second.
    template <class Detail>
    void RefuseState(int sender, std::string_view kind, std::string_view singular, std::string_view reason,
                     Detail&& detail) {
        ++stats_.statesRefused;
        if (CountDrop(sender, kind, {}, reason)) WriteDropLine(sender, detail(), singular);
    }
    // Writes every pending summary now (a session that stops writes them too).
    void FlushDropSummaries();
    const DropLog& dropLog() const { return dropLog_; }

    World& world() const { return world_; }

    // Service hooks
    void OnFrameStart() override;
    void OnEndFrame() override;
    void OnSceneUnloaded() override;

private:
    friend class NetObject;
    static constexpr std::string_view kMessageKind = "messages";
    bool CountDrop(int sender, std::string_view kind, std::string_view subject, std::string_view reason);
    // "Dropped <singular> from <sender>: <why>."
    void WriteDropLine(int sender, std::string_view why, std::string_view singular = "a message");
    // Refuses a received message (stats().messagesDropped). `reason` is fixed text, the key of
    // its summary; `detail()` builds the first line's full text, only when it is written.
    void Drop(int sender, std::string_view reason);
    template <class Detail>
    void Drop(int sender, std::string_view reason, Detail&& detail) {
        ++stats_.messagesDropped;
        if (CountDrop(sender, kMessageKind, {}, reason)) WriteDropLine(sender, detail());
    }
    void RefuseCall(int sender, const NetCallTable::Entry& entry, std::string_view reason);
    template <class Detail>
    void RefuseCall(int sender, const NetCallTable::Entry& entry, std::string_view reason, Detail&& detail) {
        ++stats_.messagesDropped;
        if (CountDrop(sender, kMessageKind, entry.name, reason)) WriteDropLine(sender, entry.name + " " + detail());
    }
    void ObjectDestroyed(NetObject& object);
    void DestroyAllSpawned();
    void PollServer();
    void PollClient();
    void RunLocalEvents();
    void SendDirtyUpdates();
    bool SendTo(NetConnection& connection, const NetWriter& message, int channel = net_limits::kChannel);
    // Checks the channel (0..lastChannel) and the side, and fills the length; false (logged) when
    // the call cannot go.
    bool FinishClientCall(NetWriter& message, int channel, int lastChannel, std::string_view name);
    void SendToAllRemote(const NetWriter& message);  // the reliable channel
    // Every remote connection but `exceptConnectionId` (-1: none), one packet for all of them.
    void SendToRemotes(const NetWriter& message, int channel, int exceptConnectionId);
    static _ENetPacket* CreatePacket(const NetWriter& message, int channel);
    static void ReleaseIfUnsent(_ENetPacket* packet);
    void SendSpawn(NetObject& object, NetConnection& to);
    bool BuildSpawnMessage(NetObject& object, NetConnection& to, NetWriter& out);
    NetConnection& AddConnection(int id, _ENetPeer* peer, std::string address);
    int LowestFreePlayerIndex() const;
    DisconnectReason Admission() const;  // None, or why a new connection is refused
    void RemoveConnection(NetConnection& connection);
    void ServerAddPlayer(NetConnection& connection, int slot);
    void ClientHandleSpawn(NetReader& body);
    void ClientHandleDestroy(NetReader& body);
    void ClientHandleUpdate(NetReader& body);
    void ClientHandleScene(NetReader& body);
    void ClientHandleCall(NetReader& body, int who, int channel);
    bool LocallyGone(uint32_t netId, bool forget);
    void ClientDisconnected(DisconnectReason reason);
    bool IsSpawnable(std::string_view name) const;
    void CollectBehaviours(NetObject& object);

    World& world_;
    Ref<ConnectionManager> manager_;

    _ENetHost* server_ = nullptr;
    _ENetHost* client_ = nullptr;
    bool hostClient_ = false;   // the host's own client is active
    int serverPort_ = 0;
    int maxPlayers_ = 4;
    int timeoutMs_ = 5000;
    int64_t connectDeadlineMs_ = 0;  // client side: steady ms when an unanswered connect ends; 0: none
    int nextConnectionId_ = 1;
    uint32_t nextNetId_ = 1;
    std::vector<std::unique_ptr<NetConnection>> connections_;  // server side
    std::unique_ptr<NetConnection> serverConnection_;         // client side (remote client)
    std::vector<std::string> spawnTemplates_;
    std::vector<LocalPlayerSlot> localSlots_;
    std::map<uint32_t, Ref<NetObject>> objects_;  // by instance id: creation order
    std::vector<Ref<NetObject>> dirty_;
    // Client side: spawned objects this peer destroyed itself (its own hero that died); the
    // server's destroy and late calls for them are expected, not faults. Oldest first, bounded.
    std::vector<uint32_t> locallyGone_;
    std::string networkScene_;
    bool serverSceneChanging_ = false;   // suppresses destroy messages for the old scene
    bool serverSceneChanged_ = false;    // OnServerSceneChanged due next frame
    bool clientAwaitingScene_ = false;   // holds further messages until the scene switched
    bool clientSceneChanged_ = false;    // OnClientSceneChanged due next frame
    bool stopping_ = false;              // destroying everything: no destroy messages
    DisconnectReason lastReason_ = DisconnectReason::None;

    // The host's own client: events and client calls it receives, run at the next frame start.
    struct LocalEvent {
        enum class Kind { Connect, AddPlayer, ClientCall } kind;
        int slot = 0;
        std::vector<uint8_t> bytes;
    };
    std::deque<LocalEvent> localEvents_;

    HandshakeGuard handshakes_;  // frees places of half-open connects
    std::vector<Ref<LanDiscovery>> discoveries_;
    NetWriter messageWriter_;
    NetWriter scratch_;
    NetWriter part_;
    Stats stats_;
    DropLog dropLog_;
};

}  // namespace lf

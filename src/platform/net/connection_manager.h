#pragma once
// The connection manager: the behaviour on the scene object "NetworkManager" that hosts, joins,
// leaves, switches every peer's scene and creates each peer's objects. The game derives its own
// manager from it and overrides the callbacks. The state lives in the World's NetSession; this
// behaviour holds the settings and receives the callbacks (the newest live one does).
//
// Callback order on the host: StartHost -> (next frame) OnServerConnect(local connection 0),
// OnClientConnect(local connection 0). A remote client: OnServerConnect(connection n) on the
// server after the client got the scene and every spawned object; OnClientConnect(connection)
// on the client. Everything is called during the NetSession's OnFrameStart.

#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/net/net_connection.h"
#include "platform/net/net_session.h"
#include "platform/templates.h"

namespace lf {

class GameObject;

class ConnectionManager : public Behaviour {
public:
    // --- scene values
    // Where StartClient connects: numeric IPv4, optionally "a.b.c.d:port" (the LAN discovery
    // reports addresses this way); without a port, networkPort is used.
    std::string networkAddress = "127.0.0.1";
    int networkPort = 7777;                 // the server's port; 0: ephemeral (tests)
    std::string listenAddress = "0.0.0.0";  // the server's bind address
    int maxPlayers = 4;                     // more connections are refused with a reason
    // New connections are taken while this holds; the game clears it when its match starts and
    // later connects are refused ("the game has already started"). Starting a server sets it.
    bool acceptingPlayers = true;
    int timeoutMs = 5000;                   // a silent peer is dropped after this long
    int connectTimeoutMs = 0;               // an unanswered join ends after this long; 0: the transport's time
    // The registered spawn templates, in order: the only templates spawned over the network.
    std::vector<std::string> spawnTemplates;
    bool keepAcrossScenes = true;  // the manager survives the server's scene switch

    // --- starting and stopping (false, with a log line, when it cannot start)
    bool StartHost();
    bool StartServer();
    bool StartClient();
    void StopHost();  // StopClient, then StopServer
    void StopServer();
    void StopClient();
    bool isServerActive() const;
    bool isClientActive() const;
    bool isClientConnected() const;
    int boundPort() const;  // the server's port once started (the ephemeral one for port 0)

    // --- server side
    void ServerChangeScene(std::string_view sceneName);
    const std::string& networkSceneName() const;
    GameObject* InstantiateSpawnable(std::string_view templateName, const InstantiateDef& def = {});
    bool Spawn(GameObject& object);
    bool SpawnWithOwner(GameObject& object, NetConnection& owner);
    bool AddPlayerForConnection(NetConnection& connection, GameObject& object, int slot);

    // --- client side
    bool AddPlayer(NetConnection* connection, int slot);
    NetConnection* connectionToServer() const;
    const std::vector<LocalPlayerSlot>& localPlayerSlots() const;

    NetSession& session() const;

    // --- callbacks
    // Server side, before a new connection is accepted: why it is refused (None: accepted).
    // `connected` counts the accepted connections, the host's own included. The default refuses
    // a connection beyond maxPlayers and any while acceptingPlayers is false.
    virtual DisconnectReason AdmitConnection(int connected) const;
    virtual void OnServerConnect(NetConnection& /*connection*/) {}
    // Default: nothing more; the layer has already destroyed the connection's objects.
    virtual void OnServerDisconnect(NetConnection& /*connection*/) {}
    // Default: logs that nothing was created for the slot.
    virtual void OnServerAddPlayer(NetConnection& connection, int slot);
    virtual void OnServerSceneChanged(const std::string& /*sceneName*/) {}
    virtual void OnClientConnect(NetConnection& /*connection*/) {}
    // The connection to the server is gone (the host stopped or vanished, or refused us): the
    // spawned objects are already destroyed. The game returns to its menu here.
    virtual void OnClientDisconnect(DisconnectReason /*reason*/) {}
    virtual void OnClientSceneChanged(const std::string& /*sceneName*/) {}

    void OnCreate() override;
    void OnDestroyed() override;

private:
    NetServerSettings ServerSettings() const;
};

}  // namespace lf

#include "platform/net/connection_manager.h"

#include "platform/world.h"

namespace lf {

NetSession& ConnectionManager::session() const { return NetSession::Of(world()); }

void ConnectionManager::OnCreate() {
    // Kept first, so the object that receives the session's callbacks is not lost at the scene
    // switch.
    if (keepAcrossScenes) gameObject().KeepAcrossScenes();
    session().SetManager(this);
}

// Passes itself along, so the session is told which manager is going, not merely that one is.
void ConnectionManager::OnDestroyed() { session().ClearManager(this); }

// Built afresh at each start, so field changes made before StartHost or StartServer take effect.
NetServerSettings ConnectionManager::ServerSettings() const {
    NetServerSettings s;
    s.listenAddress = listenAddress;
    s.port = networkPort;
    s.maxPlayers = maxPlayers;
    s.timeoutMs = timeoutMs;
    s.spawnTemplates = spawnTemplates;
    return s;
}

bool ConnectionManager::StartHost() {
    session().SetManager(this);
    // Set before the session starts, so a flag cleared by an earlier match does not make
    // AdmitConnection refuse the new one's players. StartClient leaves the flag alone.
    acceptingPlayers = true;
    return session().StartHost(ServerSettings());
}

bool ConnectionManager::StartServer() {
    session().SetManager(this);
    acceptingPlayers = true;
    return session().StartServer(ServerSettings());
}

bool ConnectionManager::StartClient() {
    session().SetManager(this);
    NetClientSettings s;
    s.address = networkAddress;
    s.port = networkPort;
    s.timeoutMs = timeoutMs;
    s.connectTimeoutMs = connectTimeoutMs;
    s.spawnTemplates = spawnTemplates;
    return session().StartClient(s);
}

void ConnectionManager::StopHost() {
    // The host's own client leaves first, while its server is still running.
    session().StopClient();
    session().StopServer();
}

void ConnectionManager::StopServer() { session().StopServer(); }
void ConnectionManager::StopClient() { session().StopClient(); }
bool ConnectionManager::isServerActive() const { return session().serverActive(); }
bool ConnectionManager::isClientActive() const { return session().clientActive(); }
bool ConnectionManager::isClientConnected() const { return session().clientConnected(); }
int ConnectionManager::boundPort() const { return session().serverPort(); }

void ConnectionManager::ServerChangeScene(std::string_view sceneName) { session().ServerChangeScene(sceneName); }
const std::string& ConnectionManager::networkSceneName() const { return session().networkSceneName(); }

GameObject* ConnectionManager::InstantiateSpawnable(std::string_view templateName, const InstantiateDef& def) {
    return session().Instantiate(templateName, def);
}

bool ConnectionManager::Spawn(GameObject& object) { return session().Spawn(object, nullptr); }
bool ConnectionManager::SpawnWithOwner(GameObject& object, NetConnection& owner) {
    return session().Spawn(object, &owner);
}
bool ConnectionManager::AddPlayerForConnection(NetConnection& connection, GameObject& object, int slot) {
    return session().AddPlayerForConnection(connection, object, slot);
}

bool ConnectionManager::AddPlayer(NetConnection* connection, int slot) { return session().AddPlayer(connection, slot); }
NetConnection* ConnectionManager::connectionToServer() const { return session().connectionToServer(); }
const std::vector<LocalPlayerSlot>& ConnectionManager::localPlayerSlots() const { return session().localPlayerSlots(); }

DisconnectReason ConnectionManager::AdmitConnection(int connected) const {
    // The newcomer is not yet in `connected`: with maxPlayers 4, a count of 3 admits the fourth
    // and 4 is refused. Fullness is tested first, so a full match that has also started reports
    // GameFull.
    if (connected >= maxPlayers) return DisconnectReason::GameFull;
    if (!acceptingPlayers) return DisconnectReason::MatchStarted;
    return DisconnectReason::None;
}

void ConnectionManager::OnServerAddPlayer(NetConnection& connection, int slot) {
    world().log.Debug("Connection " + std::to_string(connection.connectionId()) + " asked for player slot " +
                     std::to_string(slot) + "; nothing is created for it here.");
}

}  // namespace lf

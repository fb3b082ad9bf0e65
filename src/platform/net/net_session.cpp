/*
 * Runs the network of one world over ENet: as server, as client, or as a host that is both at
 * once. StartServer, StartHost or StartClient opens it; after that OnFrameStart delivers scene
 * callbacks, local events and received packets, and OnEndFrame sends changed state and flushes.
 * These steps share the connections, the spawned objects and the queue of dirty objects, which the
 * Stop methods tear down. A host's own client has no peer: calls to it go through localEvents_
 * instead of the transport.
 */
#include "platform/net/net_session.h"

#include <arpa/inet.h>
#include <enet/enet.h>

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/net/connection_manager.h"
#include "platform/net/lan_discovery.h"
#include "platform/net/net_behaviour.h"
#include "platform/net/net_object.h"
#include "platform/net/transport_memory.h"
#include "platform/net/transport_tuning.h"
#include "platform/world.h"

namespace lf {

namespace {

// Peer places beyond the player limit: room for handshakes in progress and for connections the
// game refuses with a reason, so that a burst of half-open connects cannot take every place.
// HandshakeGuard frees a half-open place after 1 s once half the places are taken, so a flood
// of N connects a second holds about N places: 1020 keep room for a real joiner's first connect
// against floods up to about 500 a second (about 400 bytes of the transport's memory each).
constexpr size_t kSparePeers = 1020;
constexpr int kMaxEventsPerFrame = 1024;    // a flood cannot stall a frame forever

// Splits off an optional port and leaves port untouched when the text has none, so the caller's
// default stands. hostOrder receives the address in network byte order, whatever its name says.
bool ParseIPv4(std::string_view text, uint32_t& hostOrder, int& port, bool& hasPort) {
    hasPort = false;
    std::string host(text);
    const size_t colon = host.find(':');
    if (colon != std::string::npos) {
        const std::string p = host.substr(colon + 1);
        host.resize(colon);
        // Five digits at most keep stoi from overflowing; 70000 still gets through and is caught
        // by the range check below.
        if (p.empty() || p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos) return false;
        const int value = std::stoi(p);
        if (value < 1 || value > 65535) return false;
        port = value;
        hasPort = true;
    }
    in_addr a{};
    if (inet_pton(AF_INET, host.c_str(), &a) != 1) return false;
    hostOrder = a.s_addr;  // ENet keeps addresses in network byte order
    return true;
}

// ENet holds the port in host byte order, unlike the address, so it is printed as it is.
std::string AddressText(const ENetAddress& a) {
    char buf[INET_ADDRSTRLEN] = {};
    in_addr in{};
    in.s_addr = a.host;
    inet_ntop(AF_INET, &in, buf, sizeof buf);
    return std::string(buf) + ":" + std::to_string(a.port);
}

// These are the reasons a host gives when it turns a player away. Before a connection stands,
// PollClient accepts just these and treats other codes as a failed connect.
bool IsRefusal(DisconnectReason r) {
    return r == DisconnectReason::GameFull || r == DisconnectReason::Incompatible || r == DisconnectReason::MatchStarted ||
           r == DisconnectReason::JoinStalled || r == DisconnectReason::RemovedByHost;
}

// The id itself is stored in the pointer field, with nothing allocated. Id 0 would look like a
// null pointer, which means no connection, so remote ids start at 1.
void* PeerTag(int connectionId) { return reinterpret_cast<void*>(static_cast<intptr_t>(connectionId)); }
int PeerConnectionId(const ENetPeer* peer) { return static_cast<int>(reinterpret_cast<intptr_t>(peer->data)); }

}  // namespace

// The texts have no full stop, as callers put them inside a sentence. The return after the switch
// serves values cast from a number that matches no enumerator.
const char* DisconnectReasonText(DisconnectReason reason) {
    switch (reason) {
        case DisconnectReason::None: return "no reason given";
        case DisconnectReason::ClientLeft: return "the player left the game";
        case DisconnectReason::HostStopped: return "the host ended the game";
        case DisconnectReason::GameFull: return "the game is full: 4 players are playing";
        case DisconnectReason::Incompatible: return "the host runs a different version of the game";
        case DisconnectReason::TimedOut: return "the other side stopped answering";
        case DisconnectReason::ConnectFailed: return "nobody answered at that address";
        case DisconnectReason::MatchStarted: return "the game has already started";
        case DisconnectReason::JoinStalled: return "the join did not finish in time";
        case DisconnectReason::RemovedByHost: return "the host removed this player from the game";
    }
    return "no reason given";
}

GameObject* NetConnection::playerObject(int slot) const {
    for (const PlayerObject& p : players_)
        if (p.slot == slot) return p.object.get();
    return nullptr;
}

// --- the session

NetSession::NetSession(World& world) : world_(world) {
    connections_.reserve(8);
    dirty_.reserve(32);
}

// On a host the first call ends just the local client and the second the server; on a plain client
// the second returns at once.
NetSession::~NetSession() {
    stopping_ = true;
    StopClient();
    StopServer();
}

NetSession& NetSession::Of(World& world) {
    if (NetSession* s = world.GetService<NetSession>()) return *s;
    return world.AddService<NetSession>(world);
}

void NetSession::SetManager(ConnectionManager* manager) { manager_ = manager; }

// The test matters when a new manager registers before the old one goes: the old one's call then
// leaves the new one in place.
void NetSession::ClearManager(ConnectionManager* manager) {
    if (manager_.get() == manager) manager_.Reset();
}

bool NetSession::IsSpawnable(std::string_view name) const {
    return std::find(spawnTemplates_.begin(), spawnTemplates_.end(), name) != spawnTemplates_.end();
}

// --- starting and stopping

bool NetSession::StartServer(const NetServerSettings& settings) {
    // The settings are checked and the socket opened before the session's other fields change, so
    // a failed start leaves those as they were.
    if (serverActive() || clientActive()) {
        world_.log.Error("The network is already running here; stop it before starting a server.");
        return false;
    }
    StartTransportLibrary();
    ENetAddress address{};
    int ignoredPort = 0;
    bool hasPort = false;
    if (!ParseIPv4(settings.listenAddress, address.host, ignoredPort, hasPort) || hasPort) {
        world_.log.Error("The server address \"" + settings.listenAddress + "\" is not a numeric IPv4 address.");
        return false;
    }
    // Port 0 is allowed and lets the system choose a free one; the real number is read back from
    // the socket below.
    if (settings.port < 0 || settings.port > 65535 || settings.maxPlayers < 1) {
        world_.log.Error("The server port " + std::to_string(settings.port) + " or player limit " +
                         std::to_string(settings.maxPlayers) + " is out of range.");
        return false;
    }
    address.port = static_cast<enet_uint16>(settings.port);
    // With 4 players this asks for 1024 peer places; the two zeros leave the bandwidth unlimited.
    server_ = enet_host_create(&address, static_cast<size_t>(settings.maxPlayers) + kSparePeers,
                               net_limits::kChannelCount, 0, 0);
    if (server_ == nullptr) {
        world_.log.Error("Could not start the server on " + settings.listenAddress + ":" +
                         std::to_string(settings.port) + " (is the port in use?).");
        return false;
    }
    server_->maximumPacketSize = net_limits::kMaxMessageBytes;
    ENetAddress bound{};
    enet_socket_get_address(server_->socket, &bound);
    serverPort_ = bound.port;
    maxPlayers_ = settings.maxPlayers;
    timeoutMs_ = std::max(100, settings.timeoutMs);
    spawnTemplates_ = settings.spawnTemplates;
    // Object ids start at 1 too, because netId 0 means not spawned; both counters begin anew with
    // each server.
    nextConnectionId_ = 1;
    nextNetId_ = 1;
    networkScene_.clear();
    lastReason_ = DisconnectReason::None;
    world_.log.Info("Server started on port " + std::to_string(serverPort_) + ".");
    return true;
}

bool NetSession::StartHost(const NetServerSettings& settings) {
    if (!StartServer(settings)) return false;
    hostClient_ = true;
    AddConnection(NetConnection::kLocalConnectionId, nullptr, "local");
    // Queued instead of called, so the manager hears of the connection from a later OnFrameStart
    // and not from inside StartHost.
    localEvents_.push_back({LocalEvent::Kind::Connect, 0, {}});
    return true;
}

bool NetSession::StartClient(const NetClientSettings& settings) {
    if (serverActive() || clientActive()) {
        world_.log.Error("The network is already running here; stop it before joining a game.");
        return false;
    }
    StartTransportLibrary();
    ENetAddress address{};
    int port = settings.port;
    bool hasPort = false;
    // The port in the settings is the default, and a port in the address replaces it. Unlike the
    // server's it cannot be 0, since there must be something to connect to.
    if (!ParseIPv4(settings.address, address.host, port, hasPort) || port < 1 || port > 65535) {
        world_.log.Error("\"" + settings.address + "\" is not an address to join (a numeric IPv4 address, "
                         "optionally with :port).");
        return false;
    }
    address.port = static_cast<enet_uint16>(port);
    client_ = enet_host_create(nullptr, 1, net_limits::kChannelCount, 0, 0);
    if (client_ == nullptr) {
        world_.log.Error("Could not open a network socket to join a game.");
        return false;
    }
    client_->maximumPacketSize = net_limits::kMaxMessageBytes;
    // The checksum of the call table goes along as connect data; PollServer compares it with its
    // own and refuses a peer whose checksum differs.
    ENetPeer* peer = enet_host_connect(client_, &address, net_limits::kChannelCount, NetCallTable::Instance().CompatibilityChecksum());
    if (peer == nullptr) {
        enet_host_destroy(client_);
        client_ = nullptr;
        world_.log.Error("Could not start connecting to " + AddressText(address) + ".");
        return false;
    }
    timeoutMs_ = std::max(100, settings.timeoutMs);
    // With the shortest and longest wait equal, timeoutMs_ decides when a silent server is given
    // up; the 0 keeps ENet's default for the first limit.
    enet_peer_timeout(peer, 0, static_cast<enet_uint32>(timeoutMs_), static_cast<enet_uint32>(timeoutMs_));
    spawnTemplates_ = settings.spawnTemplates;
    lastReason_ = DisconnectReason::None;
    connectDeadlineMs_ = settings.connectTimeoutMs > 0 ? HandshakeGuard::NowMs() + settings.connectTimeoutMs : 0;
    world_.log.Info("Joining the game at " + AddressText(address) + ".");
    return true;
}

// A host loses just its local player: the server, the other connections and their objects go on. A
// plain client closes its socket and destroys the objects it was sent. Does nothing when no client
// runs.
void NetSession::StopClient() {
    if (hostClient_) {
        hostClient_ = false;
        localSlots_.clear();
        if (NetConnection* local = FindConnection(NetConnection::kLocalConnectionId)) RemoveConnection(*local);
        std::erase_if(localEvents_, [](const LocalEvent& e) { return e.kind == LocalEvent::Kind::ClientCall; });
        return;
    }
    if (client_ == nullptr) return;
    if (serverConnection_ && serverConnection_->peer_ != nullptr)
        enet_peer_disconnect(serverConnection_->peer_, static_cast<enet_uint32>(DisconnectReason::ClientLeft));
    // The notice of leaving is merely queued until here; destroying the host without a flush would
    // lose it, and the server would wait for its timeout.
    enet_host_flush(client_);
    enet_host_destroy(client_);
    client_ = nullptr;
    serverConnection_.reset();
    localSlots_.clear();
    locallyGone_.clear();
    clientAwaitingScene_ = false;
    lastReason_ = DisconnectReason::ClientLeft;
    DestroyAllSpawned();
    FlushDropSummaries();
    world_.log.Info("Left the game.");
}

// The local client goes first, through the manager's OnServerDisconnect; the remote connections
// are then told HostStopped and cleared without that callback.
void NetSession::StopServer() {
    if (server_ == nullptr) return;
    if (hostClient_) StopClient();
    for (auto& c : connections_)
        if (c->peer_ != nullptr)
            enet_peer_disconnect(c->peer_, static_cast<enet_uint32>(DisconnectReason::HostStopped));
    enet_host_flush(server_);
    enet_host_destroy(server_);
    server_ = nullptr;
    connections_.clear();
    localEvents_.clear();
    dirty_.clear();
    networkScene_.clear();
    serverSceneChanging_ = false;
    serverSceneChanged_ = false;
    serverPort_ = 0;
    handshakes_.Clear();
    DestroyAllSpawned();
    FlushDropSummaries();
    world_.log.Info("Server stopped.");
}

void NetSession::DestroyAllSpawned() {
    for (auto& [id, ref] : objects_) {
        if (NetObject* n = ref.get()) {
            n->netId_ = 0;  // no longer spawned: its destruction sends nothing
            world_.Destroy(&n->gameObject());
        }
    }
    objects_.clear();
}

// --- connections

NetConnection& NetSession::AddConnection(int id, _ENetPeer* peer, std::string address) {
    // The index is picked before the connection joins the list, so it does not count itself.
    // Connections are held by pointer, so the returned reference survives the list growing.
    auto c = std::make_unique<NetConnection>();
    c->id_ = id;
    c->playerIndex_ = LowestFreePlayerIndex();
    c->peer_ = peer;
    c->address_ = std::move(address);
    connections_.push_back(std::move(c));
    return *connections_.back();
}

// With indexes 0 and 2 in use the result is 1: the place of a player who left is given out again.
int NetSession::LowestFreePlayerIndex() const {
    for (int index = 0;; ++index) {
        bool taken = false;
        for (const auto& c : connections_) taken = taken || c->playerIndex_ == index;
        if (!taken) return index;  // ends: there are fewer connections than indexes tried
    }
}

// A registered manager decides alone; the plain limit applies without one. A host's local
// connection counts, so with a limit of 4 a host takes three others.
DisconnectReason NetSession::Admission() const {
    if (ConnectionManager* m = manager_.get()) return m->AdmitConnection(static_cast<int>(connections_.size()));
    return static_cast<int>(connections_.size()) >= maxPlayers_ ? DisconnectReason::GameFull : DisconnectReason::None;
}

// The pointer is borrowed and ends with RemoveConnection, so code that calls the manager in
// between looks the id up again.
NetConnection* NetSession::FindConnection(int connectionId) const {
    for (const auto& c : connections_)
        if (c->id_ == connectionId) return c.get();
    return nullptr;
}

NetConnection* NetSession::connectionToServer() const {
    if (hostClient_) return FindConnection(NetConnection::kLocalConnectionId);
    return serverConnection_.get();
}

// False means nothing was done: no server, an unregistered connection or the host's own. After
// true the reference is dead, because the connection has been erased.
bool NetSession::DisconnectConnection(NetConnection& connection, DisconnectReason reason) {
    if (!serverActive() || FindConnection(connection.id_) != &connection || connection.isLocal()) return false;
    world_.log.Warning("Dropped connection " + std::to_string(connection.id_) + " (" + connection.address_ +
                       "): " + DisconnectReasonText(reason) + ".");
    connection.peer_->data = nullptr;  // its place is freed like a refused one's
    enet_peer_disconnect(connection.peer_, static_cast<enet_uint32>(reason));
    // Without a peer the connection is left out of the destroy messages that its removal causes;
    // the tag cleared above makes PollServer ignore the later disconnect event.
    connection.peer_ = nullptr;
    RemoveConnection(connection);
    return true;
}

// The manager is called while the connection is still registered, after its objects were given up,
// and the connection is deleted last, which ends the caller's reference. Callers clear peer_
// beforehand when there was one.
void NetSession::RemoveConnection(NetConnection& connection) {
    // The objects it owned go with it, on every peer (their destruction sends the messages).
    for (auto& [id, ref] : objects_)
        if (NetObject* n = ref.get())
            if (n->ownerId_ == connection.id_) world_.Destroy(&n->gameObject());
    if (ConnectionManager* m = manager_.get()) m->OnServerDisconnect(connection);
    std::erase_if(connections_, [&](const auto& c) { return c.get() == &connection; });
}

// --- the frame

void NetSession::OnFrameStart() {
    // Flags are lowered before the callbacks, so a scene change started inside one is not wiped
    // out. OnSceneUnloaded raised them earlier, which moves the callbacks to the start of a frame.
    if (serverSceneChanged_) {
        serverSceneChanged_ = false;
        if (ConnectionManager* m = manager_.get()) m->OnServerSceneChanged(networkScene_);
        // A host plays both parts; the manager is fetched again since the first call may have
        // cleared it.
        if (hostClient_)
            if (ConnectionManager* m = manager_.get()) m->OnClientSceneChanged(networkScene_);
    }
    if (clientSceneChanged_) {
        clientSceneChanged_ = false;
        if (ConnectionManager* m = manager_.get()) m->OnClientSceneChanged(networkScene_);
    }
    RunLocalEvents();
    PollServer();
    PollClient();
    dropLog_.Flush(world_.log, HandshakeGuard::NowMs());
    for (size_t i = 0; i < discoveries_.size(); ++i)
        if (LanDiscovery* d = discoveries_[i].get()) d->Poll();
    std::erase_if(discoveries_, [](const Ref<LanDiscovery>& d) { return !d; });
}

void NetSession::OnEndFrame() {
    // State changed during the frame is queued first, so the flush below sends it now and not in
    // the next frame's poll.
    SendDirtyUpdates();
    if (server_ != nullptr) enet_host_flush(server_);
    if (client_ != nullptr) enet_host_flush(client_);
}

void NetSession::OnSceneUnloaded() {
    // An unload marks the switch as done, but the manager is told in the next OnFrameStart.
    // Lowering the client's flag also lets PollClient receive again.
    if (serverSceneChanging_) {
        serverSceneChanging_ = false;
        serverSceneChanged_ = true;
    }
    if (clientAwaitingScene_) {
        clientAwaitingScene_ = false;
        clientSceneChanged_ = true;
    }
    std::erase_if(objects_, [](const auto& e) { return !e.second; });
}

void NetSession::RunLocalEvents() {
    // Events queued during this pass wait for the next frame.
    size_t n = localEvents_.size();
    // The count is taken up front and the queue tested as well, because a callback may stop the
    // server and empty it.
    while (n-- > 0 && !localEvents_.empty()) {
        LocalEvent e = std::move(localEvents_.front());
        localEvents_.pop_front();
        NetConnection* local = FindConnection(NetConnection::kLocalConnectionId);
        if (local == nullptr || !hostClient_) continue;
        switch (e.kind) {
            case LocalEvent::Kind::Connect:
                if (ConnectionManager* m = manager_.get()) m->OnServerConnect(*local);
                if (ConnectionManager* m = manager_.get()) m->OnClientConnect(*local);
                break;
            case LocalEvent::Kind::AddPlayer: ServerAddPlayer(*local, e.slot); break;
            case LocalEvent::Kind::ClientCall: DeliverToClient(e.bytes.data(), e.bytes.size()); break;
        }
    }
}

void NetSession::PollServer() {
    if (server_ != nullptr) handshakes_.Sweep(*server_, HandshakeGuard::NowMs());
    ENetEvent ev;
    // server_ is tested again on each pass, as a callback may have stopped the server. After the
    // limit the remaining events wait for the next frame.
    for (int i = 0; i < kMaxEventsPerFrame && server_ != nullptr && NextTransportEvent(server_, ev, i) > 0; ++i) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                const std::string address = AddressText(ev.peer->address);
                // ENet reuses peer places, so an old tag is wiped at once. A refused peer keeps
                // null, and its later events find no connection.
                ev.peer->data = nullptr;
                // Refusals of new peers are summarised like refused messages: a flood of connects
                // writes a line a second.
                if (ev.data != NetCallTable::Instance().CompatibilityChecksum()) {
                    if (CountDrop(DropLog::kFromNewPeers, "connections", {}, "a different version of the game"))
                        world_.log.Warning("Refused a connection from " + address +
                                           ": it runs a different version of the game.");
                    enet_peer_disconnect(ev.peer, static_cast<enet_uint32>(DisconnectReason::Incompatible));
                    break;
                }
                if (const DisconnectReason refusal = Admission(); refusal != DisconnectReason::None) {
                    if (CountDrop(DropLog::kFromNewPeers, "connections", {}, DisconnectReasonText(refusal))) {
                        const std::string why = refusal == DisconnectReason::GameFull
                                                    ? "the game is full (" + std::to_string(maxPlayers_) + " players)"
                                                    : DisconnectReasonText(refusal);
                        world_.log.Warning("Refused a connection from " + address + ": " + why + ".");
                    }
                    enet_peer_disconnect(ev.peer, static_cast<enet_uint32>(refusal));
                    break;
                }
                enet_peer_timeout(ev.peer, 0, static_cast<enet_uint32>(timeoutMs_),
                                  static_cast<enet_uint32>(timeoutMs_));
                KeepEveryUnreliablePacket(ev.peer);
                NetConnection& c = AddConnection(nextConnectionId_++, ev.peer, address);
                ev.peer->data = PeerTag(c.id_);
                world_.log.Debug("Connection " + std::to_string(c.id_) + " from " + address + ".");
                // A late joiner first gets the scene, then every spawned object in creation order.
                if (!networkScene_.empty()) {
                    scratch_.StartMessage(static_cast<uint16_t>(NetMessageType::SceneChange));
                    scratch_.WriteString(networkScene_);
                    if (scratch_.FinishMessage()) SendTo(c, scratch_);
                }
                for (auto& [id, ref] : objects_)
                    if (NetObject* n = ref.get()) SendSpawn(*n, c);
                const int id = c.id_;
                if (ConnectionManager* m = manager_.get())
                    if (NetConnection* cc = FindConnection(id)) m->OnServerConnect(*cc);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                NetConnection* c = ev.peer->data != nullptr ? FindConnection(PeerConnectionId(ev.peer)) : nullptr;
                if (c != nullptr) {
                    if (ev.channelID >= net_limits::kChannelCount)
                        Drop(c->id_, "it came on a channel that does not exist");
                    else
                        DeliverToServer(*c, ev.packet->data, ev.packet->dataLength, ev.channelID);
                }
                // The bytes handed to DeliverToServer belong to the packet, so it is freed after
                // delivery; this also covers packets of refused peers.
                enet_packet_destroy(ev.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                NetConnection* c = ev.peer->data != nullptr ? FindConnection(PeerConnectionId(ev.peer)) : nullptr;
                ev.peer->data = nullptr;
                if (c == nullptr) break;  // a refused peer
                // A disconnect without data is read as a timeout, since a client that leaves on
                // purpose sends its reason. Other codes are not repeated as given but logged as a
                // closed connection.
                const char* why = ev.data == 0 ? DisconnectReasonText(DisconnectReason::TimedOut)
                                  : ev.data == static_cast<uint32_t>(DisconnectReason::ClientLeft)
                                      ? DisconnectReasonText(DisconnectReason::ClientLeft)
                                      : "it closed the connection";
                world_.log.Debug("Connection " + std::to_string(c->id_) + " (" + c->address_ + ") is gone: " + why + ".");
                // The peer is gone, so the destroy messages caused by the removal must not go to
                // it.
                c->peer_ = nullptr;
                RemoveConnection(*c);
                break;
            }
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
}

void NetSession::PollClient() {
    ENetEvent ev;
    // Polling pauses while a scene loads, so that spawns for the new scene are not built in the
    // old one.
    for (int i = 0; i < kMaxEventsPerFrame && client_ != nullptr && !clientAwaitingScene_ &&
                    NextTransportEvent(client_, ev, i) > 0;
         ++i) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                // That this exists is what counts as being connected: sending, receiving and the
                // connect deadline test it.
                serverConnection_ = std::make_unique<NetConnection>();
                serverConnection_->id_ = 0;
                serverConnection_->peer_ = ev.peer;
                KeepEveryUnreliablePacket(ev.peer);  // once connected: the handshake takes no other command
                serverConnection_->address_ = AddressText(ev.peer->address);
                world_.log.Info("Connected to the game at " + serverConnection_->address_ + ".");
                if (ConnectionManager* m = manager_.get()) m->OnClientConnect(*serverConnection_);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                if (serverConnection_) {
                    if (ev.channelID >= net_limits::kChannelCount)
                        Drop(DropLog::kFromServer, "it came on a channel that does not exist");
                    else
                        DeliverToClient(ev.packet->data, ev.packet->dataLength, ev.channelID);
                }
                enet_packet_destroy(ev.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                // HostStopped stands for a code beyond the known ones. Before the connection
                // stood, a code that is not a refusal means ConnectFailed; afterwards 0 means
                // TimedOut and a known code is taken as it is.
                DisconnectReason reason = DisconnectReason::HostStopped;
                if (!serverConnection_)
                    reason = IsRefusal(static_cast<DisconnectReason>(ev.data)) ? static_cast<DisconnectReason>(ev.data)
                                                                               : DisconnectReason::ConnectFailed;
                else if (ev.data == 0)
                    reason = DisconnectReason::TimedOut;
                else if (ev.data <= static_cast<uint32_t>(kLastDisconnectReason))
                    reason = static_cast<DisconnectReason>(ev.data);
                ClientDisconnected(reason);
                break;
            }
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
    // The transport waits for its retransmissions (7.5 s with a 5 s timeout) before it gives a
    // connect up; a player who typed a wrong address hears sooner.
    if (client_ != nullptr && !serverConnection_ && connectDeadlineMs_ > 0 && HandshakeGuard::NowMs() >= connectDeadlineMs_)
        ClientDisconnected(DisconnectReason::ConnectFailed);
}

// Tears the client down before it calls the manager, so that the manager finds no client running
// and may start a new attempt from the callback.
void NetSession::ClientDisconnected(DisconnectReason reason) {
    const bool wasConnected = serverConnection_ != nullptr;
    if (IsRefusal(reason))
        world_.log.Warning(std::string("Connection refused by the host: ") + DisconnectReasonText(reason) + ".");
    else
        world_.log.Warning(std::string(wasConnected ? "Disconnected from the host: " : "Could not join: ") +
                           DisconnectReasonText(reason) + ".");
    if (client_ != nullptr) enet_host_destroy(client_);
    client_ = nullptr;
    serverConnection_.reset();
    localSlots_.clear();
    locallyGone_.clear();
    clientAwaitingScene_ = false;
    lastReason_ = reason;
    DestroyAllSpawned();
    if (ConnectionManager* m = manager_.get()) m->OnClientDisconnect(reason);
}

// --- sending

bool NetSession::SendTo(NetConnection& connection, const NetWriter& message, int channel) {
    if (connection.peer_ == nullptr) return false;
    ENetPacket* p = CreatePacket(message, channel);
    if (p == nullptr) return false;
    const bool sent = enet_peer_send(connection.peer_, static_cast<enet_uint8>(channel), p) == 0;
    ReleaseIfUnsent(p);
    return sent;
}

void NetSession::SendToRemotes(const NetWriter& message, int channel, int exceptConnectionId) {
    // One packet for every connection: the transport counts who holds it and frees it after the
    // last one sent it (or, reliable, heard it arrive).
    ENetPacket* p = nullptr;
    for (auto& c : connections_) {
        if (c->peer_ == nullptr || c->id_ == exceptConnectionId) continue;
        if (p == nullptr && (p = CreatePacket(message, channel)) == nullptr) return;
        enet_peer_send(c->peer_, static_cast<enet_uint8>(channel), p);
    }
    if (p != nullptr) ReleaseIfUnsent(p);
}

void NetSession::SendToAllRemote(const NetWriter& message) { SendToRemotes(message, net_limits::kChannel, -1); }

_ENetPacket* NetSession::CreatePacket(const NetWriter& message, int channel) {
    // Reliable delivery goes with the channel. The state channel sends without it: a lost sample
    // is not repeated.
    const bool reliable = channel == net_limits::kChannel;
    // ENet copies the bytes into the packet, so the writer may be reused as soon as this returns.
    return enet_packet_create(message.data(), message.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
}

void NetSession::ReleaseIfUnsent(_ENetPacket* packet) {
    // A refused send takes no reference, so a packet nobody took is still ours to free.
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

// Serves a plain client: a host has no serverConnection_, and RouteServerCommand has its commands
// run in place.
bool NetSession::SendServerCommand(NetWriter& message, int channel, std::string_view name) {
    if (channel < 0 || channel >= net_limits::kChannelCount) {
        world_.log.Error(std::string(name) + " was not sent: channel " + std::to_string(channel) + " does not exist.");
        return false;
    }
    if (!message.FinishMessage()) {
        world_.log.Error(std::string(name) + " was not sent: it is longer than a message can be.");
        return false;
    }
    if (!serverConnection_) {
        world_.log.Error(std::string(name) + " was not sent: not connected to a server.");
        return false;
    }
    return SendTo(*serverConnection_, message, channel);
}

// The common part of the three client call methods. lastChannel is the highest channel the caller
// allows: SendClientCall passes the reliable one, the others the last there is. message must not
// be scratch_, which SendDirtyUpdates writes over after the message is finished.
bool NetSession::FinishClientCall(NetWriter& message, int channel, int lastChannel, std::string_view name) {
    if (channel < 0 || channel > lastChannel) {
        world_.log.Error(std::string(name) + " was not sent: channel " + std::to_string(channel) + " does not exist.");
        return false;
    }
    if (!serverActive()) {
        world_.log.Error("RPC Function " + std::string(name) + " called on client.");
        return false;
    }
    if (!message.FinishMessage()) {
        world_.log.Error(std::string(name) + " was not sent: it is longer than a message can be.");
        return false;
    }
    // State changed before the call reaches every client before it (the lobby's last picks
    // arrive before the start).
    SendDirtyUpdates();
    return true;
}

bool NetSession::SendClientCall(NetWriter& message, int channel, std::string_view name) {
    // The host's own client gets it too, in order with the rest: the reliable channel only.
    if (!FinishClientCall(message, channel, net_limits::kChannel, name)) return false;
    SendToAllRemote(message);
    // Delivered by a later RunLocalEvents through DeliverToClient, so the host's client passes the
    // same checks as a remote one.
    if (hostClient_) localEvents_.push_back({LocalEvent::Kind::ClientCall, 0, message.bytes()});
    return true;
}

// The host's own client is left out; exceptConnectionId spares one remote client more, and -1
// spares none.
bool NetSession::SendClientCallToRemotes(NetWriter& message, int channel, std::string_view name, int exceptConnectionId) {
    if (!FinishClientCall(message, channel, net_limits::kChannelCount - 1, name)) return false;
    SendToRemotes(message, channel, exceptConnectionId);
    return true;
}

bool NetSession::SendClientCallToConnection(NetWriter& message, int channel, std::string_view name, int connectionId) {
    if (!FinishClientCall(message, channel, net_limits::kChannelCount - 1, name)) return false;
    NetConnection* to = FindConnection(connectionId);
    if (to == nullptr || to->peer_ == nullptr) {
        world_.log.Error(std::string(name) + " was not sent: connection " + std::to_string(connectionId) +
                         " is not a remote client.");
        return false;
    }
    return SendTo(*to, message, channel);
}

void NetSession::QueueDirty(NetObject& object) {
    // The flag keeps an object in the queue once, however many bits are set before the next send.
    if (!serverActive() || !object.isSpawned() || object.dirtyQueued_) return;
    object.dirtyQueued_ = true;
    dirty_.push_back(&object);
}

void NetSession::SendDirtyUpdates() {
    for (const Ref<NetObject>& r : dirty_) {
        NetObject* n = r.get();
        if (n == nullptr) continue;
        n->dirtyQueued_ = false;
        if (!n->isSpawned() || !serverActive()) continue;
        scratch_.StartMessage(static_cast<uint16_t>(NetMessageType::StateUpdate));
        scratch_.WriteNetId(n->netId_);
        // Destroyed behaviours are counted too, because the client requires the number it
        // collected at the spawn.
        scratch_.WritePackedUInt32(static_cast<uint32_t>(n->behaviours_.size()));
        bool wrote = false;
        for (const Ref<NetBehaviour>& rb : n->behaviours_) {
            // Each part is written to a buffer of its own first, since its length has to precede
            // its bytes.
            part_.Clear();
            if (NetBehaviour* b = rb.get()) {
                if (b->SerializeState(part_, false)) wrote = true;
                // Cleared after writing, so the next update starts from later changes.
                b->ClearDirtyBits();
            }
            scratch_.WritePackedUInt32(static_cast<uint32_t>(part_.size()));
            scratch_.WriteBytes(part_.data(), part_.size());
        }
        if (!wrote) continue;
        if (scratch_.FinishMessage())
            SendToAllRemote(scratch_);
        else
            world_.log.Error("The state of instance " + std::to_string(n->netId_) + " is too large to send.");
    }
    dirty_.clear();
}

}  // namespace lf

// A host and clients in one process on loopback: joining, spawning with owners, synchronised
// fields, commands and client calls, late joiners, the scene switch, player slots, leaving,
// time-outs, a refused fifth player and a host that goes away.
#include <enet/enet.h>

#include "net_peers.h"

namespace lf::testing {
namespace {

// Start(3) brings the host up first and then joins one client at a time, waiting after each join
// until every peer sees every button. That fixed order makes connection ids, spawn order and
// instance-id order line up, which the index-based checks below depend on. Three clients plus the
// host's own local client give four buttons.
TEST(NetSession, HostAndThreeClientsEachGetAnOwnedButtonSeenByEveryPeer) {
    Lobby lobby;
    ASSERT_TRUE(lobby.Start(3));
    // Host callbacks: its own local connection first.
    auto& ev = lobby.host().manager->events;
    // Guards the indexing below. The joiners append further events later, so just the first three
    // entries have a known place: the server side records connection 0, then the local client
    // connects, and OnClientConnect itself asks for slot 0, which gives "AddPlayer 0 0".
    ASSERT_GE(ev.size(), 3u);
    EXPECT_EQ(ev[0], "ServerConnect 0");
    EXPECT_EQ(ev[1], "ClientConnect");
    EXPECT_EQ(ev[2], "AddPlayer 0 0");
    for (Peer* p : lobby.all()) {
        auto buttons = p->Buttons();
        ASSERT_EQ(buttons.size(), 4u);
        int owned = 0;
        for (TestButton* b : buttons) owned += b->isOwnedHere() ? 1 : 0;
        EXPECT_EQ(owned, 1) << "each peer owns exactly its own button";
    }
    // Creation order is connection order on every peer: the i-th button belongs to peer i.
    for (int i = 0; i < 4; ++i) {
        Peer& p = *lobby.peers[static_cast<size_t>(i)];
        // Buttons() scans instance ids upwards, so index i is the i-th button spawned. For peer 2
        // (client(1)) that is the third button, the one made when it joined.
        EXPECT_TRUE(p.Buttons()[static_cast<size_t>(i)]->isOwnedHere()) << "peer " << i;
        EXPECT_TRUE(p.Buttons()[static_cast<size_t>(i)]->startedOwned) << "ownership is known at start";
    }
    // Server side the owners are the connections 0..3.
    auto hostButtons = lobby.host().Buttons();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(hostButtons[static_cast<size_t>(i)]->netObject()->ownerConnectionId(), i);
}

// The command starts on client(1), runs on the host, and the changed value then travels out to the
// other peers, the sender included. Waiting on all three peers therefore covers the whole round
// trip.
TEST(NetSession, OwnerCommandUpdatesEveryPeerAndTheHookRunsOncePerPeer) {
    Lobby lobby;
    ASSERT_TRUE(lobby.Start(2));
    TestButton* mine = lobby.client(1).ButtonOwnedHere();
    ASSERT_NE(mine, nullptr);
    const uint32_t id = mine->netId();
    mine->CallCmdSetValue(2);
    ASSERT_TRUE(PumpUntil(lobby.all(), [&] {
        // FindSpawned is dereferenced without a null check here and in similar conditions below.
        // That holds because Lobby::Start returned true only after every peer had every button,
        // and nothing despawns them in between.
        for (Peer* p : lobby.all())
            if (p->session().FindSpawned(id)->GetComponent<TestButton>()->shown != 2) return false;
        return true;
    }));
    for (Peer* p : lobby.all()) {
        auto* b = p->session().FindSpawned(id)->GetComponent<TestButton>();
        // The whole list is compared, not just its last entry: a second run with the same value
        // would give {2, 2} and fail.
        EXPECT_EQ(b->hookCalls, std::vector<int>{2}) << "the hook ran once on every peer";
    }
    EXPECT_EQ(lobby.host().session().FindSpawned(id)->GetComponent<TestButton>()->value, 2);
    EXPECT_EQ(lobby.host().session().FindSpawned(id)->GetComponent<TestButton>()->commands, std::vector<int>{2});
    // The same value again marks nothing and sends nothing.
    lobby.host().session().FindSpawned(id)->GetComponent<TestButton>()->SetNetworkvalue(2);
    // That nothing arrives can only be checked by waiting, so frames run for a tenth of a second
    // to give an unwanted update time to reach client 0 before its hook count is read again.
    PumpFor(lobby.all(), 0.1);
    EXPECT_EQ(lobby.client(0).session().FindSpawned(id)->GetComponent<TestButton>()->hookCalls.size(), 1u);
}

TEST(NetSession, HostRunsItsOwnCommandsDirectlyAndANonOwnerIsRefused) {
    Lobby lobby;
    ASSERT_TRUE(lobby.Start(2));
    TestButton* hostOwn = lobby.host().ButtonOwnedHere();
    hostOwn->CallCmdSetValue(1);  // the host is the server: no message
    // Checked with no frame run since the call, so the command body and the hook must both have
    // finished inside CallCmdSetValue.
    EXPECT_EQ(hostOwn->commands, std::vector<int>{1});
    EXPECT_EQ(hostOwn->hookCalls, std::vector<int>{1});

    // Client 0 addresses the button of client 1.
    const uint32_t other = lobby.client(1).ButtonOwnedHere()->netId();
    TestButton* asSeenByClient0 = lobby.client(0).session().FindSpawned(other)->GetComponent<TestButton>();
    // The client does not stop this call itself. It goes out, and the refusal is the host's
    // decision, which is why the log line is looked for on the host after pumping.
    asSeenByClient0->CallCmdSetValue(3);
    ASSERT_TRUE(PumpUntil(lobby.all(), [&] {
        return lobby.host().tw->LogContains("CmdSetValue for instance " + std::to_string(other) +
                                            ", which that connection does not own");
    }));
    // The log line alone would not prove the refusal came in time; the empty list shows that the
    // command body never ran on the host's copy.
    EXPECT_TRUE(lobby.host().session().FindSpawned(other)->GetComponent<TestButton>()->commands.empty());
}

TEST(NetSession, ClientCallsReachEveryClientOnceAndInOrderAndNeverComeFromAClient) {
    Lobby lobby;
    ASSERT_TRUE(lobby.Start(2));
    TestButton* onHost = lobby.host().Buttons()[0];
    const uint32_t id = onHost->netId();
    // All twenty calls are made before a single frame runs, so they wait together and the later
    // comparison with 0 to 19 tests both order and completeness.
    for (int i = 0; i < 20; ++i) onHost->CallRpcPing(i);
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i) expected.push_back(i);
    ASSERT_TRUE(PumpUntil(lobby.all(), [&] {
        for (Peer* p : lobby.all())
            if (p->session().FindSpawned(id)->GetComponent<TestButton>()->pings.size() < 20) return false;
        return true;
    }));
    // The wait above ends as soon as each peer has at least 20 pings. These extra frames let a
    // duplicate turn up, which would make the list differ from the expected one.
    PumpFor(lobby.all(), 0.05);
    for (Peer* p : lobby.all()) EXPECT_EQ(p->session().FindSpawned(id)->GetComponent<TestButton>()->pings, expected);

    // A client cannot send one: refused before anything is sent.
    TestButton* onClient = lobby.client(0).session().FindSpawned(id)->GetComponent<TestButton>();
    onClient->CallRpcPing(99);
    EXPECT_TRUE(lobby.client(0).tw->LogContains("RPC Function RpcPing called on client."));
    // A forged one from a client is dropped by the host.
    NetWriter w;
    // Built by hand because the behaviour's own call refuses to send from a client. The layout is
    // message type, packed call id, the target's instance id, then the int argument.
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ClientCall));
    w.WritePackedUInt32(kRpcPingId);
    w.WriteNetId(id);
    w.WriteInt(99);
    w.FinishMessage();
    NetConnection* c1 = lobby.host().session().FindConnection(1);
    ASSERT_NE(c1, nullptr);
    // Hands the bytes to the host as if they had come from connection 1, which is client(0),
    // without going over the wire. The result can be checked at once, with no pumping.
    lobby.host().session().DeliverToServer(*c1, w.data(), w.size());
    EXPECT_TRUE(lobby.host().tw->LogContains("client calls come only from the host"));
    PumpFor(lobby.all(), 0.05);
    // Still 20 everywhere: neither the refused local call nor the forged message added its 99 to a
    // list.
    for (Peer* p : lobby.all()) EXPECT_EQ(p->session().FindSpawned(id)->GetComponent<TestButton>()->pings.size(), 20u);
}

// A call for one client (a strike on its hero, its experience) reaches that client alone; an
// unknown connection or the host's own client is refused with a line and nothing is sent.
TEST(NetSession, AClientCallToOneConnectionReachesThatClientAlone) {
    Lobby lobby;
    ASSERT_TRUE(lobby.Start(2));
    TestButton* onHost = lobby.host().Buttons()[0];
    const uint32_t id = onHost->netId();
    // Writes the same ping message as the broadcast call but addresses one connection. Unlike the
    // hand-built messages in the other tests, the writer is passed on without FinishMessage. The
    // returned bool tells whether the call was accepted for sending.
    auto pingOne = [&](int seq, int connection) {
        NetWriter& w = onHost->messageWriter();
        w.StartMessage(static_cast<uint16_t>(NetMessageType::ClientCall));
        w.WritePackedUInt32(kRpcPingId);
        w.WriteNetId(id);
        w.WriteInt(seq);
        return onHost->SendClientCallToConnectionMessage(w, net_limits::kChannel, "RpcPing", connection);
    };
    auto pings = [&](Peer& p) { return p.session().FindSpawned(id)->GetComponent<TestButton>()->pings; };
    // Connection ids in join order: the host's own client holds 0, the joiners 1 and 2.
    const int second = 2;
    ASSERT_NE(lobby.host().session().FindConnection(second), nullptr);
    EXPECT_TRUE(pingOne(7, second));
    EXPECT_TRUE(pingOne(8, second));
    ASSERT_TRUE(PumpUntil(lobby.all(), [&] { return pings(lobby.client(1)).size() == 2; }));
    // The condition above looks at client(1) alone, so more frames are needed before the empty
    // lists of the other two peers mean anything.
    PumpFor(lobby.all(), 0.05);
    EXPECT_EQ(pings(lobby.client(1)), (std::vector<int>{7, 8}));
    EXPECT_TRUE(pings(lobby.client(0)).empty());
    EXPECT_TRUE(pings(lobby.host()).empty()) << "the host's own client is no remote one";

    // 0 is the host's own client, 9 was never handed out in this lobby and -1 is no connection id
    // at all. The log is cleared on each round so that a match can only come from that round's
    // call.
    for (int connection : {0, 9, -1}) {
        lobby.host().tw->world().log.Clear();
        EXPECT_FALSE(pingOne(1, connection)) << connection;
        EXPECT_TRUE(lobby.host().tw->LogContains("RpcPing was not sent: connection " + std::to_string(connection) +
                                                 " is not a remote client."));
    }
    PumpFor(lobby.all(), 0.05);
    for (Peer* p : lobby.all()) EXPECT_EQ(pings(*p).size(), p == &lobby.client(1) ? 2u : 0u);
}

TEST(NetSession, WrongSideCallsLogTheirLines) {
    // A pure server (no local client) cannot send commands; a client cannot send client calls.
    Peer server;
    // With StartServer there is no local client, so no lobby button is made on connecting. The
    // object spawned below is the first one and has instance id 1, the id the hand-written
    // messages address.
    ASSERT_TRUE(server.manager->StartServer());
    GameObject* o = server.manager->InstantiateSpawnable(kButtonTemplate);
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(server.manager->Spawn(*o));
    o->GetComponent<TestButton>()->CallCmdSetValue(1);
    EXPECT_TRUE(server.tw->LogContains("Command function CmdSetValue called on server."));
    EXPECT_TRUE(o->GetComponent<TestButton>()->commands.empty());
    // A client call arriving at a pure server.
    Peer client;
    // Otherwise the client would ask for a slot on connecting and the manager would spawn a button
    // for it, adding a second object beside the one this test waits for and addresses.
    client.manager->addPlayerOnConnect = false;
    client.manager->networkAddress = "127.0.0.1:" + std::to_string(server.manager->boundPort());
    ASSERT_TRUE(client.manager->StartClient());
    ASSERT_TRUE(PumpUntil({&server, &client}, [&] { return client.session().spawnedCount() == 1; }));
    NetWriter w;
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ClientCall));
    w.WritePackedUInt32(kRpcPingId);
    w.WriteNetId(1);
    w.WriteInt(5);
    w.FinishMessage();
    server.session().DeliverToServer(*server.session().FindConnection(1), w.data(), w.size());
    EXPECT_TRUE(server.tw->LogContains("RPC RpcPing called on server."));
    // A server command arriving at a client.
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ServerCommand));
    w.WritePackedUInt32(kCmdSetValueId);
    w.WriteNetId(1);
    w.WriteInt(5);
    w.FinishMessage();
    client.session().DeliverToClient(w.data(), w.size());
    EXPECT_TRUE(client.tw->LogContains("Command CmdSetValue called on client."));
    EXPECT_TRUE(client.session().FindSpawned(1)->GetComponent<TestButton>()->commands.empty());
}

TEST(NetSession, ALateJoinerGetsFullStateWithoutRunningHooks) {
    Lobby lobby;
    ASSERT_TRUE(lobby.Start(1));
    TestButton* hostOwn = lobby.host().ButtonOwnedHere();
    // Both fields change before the second client exists. Waiting until client 0 has the label
    // shows that the update has already gone out, so the late joiner has to get the values from
    // the state sent when it joins.
    hostOwn->SetNetworkvalue(3);
    hostOwn->SetNetworklabel("Burgh");
    const uint32_t id = hostOwn->netId();
    ASSERT_TRUE(PumpUntil(lobby.all(), [&] {
        return lobby.client(0).session().FindSpawned(id)->GetComponent<TestButton>()->label == "Burgh";
    }));
    ASSERT_TRUE(lobby.Join());
    TestButton* late = lobby.client(1).session().FindSpawned(id)->GetComponent<TestButton>();
    EXPECT_EQ(late->value, 3);
    EXPECT_EQ(late->label, "Burgh");
    EXPECT_TRUE(late->hookCalls.empty()) << "full state assigns the fields, hooks do not run";
    // Client 0 was present when the value changed, so it received an update and ran its hook with
    // 3. The second client's arrival did not make that hook run again.
    EXPECT_EQ(lobby.client(0).session().FindSpawned(id)->GetComponent<TestButton>()->hookCalls, std::vector<int>{3});
}

TEST(NetSession, SceneSwitchTakesEveryPeerThenPlayerSlotsSpawnHeroesForTheirOwners) {
    Lobby lobby;
    ASSERT_TRUE(lobby.Start(2));
    // Clients asking for the switch are told it is the host's to make.
    lobby.client(0).manager->ServerChangeScene(kTestScene);
    EXPECT_EQ(lobby.client(0).world().scenes.activeSceneName(), kMenuScene);
    lobby.host().manager->ServerChangeScene(kTestScene);
    // An object spawned in the last frame of the old scene would outlive it on the clients.
    GameObject* late = lobby.host().manager->InstantiateSpawnable(kButtonTemplate);
    // No frame has run since ServerChangeScene, so the switch is still pending. Building the
    // object from its template works in that state; spawning it is what gets refused.
    EXPECT_FALSE(lobby.host().manager->Spawn(*late));
    EXPECT_TRUE(lobby.host().tw->LogContains("the game is switching to \"testscene\""));
    ASSERT_TRUE(PumpUntil(lobby.all(), [&] {
        for (Peer* p : lobby.all())
            if (p->world().scenes.activeSceneName() != kTestScene) return false;
        return true;
    }));
    for (Peer* p : lobby.all()) EXPECT_EQ(p->session().spawnedCount(), 0u) << "the lobby objects went with the scene";
    // A peer can already report the new scene name before its scene callback has been recorded, so
    // a few more frames run before the event lists are searched.
    PumpFor(lobby.all(), 0.05);
    EXPECT_NE(std::find(lobby.host().manager->events.begin(), lobby.host().manager->events.end(),
                        "ServerSceneChanged testscene"),
              lobby.host().manager->events.end());
    EXPECT_NE(std::find(lobby.client(1).manager->events.begin(), lobby.client(1).manager->events.end(),
                        "ClientSceneChanged testscene"),
              lobby.client(1).manager->events.end());
    // Slot 1 is used because OnClientConnect already took slot 0 for each connection in the lobby.
    // The active network scene is now "testscene", so OnServerAddPlayer builds a hero rather than
    // a button.
    for (Peer* p : lobby.all()) ASSERT_TRUE(p->manager->AddPlayer(nullptr, 1));
    ASSERT_TRUE(PumpUntil(lobby.all(), [&] {
        for (Peer* p : lobby.all())
            if (p->session().spawnedCount() != 3) return false;
        return true;
    }));
    for (Peer* p : lobby.all()) {
        int local = 0;
        // Adds up the local-player flag over ids 1 to 63, the same range Buttons() scans. The flag
        // is read from the NetObject on the spawned root, while the hero's TestButton sits on a
        // child.
        for (uint32_t id = 1; id < 64; ++id)
            if (GameObject* o = p->session().FindSpawned(id)) local += o->GetComponent<NetObject>()->isLocalPlayer();
        EXPECT_EQ(local, 1) << "each peer has exactly one local player";
        const auto& slots = p->manager->localPlayerSlots();
        ASSERT_EQ(slots.size(), 2u);  // 0 from the lobby (no object), 1 the hero
        EXPECT_EQ(slots[1].slot, 1);
        ASSERT_TRUE(slots[1].object);
        EXPECT_TRUE(slots[1].object->GetComponent<NetObject>()->isLocalPlayer());
        EXPECT_EQ(slots[1].object->GetComponent<NetObject>()->connectionToServer(), p->manager->connectionToServer());
    }
    // A second request of the same slot is refused on the server (a client can not multiply heroes).
    NetWriter w;
    // An AddPlayer message carries just the packed slot number; the player is identified by the
    // connection it arrives on. Connection 1 is client(0), which already holds slot 1, so the
    // count stays at three heroes.
    w.StartMessage(static_cast<uint16_t>(NetMessageType::AddPlayer));
    w.WritePackedUInt32(1);
    w.FinishMessage();
    lobby.host().session().DeliverToServer(*lobby.host().session().FindConnection(1), w.data(), w.size());
    EXPECT_TRUE(lobby.host().tw->LogContains("asked for player slot 1 a second time"));
    EXPECT_EQ(lobby.host().session().spawnedCount(), 3u);
}

TEST(NetSession, AClientThatLeavesLosesItsObjectsOnEveryPeer) {
    Lobby lobby;
    ASSERT_TRUE(lobby.Start(2));
    // The id has to be read before StopClient, which clears the client's spawned objects straight
    // away, as the count of 0 right after it shows.
    const uint32_t gone = lobby.client(0).ButtonOwnedHere()->netId();
    lobby.client(0).manager->StopClient();
    EXPECT_EQ(lobby.client(0).session().spawnedCount(), 0u);
    std::vector<Peer*> rest = {&lobby.host(), &lobby.client(1)};
    ASSERT_TRUE(PumpUntil(rest, [&] {
        return lobby.host().session().FindSpawned(gone) == nullptr &&
               lobby.client(1).session().FindSpawned(gone) == nullptr;
    }));
    EXPECT_EQ(lobby.host().Buttons().size(), 2u);
    EXPECT_EQ(lobby.client(1).Buttons().size(), 2u);
    auto& ev = lobby.host().manager->events;
    EXPECT_NE(std::find(ev.begin(), ev.end(), "ServerDisconnect 1"), ev.end());
}

TEST(NetSession, AClientThatStopsAnsweringTimesOutAndLosesItsObjects) {
    Lobby lobby;
    ASSERT_TRUE(lobby.Start(2, /*timeoutMs=*/300));
    const uint32_t silent = lobby.client(1).ButtonOwnedHere()->netId();
    // The silent peer stays alive with its connection open, so no goodbye is sent and the host can
    // notice the loss only through the time-out. The deadline is far above 300 ms because ENet
    // measures a time-out on unacknowledged reliable packets, which can take longer to show.
    std::vector<Peer*> rest = {&lobby.host(), &lobby.client(0)};  // client 1 no longer runs frames
    ASSERT_TRUE(PumpUntil(rest, [&] {
        return lobby.host().session().FindSpawned(silent) == nullptr &&
               lobby.client(0).session().FindSpawned(silent) == nullptr;
    }, 8.0));
    EXPECT_TRUE(lobby.host().tw->LogContains("the other side stopped answering"));
}

TEST(NetSession, AFifthPlayerIsRefusedWithAClearReason) {
    Lobby lobby;
    ASSERT_TRUE(lobby.Start(3));
    Peer fifth;
    fifth.manager->networkAddress = "127.0.0.1:" + std::to_string(lobby.host().manager->boundPort());
    // True only means that the attempt has begun. The refusal arrives later as a disconnect, so
    // the fifth peer must be pumped along with the lobby.
    ASSERT_TRUE(fifth.manager->StartClient());
    auto peers = lobby.all();
    peers.push_back(&fifth);
    ASSERT_TRUE(PumpUntil(peers, [&] { return !fifth.manager->clientDisconnects.empty(); }));
    EXPECT_EQ(fifth.manager->clientDisconnects[0], DisconnectReason::GameFull);
    EXPECT_TRUE(fifth.tw->LogContains("Connection refused by the host: the game is full: 4 players are playing."));
    EXPECT_TRUE(lobby.host().tw->LogContains("the game is full (4 players)"));
    EXPECT_FALSE(fifth.manager->isClientActive());
    PumpFor(lobby.all(), 0.05);
    // The four connections include the host's own local one, so a host and three clients already
    // fill the game.
    EXPECT_EQ(lobby.host().session().connections().size(), 4u);
    EXPECT_EQ(lobby.host().Buttons().size(), 4u);
}

TEST(NetSession, APeerWithOtherNetworkedBehavioursIsRefused) {
    Peer host;
    ASSERT_TRUE(host.manager->StartHost());
    // A raw connection whose compatibility checksum does not match.
    ENetHost* raw = enet_host_create(nullptr, 1, 1, 0, 0);
    ASSERT_NE(raw, nullptr);
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = static_cast<enet_uint16>(host.manager->boundPort());
    ENetPeer* peer = enet_host_connect(raw, &a, 1, 12345);
    ASSERT_NE(peer, nullptr);
    uint32_t reason = 0;
    // The raw ENet host is not a Peer and gets no frames, so the condition itself services it,
    // without blocking, on every round. The handshake would not progress otherwise. A reason of 0
    // stands for "no answer yet".
    ASSERT_TRUE(PumpUntil({&host}, [&] {
        ENetEvent ev;
        while (enet_host_service(raw, &ev, 0) > 0)
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) reason = ev.data;
        return reason != 0;
    }));
    enet_host_destroy(raw);
    EXPECT_EQ(reason, static_cast<uint32_t>(DisconnectReason::Incompatible));
    EXPECT_TRUE(host.tw->LogContains("it runs a different version of the game"));
}

TEST(NetSession, ClientsOfAHostThatQuitsAreToldAndCleanedUp) {
    Lobby lobby;
    ASSERT_TRUE(lobby.Start(2));
    lobby.host().manager->StopHost();
    EXPECT_EQ(lobby.host().session().spawnedCount(), 0u);
    // The host gets no more frames after StopHost, so its farewell must leave during that call.
    // The HostStopped reason below shows that the clients were told and did not merely time out.
    std::vector<Peer*> clients = {&lobby.client(0), &lobby.client(1)};
    ASSERT_TRUE(PumpUntil(clients, [&] {
        return !lobby.client(0).manager->clientDisconnects.empty() && !lobby.client(1).manager->clientDisconnects.empty();
    }));
    for (Peer* c : clients) {
        EXPECT_EQ(c->manager->clientDisconnects[0], DisconnectReason::HostStopped);
        EXPECT_EQ(c->session().spawnedCount(), 0u);
        EXPECT_FALSE(c->manager->isClientActive());
        EXPECT_TRUE(c->tw->LogContains("Disconnected from the host: the host ended the game."));
    }
    PumpFor(clients, 0.02);
    for (Peer* c : clients) EXPECT_TRUE(c->Buttons().empty());
}

TEST(NetSession, JoiningNobodyReportsThatNobodyAnswered) {
    Peer host;
    ASSERT_TRUE(host.manager->StartServer());
    // Starting and stopping a server yields a port that was just in use and has no listener any
    // more. The port is read while the server still runs.
    const int port = host.manager->boundPort();
    host.manager->StopServer();
    Peer client(300);
    client.manager->networkAddress = "127.0.0.1:" + std::to_string(port);
    ASSERT_TRUE(client.manager->StartClient());
    ASSERT_TRUE(PumpUntil({&client}, [&] { return !client.manager->clientDisconnects.empty(); }, 8.0));
    EXPECT_EQ(client.manager->clientDisconnects[0], DisconnectReason::ConnectFailed);
}

TEST(NetSession, OnlyRegisteredSpawnTemplatesCanBeSpawned) {
    Peer host;
    ASSERT_TRUE(host.manager->StartHost());
    EXPECT_EQ(host.manager->InstantiateSpawnable(kPlainTemplate), nullptr);
    EXPECT_TRUE(host.tw->LogContains("\"TestPlain\" is not a registered spawn template."));
    // Goes round the manager and builds the object straight from the world's templates, where
    // "TestPlain" is registered. Spawn has to refuse it by itself, because the name is absent from
    // spawnTemplates.
    GameObject* plain = host.world().templates.Instantiate(kPlainTemplate);
    EXPECT_FALSE(host.manager->Spawn(*plain));
    EXPECT_TRUE(host.tw->LogContains("only objects built from a registered spawn template can be spawned"));
}

TEST(NetSession, BadAddressesAreRefusedWithoutLookingAnythingUp) {
    Peer c;
    // Covers a host name, port 0, a port above 65535, an address with three parts and a port with
    // a trailing letter. StartClient must return false at once, so no frames are run.
    for (const char* a : {"example.com", "127.0.0.1:0", "127.0.0.1:99999", "1.2.3", "", "127.0.0.1:7x"}) {
        c.manager->networkAddress = a;
        EXPECT_FALSE(c.manager->StartClient()) << a;
    }
    EXPECT_FALSE(c.manager->isClientActive());
}

}  // namespace
}  // namespace lf::testing

namespace lf::testing {
namespace {

// A field whose hook sets the field again through its own setter, as a hook that "corrects" a
// value would: the guard keeps the hook from running inside itself.
class Reentrant : public NetBehaviour {
public:
    int field = 0;
    int hookRuns = 0;
    void Hook(int v) {
        ++hookRuns;
        SetNetworkfield(v);  // would recurse forever without the guard
    }
    void SetNetworkfield(int v) {
        // The bit 1u identifies this field: the test reads the same bit back through dirtyBits()
        // and syncHookGuard(). With 5, the setter runs Hook(5), which counts one run and calls the
        // setter again; the guard is up by then, so the count stays at 1.
        SetSyncedField(v, field, 1u, [this](int x) { Hook(x); });
    }
};

TEST(NetSession, TheHookGuardKeepsAHookFromRunningInsideItself) {
    Peer host;
    host.world().templates.Register("Reentrant", [](World& w) -> GameObject& {
        GameObject& o = w.CreateObject("Reentrant");
        o.AddComponent<Reentrant>();
        return o;
    });
    // Two registrations are needed: the world's templates know how to build the object, and
    // spawnTemplates allows the manager to spawn it.
    host.manager->spawnTemplates.push_back("Reentrant");
    ASSERT_TRUE(host.manager->StartHost());
    GameObject* o = host.manager->InstantiateSpawnable("Reentrant");
    ASSERT_TRUE(host.manager->Spawn(*o));
    auto* r = o->GetComponent<Reentrant>();
    r->SetNetworkfield(5);
    EXPECT_EQ(r->hookRuns, 1);
    EXPECT_EQ(r->field, 5);
    // Read before any frame has run, so the change is still marked as waiting to be sent.
    EXPECT_EQ(r->dirtyBits(), 1u);
    // The guard must be down again once the outer call returns, or later changes to the field
    // would not run the hook.
    EXPECT_FALSE(r->syncHookGuard(1u));
    // On a server without a local client the hook does not run at all (clients run it on arrival).
    host.manager->StopHost();
    ASSERT_TRUE(host.manager->StartServer());
    // StopHost cleared the spawned objects, so a new one is built and the earlier pointers are not
    // used again.
    GameObject* o2 = host.manager->InstantiateSpawnable("Reentrant");
    ASSERT_TRUE(host.manager->Spawn(*o2));
    auto* r2 = o2->GetComponent<Reentrant>();
    r2->SetNetworkfield(7);
    EXPECT_EQ(r2->hookRuns, 0);
    EXPECT_EQ(r2->field, 7);
}

}  // namespace
}  // namespace lf::testing

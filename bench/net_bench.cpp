// The networking layer: the cost of an idle networked frame (a host with three clients and a
// LAN beacon) and its heap allocations, a synchronised field reaching three clients, and the
// decoding of one server command.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "../tests/platform/net/test_button.h"
#include "platform/net/connection_manager.h"
#include "platform/net/lan_discovery.h"
#include "platform/net/net_object.h"
#include "platform/net/net_session.h"
#include "platform/world.h"
#include "support/alloc_counter.h"

namespace {

using lf::testing::TestButton;

// The two callbacks chain: a client that has connected asks for a player, and the server answers
// by spawning a Button owned by that connection. With a host and three clients this makes the four
// objects that Game::Ready waits for.
class BenchManager : public lf::ConnectionManager {
public:
    void OnClientConnect(lf::NetConnection& c) override { AddPlayer(&c, 0); }
    void OnServerAddPlayer(lf::NetConnection& c, int) override {
        if (lf::GameObject* o = InstantiateSpawnable("Button")) SpawnWithOwner(*o, c);
    }
};

// One machine of the network inside this process: a world of its own and the manager living in it.
// The manager pointer is borrowed from the world, so it is valid only as long as the Peer.
struct Peer {
    std::unique_ptr<lf::World> world = std::make_unique<lf::World>(1);
    BenchManager* manager = nullptr;
    Peer() {
        world->log.echo = false;
        // The name has to be the same here, in spawnTemplates and in the InstantiateSpawnable
        // call, or no button is made.
        world->templates.Register("Button", [](lf::World& w) -> lf::GameObject& {
            lf::GameObject& o = w.CreateObject("Button");
            o.AddComponent<TestButton>();
            return o;
        });
        manager = &world->CreateObject("NetworkManager").AddComponent<BenchManager>();
        // Port 0 lets the system choose a free port. Clients therefore have to ask the host for
        // boundPort().
        manager->networkPort = 0;
        manager->listenAddress = "127.0.0.1";
        manager->spawnTemplates = {"Button"};
    }
    lf::NetSession& session() { return lf::NetSession::Of(*world); }
};

// A host and three clients on loopback, each with its button everywhere.
struct Game {
    // Index 0 is the host and 1 to 3 are the clients; the benchmarks rely on this order.
    std::vector<std::unique_ptr<Peer>> peers;
    Game() {
        lf::testing::RegisterTestButton();
        peers.push_back(std::make_unique<Peer>());
        // The host starts before any client, as the port it was given becomes part of their
        // address.
        peers[0]->manager->StartHost();
        for (int i = 0; i < 3; ++i) {
            peers.push_back(std::make_unique<Peer>());
            peers.back()->manager->networkAddress = "127.0.0.1:" + std::to_string(peers[0]->manager->boundPort());
            peers.back()->manager->StartClient();
        }
        // The wait ends after ten seconds whether or not every button has arrived.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end && !Ready()) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Four is the host's own button plus one for each client, and every peer has to see them all.
    bool Ready() {
        for (auto& p : peers)
            if (p->session().spawnedCount() != 4) return false;
        return true;
    }
    void Frame() {
        for (auto& p : peers) p->world->RunFrame(1.0 / 60.0);
    }
};

// Only the host's world runs in the timed loop. The clients stand still, so the figures are for
// the host's side alone.
void BM_NetIdleFrame(benchmark::State& state) {
    Game game;
    auto& beacon = game.peers[0]->world->CreateObject("Discovery").AddComponent<lf::LanDiscovery>();
    auto& listener = game.peers[1]->world->CreateObject("Discovery").AddComponent<lf::LanDiscovery>();
    listener.broadcastPort = 0;
    // Listening starts first because the beacon needs the port that the listener was given.
    listener.StartListening();
    beacon.broadcastPort = listener.listeningPort();
    beacon.broadcastIntervalMs = 100;
    beacon.broadcastData = "bench";
    beacon.StartBroadcasting();
    for (int i = 0; i < 60; ++i) game.peers[0]->world->RunFrame(1.0 / 60.0);
    listener.StopDiscovery();  // the listener allocates the names it hears; the match does not listen
    const uint64_t before = lf::bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        game.peers[0]->world->RunFrame(1.0 / 60.0);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(lf::bench::AllocationCount() - before) / static_cast<double>(frames);
    // A value of 0 tells that some peer lacked a button, so the time is not that of a full game.
    state.counters["ready"] = game.Ready() ? 1 : 0;
}
BENCHMARK(BM_NetIdleFrame)->Unit(benchmark::kMicrosecond);

// One iteration lasts from the change of the field to the last client's hook, and so includes
// whole frames of all four worlds.
void BM_NetFieldToThreeClients(benchmark::State& state) {
    Game game;
    TestButton* hostOwn = nullptr;
    for (uint32_t id = 1; id <= 4; ++id)
        if (auto* b = game.peers[0]->session().FindSpawned(id)->GetComponent<TestButton>(); b->isOwnedHere()) hostOwn = b;
    const uint32_t id = hostOwn->netId();
    int value = 0;
    for (auto _ : state) {
        // Each value is new, because setting the same one again would make nothing dirty. As it
        // rises by one per iteration, it also serves as the update count below.
        hostOwn->SetNetworkvalue(++value);
        // Until every client ran the hook with the new value.
        for (int spin = 0; spin < 100000; ++spin) {
            game.Frame();
            bool all = true;
            for (size_t i = 1; i < game.peers.size(); ++i) {
                const auto& calls = game.peers[i]->session().FindSpawned(id)->GetComponent<TestButton>()->hookCalls;
                // The empty check comes first, since back() needs at least one recorded call.
                all = all && !calls.empty() && calls.back() == value;
            }
            if (all) break;
        }
    }
    state.counters["updates_per_s"] = benchmark::Counter(static_cast<double>(value), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NetFieldToThreeClients)->Unit(benchmark::kMicrosecond);

// The message is built once and its bytes are handed straight to the host's session, so neither a
// socket nor a client's frame is timed.
void BM_NetDecodeCommand(benchmark::State& state) {
    Game game;
    lf::NetSession& host = game.peers[0]->session();
    // The sender is connection 1, and the loop below picks the button that this same connection
    // owns.
    lf::NetConnection* from = host.FindConnection(1);
    uint32_t target = 0;
    for (uint32_t id = 1; id <= 4; ++id)
        if (host.FindSpawned(id)->GetComponent<lf::NetObject>()->ownerConnectionId() == 1) target = id;
    lf::NetWriter w;
    w.StartMessage(static_cast<uint16_t>(lf::NetMessageType::ServerCommand));
    w.WritePackedUInt32(lf::testing::kCmdSetValueId);
    w.WriteNetId(target);
    w.WriteInt(2);  // the same value each time: the command runs, nothing becomes dirty
    w.FinishMessage();
    auto* button = host.FindSpawned(target)->GetComponent<TestButton>();
    for (auto _ : state) {
        host.DeliverToServer(*from, w.data(), w.size());
        // The button records each command it runs; clearing the record now and then bounds its
        // memory over a long run.
        if (button->commands.size() > 4096) button->commands.clear();
    }
    // A message that is dropped costs less than one that is carried out, so the time counts only
    // when this is 1.
    state.counters["ok"] = host.stats().messagesDropped == 0 ? 1 : 0;
}
BENCHMARK(BM_NetDecodeCommand);

}  // namespace

BENCHMARK_MAIN();

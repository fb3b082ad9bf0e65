// What the networking layer costs a LAN host's frame while a match runs, and what it allocates.
//
// A host and three clients in this process (one world each, on loopback) pass the messages of a
// four-player match, as the game's heroes and zombie sync pass them: every 0.05 s (three frames)
// the host sends its hero's sample and a zombie snapshot part to every client; each client sends
// its hero's sample in a frame of its own phase and the host relays it to the two others (all on
// the unreliable state channel); twice a second a synchronised field changes on the host (a
// reliable state update to every client).
//
// Beside it, in the same loop so that the machine's load falls on both alike, the bare transport
// library (a host and three clients of its own on loopback) does the same sends with the library's
// default allocator: one packet per message for every connection it goes to, one pass over the
// socket and one flush a frame, as the session serves the library.
// The host's frame is timed on each side and its allocations counted at the C allocator; the
// clients' allocations are counted too (LF_BENCH_ALLOC_TRACE=1 prints the call stack of each
// allocation in the timed frames).
//
// The row checks that the work happened: every client heard at least 90 % of the samples and
// snapshots sent to it and has the host's last field value, and so did the bare clients;
// otherwise SkipWithError.

#include <benchmark/benchmark.h>

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/connection_manager.h"
#include "platform/net/net_behaviour.h"
#include "platform/net/net_object.h"
#include "platform/net/net_session.h"
#include "platform/net/transport_memory.h"
#include "platform/net/transport_tuning.h"
#include "platform/world.h"
#include "support/alloc_counter.h"
#include "support/bare_transport_hosts.h"
#include "support/default_transport_memory.h"
#include "support/median_reporter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kClients = 3;
constexpr int kFrames = 1200;           // 20 s of game time
constexpr int kWarmFrames = 180;        // the transport's memory grows to its working size
constexpr size_t kSampleBytes = 48;     // a hero sample's fields (the message adds its header)
constexpr size_t kSnapshotBytes = 420;  // a snapshot part of 32 zombies, about
constexpr int kFieldEveryFrames = 30;
constexpr uint32_t kCmdSampleId = 0x7E5B0001;
constexpr uint32_t kRpcSampleId = 0x7E5B0002;
constexpr uint32_t kRpcSnapshotId = 0x7E5B0003;

// A peer's hero as the match sends it: its samples (a command from its owner, relayed by the
// server to the other clients), the host's zombie snapshots, and one synchronised field.
class BenchHero : public lf::NetBehaviour {
public:
    int field = 0;                // synchronised, bit 1
    uint64_t samplesHeard = 0;    // client side: samples of this hero that arrived
    uint64_t snapshotsHeard = 0;  // client side, on the host's hero

    void SetField(int v) { SetSyncedValue(v, field, 1u); }

    // What this peer's hero sends in its next tick, as the game's heroes and zombies send in theirs
    // (so it leaves with the frame's flush).
    bool sampleDue = false;
    bool snapshotDue = false;
    void OnTick() override {
        if (sampleDue) SendSample();
        if (snapshotDue) SendSnapshot();
        sampleDue = snapshotDue = false;
    }

    // The owner's sample: to the server, which relays it; the host's own goes out at once.
    void SendSample() {
        switch (RouteServerCommand("CmdSample")) {
            case CallRoute::Refused: return;
            case CallRoute::RunHere: Relay(-1); return;
            case CallRoute::Send: break;
        }
        lf::NetWriter& w = Start(lf::NetMessageType::ServerCommand, kCmdSampleId, kSampleBytes);
        SendServerCommandMessage(w, lf::net_limits::kStateChannel, "CmdSample");
    }
    void Relay(int exceptConnection) {
        lf::NetWriter& w = Start(lf::NetMessageType::ClientCall, kRpcSampleId, kSampleBytes);
        SendClientCallToRemotesMessage(w, lf::net_limits::kStateChannel, "RpcSample", exceptConnection);
    }
    void SendSnapshot() {
        lf::NetWriter& w = Start(lf::NetMessageType::ClientCall, kRpcSnapshotId, kSnapshotBytes);
        SendClientCallToRemotesMessage(w, lf::net_limits::kStateChannel, "RpcSnapshot", -1);
    }

    bool SerializeState(lf::NetWriter& w, bool initialState) override {
        if (!initialState) w.WritePackedUInt32(dirtyBits());
        w.WriteInt(field);
        return true;
    }
    bool DeserializeState(lf::NetReader& r, bool initialState) override {
        uint32_t mask = 1;
        int v = 0;
        if ((!initialState && !r.ReadPackedUInt32(mask)) || !r.ReadInt(v) || !r.Done()) return false;
        field = v;
        return true;
    }

    static void Register() {
        lf::NetCallTable& t = lf::NetCallTable::Instance();
        t.RegisterServerCommand<BenchHero>(kCmdSampleId, "CmdSample", [](BenchHero& h, lf::NetReader& r) {
            if (!Skip(r, kSampleBytes)) return false;
            h.Relay(h.netObject()->ownerConnectionId());
            return true;
        });
        t.RegisterClientCall<BenchHero>(kRpcSampleId, "RpcSample", [](BenchHero& h, lf::NetReader& r) {
            if (!Skip(r, kSampleBytes)) return false;
            ++h.samplesHeard;
            return true;
        });
        t.RegisterClientCall<BenchHero>(kRpcSnapshotId, "RpcSnapshot", [](BenchHero& h, lf::NetReader& r) {
            if (!Skip(r, kSnapshotBytes)) return false;
            ++h.snapshotsHeard;
            return true;
        });
        t.RegisterScriptName("BenchHero", 0);
    }

private:
    lf::NetWriter& Start(lf::NetMessageType type, uint32_t id, size_t bytes) {
        static constexpr uint8_t kPayload[kSnapshotBytes] = {};
        lf::NetWriter& w = messageWriter();
        w.StartMessage(static_cast<uint16_t>(type));
        w.WritePackedUInt32(id);
        w.WriteNetId(netId());
        w.WriteBytes(kPayload, bytes);
        return w;
    }
    static bool Skip(lf::NetReader& r, size_t bytes) {
        lf::NetReader body;
        return r.ReadSlice(bytes, body) && r.Done();
    }
};

class HeroManager : public lf::ConnectionManager {
public:
    void OnClientConnect(lf::NetConnection& c) override { AddPlayer(&c, 0); }
    void OnServerAddPlayer(lf::NetConnection& c, int slot) override {
        if (lf::GameObject* o = InstantiateSpawnable("Hero")) AddPlayerForConnection(c, *o, slot);
    }
};

struct Peer {
    std::unique_ptr<lf::World> world = std::make_unique<lf::World>(1);
    HeroManager* manager = nullptr;
    Peer() {
        world->log.echo = false;
        world->templates.Register("Hero", [](lf::World& w) -> lf::GameObject& {
            lf::GameObject& o = w.CreateObject("Hero");
            o.AddComponent<BenchHero>();
            return o;
        });
        manager = &world->CreateObject("NetworkManager").AddComponent<HeroManager>();
        manager->networkPort = 0;
        manager->listenAddress = "127.0.0.1";
        manager->spawnTemplates = {"Hero"};
    }
    lf::NetSession& session() { return lf::NetSession::Of(*world); }
    BenchHero* Hero(bool ownedHere) {
        for (uint32_t id = 1; id <= kClients + 1; ++id)
            if (lf::GameObject* o = session().FindSpawned(id))
                if (auto* h = o->GetComponent<BenchHero>(); h != nullptr && h->isOwnedHere() == ownedHere) return h;
        return nullptr;
    }
    // Client side: every sample and snapshot this peer heard, and the host hero's field.
    uint64_t SamplesHeard() {
        uint64_t n = 0;
        for (uint32_t id = 1; id <= kClients + 1; ++id)
            if (lf::GameObject* o = session().FindSpawned(id)) n += o->GetComponent<BenchHero>()->samplesHeard;
        return n;
    }
};

// The host and three clients, each with its hero spawned on every peer.
struct LanMatch {
    std::vector<std::unique_ptr<Peer>> peers;
    BenchHero* hostHero = nullptr;
    std::vector<BenchHero*> clientHeroes;      // each client's own
    std::vector<BenchHero*> hostHeroOnClient;  // the host's hero as each client has it

    LanMatch() {
        BenchHero::Register();
        peers.push_back(std::make_unique<Peer>());
        peers[0]->manager->StartHost();
        for (int i = 0; i < kClients; ++i) {
            peers.push_back(std::make_unique<Peer>());
            peers.back()->manager->networkAddress = "127.0.0.1:" + std::to_string(peers[0]->manager->boundPort());
            peers.back()->manager->StartClient();
        }
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < end && !Ready()) {
            for (auto& p : peers) p->world->RunFrame(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!Ready()) return;
        hostHero = peers[0]->Hero(true);
        for (size_t i = 1; i < peers.size(); ++i) {
            clientHeroes.push_back(peers[i]->Hero(true));
            // The host's hero is the one the host's own connection (0) owns: spawned first.
            hostHeroOnClient.push_back(peers[i]->session().FindSpawned(hostHero->netId())->GetComponent<BenchHero>());
        }
    }
    bool Ready() {
        for (auto& p : peers)
            if (p->session().spawnedCount() != kClients + 1) return false;
        return true;
    }
    bool ok() const { return hostHero != nullptr && clientHeroes.size() == kClients; }

    // The host's frame: it relays what arrived, and its hero sends in the tick.
    void HostFrame(int64_t frame) {
        hostHero->sampleDue = hostHero->snapshotDue = frame % 3 == 0;
        if (frame % kFieldEveryFrames == 0) hostHero->SetField(static_cast<int>(frame / kFieldEveryFrames) + 1);
        peers[0]->world->RunFrame(kFrame);
    }
    void ClientFrame(int i, int64_t frame) {
        clientHeroes[static_cast<size_t>(i)]->sampleDue = frame % 3 == (i + 1) % 3;
        peers[static_cast<size_t>(i) + 1]->world->RunFrame(kFrame);
    }
};

// The bare library: a host and three clients passing the same messages, one packet per message
// for every connection it goes to (as the library's own broadcast does), served as the session
// serves it, with the library's default allocator while it runs.
class BareMatch {
public:
    static constexpr enet_uint8 kStateChannel = 1;
    static constexpr size_t kHeader = 8;  // about what the session's messages add (type, id, instance)

    BareMatch() : hosts_(kClients) {}
    BareMatch(const BareMatch&) = delete;
    BareMatch& operator=(const BareMatch&) = delete;

    bool ok() const { return hosts_.connected(kClients); }
    uint64_t samplesHeard() const { return samplesHeard_; }
    uint64_t snapshotsHeard() const { return snapshotsHeard_; }
    int lastFieldHeard(size_t client) const { return fieldHeard_[client]; }

    void HostFrame(int64_t frame) {
        ENetEvent ev;
        for (int i = 0; lf::NextTransportEvent(hosts_.server, ev, i) > 0; ++i) {
            if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
            Broadcast(payload_.data(), kSampleBytes + kHeader, 0, ev.peer);  // the relay
            enet_packet_destroy(ev.packet);
        }
        if (frame % 3 == 0) {
            Broadcast(payload_.data(), kSampleBytes + kHeader, 0, nullptr);
            Broadcast(payload_.data(), kSnapshotBytes + kHeader, 0, nullptr);
        }
        if (frame % kFieldEveryFrames == 0) {
            const int field = static_cast<int>(frame / kFieldEveryFrames) + 1;
            Broadcast(&field, sizeof field, ENET_PACKET_FLAG_RELIABLE, nullptr);
        }
        enet_host_flush(hosts_.server);
    }
    void ClientFrame(int i, int64_t frame) {
        ENetHost* c = hosts_.clients[static_cast<size_t>(i)];
        ENetEvent ev;
        for (int n = 0; lf::NextTransportEvent(c, ev, n) > 0; ++n) {
            if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
            if (ev.channelID == 0 && ev.packet->dataLength == sizeof(int))
                std::copy_n(ev.packet->data, sizeof(int),
                            reinterpret_cast<uint8_t*>(&fieldHeard_[static_cast<size_t>(i)]));
            else if (ev.packet->dataLength == kSnapshotBytes + kHeader)
                ++snapshotsHeard_;
            else
                ++samplesHeard_;
            enet_packet_destroy(ev.packet);
        }
        if (frame % 3 == (i + 1) % 3 && c->peerCount > 0) {
            ENetPacket* p = enet_packet_create(payload_.data(), kSampleBytes + kHeader, 0);
            if (enet_peer_send(&c->peers[0], kStateChannel, p) != 0) enet_packet_destroy(p);
        }
        enet_host_flush(c);
    }

private:
    void Broadcast(const void* data, size_t size, enet_uint32 flags, ENetPeer* except) {
        ENetPacket* p = enet_packet_create(data, size, flags);
        const enet_uint8 channel = (flags & ENET_PACKET_FLAG_RELIABLE) != 0 ? 0 : kStateChannel;
        for (ENetPeer* to : hosts_.peers)
            if (to != except) enet_peer_send(to, channel, p);
        if (p->referenceCount == 0) enet_packet_destroy(p);
    }

    lf::bench::BareTransportHosts hosts_;
    std::vector<enet_uint8> payload_ = std::vector<enet_uint8>(kSnapshotBytes + kHeader, 0x5A);
    uint64_t samplesHeard_ = 0;
    uint64_t snapshotsHeard_ = 0;
    int fieldHeard_[kClients] = {};
};

// Time and allocations of the frames one side ran in the measured stretch.
struct Tally {
    double seconds = 0.0;
    uint64_t allocs = 0;
    template <class Run>
    void Time(Run&& run) {
        const uint64_t a0 = lf::bench::AllocationCount();
        lf::bench::TraceAllocations(lf::bench::AllocationTraceAsked());
        const auto t0 = Clock::now();
        run();
        const auto t1 = Clock::now();
        lf::bench::TraceAllocations(false);
        allocs += lf::bench::AllocationCount() - a0;
        seconds += std::chrono::duration<double>(t1 - t0).count();
    }
    template <class Run>
    void Count(Run&& run) {
        const uint64_t a0 = lf::bench::AllocationCount();
        run();
        allocs += lf::bench::AllocationCount() - a0;
    }
    double Micros(int64_t frames) const { return seconds * 1e6 / static_cast<double>(frames); }
    double Allocs(int64_t frames) const { return static_cast<double>(allocs) / static_cast<double>(frames); }
};

[[gnu::noinline]] void TimedSessionHost(LanMatch& m, int64_t frame) {
    m.HostFrame(frame);
    benchmark::ClobberMemory();
}
[[gnu::noinline]] void TimedBareHost(BareMatch& b, int64_t frame) {
    b.HostFrame(frame);
    benchmark::ClobberMemory();
}

void BM_LanMatchMessages(benchmark::State& state) {
    LanMatch match;
    BareMatch bare;
    if (!match.ok() || !bare.ok()) {
        state.SkipWithError("the host's clients did not all join");
        return;
    }
    auto sessionFrames = [&](int64_t frame, Tally* host, Tally* clients) {
        if (host != nullptr)
            host->Time([&] { TimedSessionHost(match, frame); });
        else
            match.HostFrame(frame);
        for (int i = 0; i < kClients; ++i) {
            if (clients != nullptr)
                clients->Count([&] { match.ClientFrame(i, frame); });
            else
                match.ClientFrame(i, frame);
        }
    };
    auto bareFrames = [&](int64_t frame, Tally* host) {
        lf::bench::DefaultTransportMemory heap;
        if (host != nullptr)
            host->Time([&] { TimedBareHost(bare, frame); });
        else
            bare.HostFrame(frame);
        for (int i = 0; i < kClients; ++i) bare.ClientFrame(i, frame);
    };
    int64_t frame = 0;
    for (; frame < kWarmFrames; ++frame) {
        sessionFrames(frame, nullptr, nullptr);
        bareFrames(frame, nullptr);
    }
    uint64_t samples0 = 0, snapshots0 = 0;
    for (size_t i = 1; i < match.peers.size(); ++i) samples0 += match.peers[i]->SamplesHeard();
    for (BenchHero* h : match.hostHeroOnClient) snapshots0 += h->snapshotsHeard;
    const uint64_t bareSamples0 = bare.samplesHeard(), bareSnapshots0 = bare.snapshotsHeard();
    const lf::TransportMemoryStats memory0 = lf::TransportMemory();

    Tally host, clients, bareHost;
    for (auto _ : state) {
        sessionFrames(frame, &host, &clients);
        bareFrames(frame, &bareHost);
        ++frame;
    }
    const int64_t frames = state.iterations();
    uint64_t samples = 0, snapshots = 0;
    for (size_t i = 1; i < match.peers.size(); ++i) samples += match.peers[i]->SamplesHeard();
    for (BenchHero* h : match.hostHeroOnClient) snapshots += h->snapshotsHeard;
    // Per 0.05 s each client hears three samples (the host's, two relayed) and one snapshot.
    const double ticks = static_cast<double>(frames) / 3.0;
    const double samplesSent = ticks * kClients * 3, snapshotsSent = ticks * kClients;
    const int lastField = match.hostHero->field;
    std::string problem;
    if (static_cast<double>(samples - samples0) < 0.9 * samplesSent ||
        static_cast<double>(snapshots - snapshots0) < 0.9 * snapshotsSent)
        problem = "the session's clients did not hear the host's samples and snapshots";
    for (BenchHero* h : match.hostHeroOnClient)
        if (problem.empty() && h->field + 1 < lastField) problem = "a session client missed the field's updates";
    if (problem.empty() && (static_cast<double>(bare.samplesHeard() - bareSamples0) < 0.9 * samplesSent ||
                            static_cast<double>(bare.snapshotsHeard() - bareSnapshots0) < 0.9 * snapshotsSent))
        problem = "the bare clients did not hear the host's samples and snapshots";
    for (size_t i = 0; i < kClients; ++i)
        if (problem.empty() && bare.lastFieldHeard(i) + 1 < lastField)
            problem = "a bare client missed the field's updates";
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    const lf::TransportMemoryStats memory = lf::TransportMemory();
    state.counters["host_us"] = host.Micros(frames);
    state.counters["host_allocs"] = host.Allocs(frames);
    state.counters["client_allocs"] = clients.Allocs(frames) / kClients;
    state.counters["bare_host_us"] = bareHost.Micros(frames);
    state.counters["bare_host_allocs"] = bareHost.Allocs(frames);
    state.counters["host_per_bare"] = host.seconds / bareHost.seconds;
    state.counters["pool_kib"] = static_cast<double>(memory.blockBytes) / 1024.0;
    state.counters["pool_blocks_grown"] = static_cast<double>(memory.blocks - memory0.blocks);
}
BENCHMARK(BM_LanMatchMessages)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void PrintSummary(const lf::bench::MedianReporter& r) {
    const std::string name = "BM_LanMatchMessages/iterations:" + std::to_string(kFrames);
    if (!r.Has(name)) return;
    std::printf("\nA LAN match's messages, host and three clients (medians)      us/frame   mallocs/frame\n");
    std::printf("session host                                                %8.2f   %13.2f\n",
                r.Counter(name, "host_us"), r.Counter(name, "host_allocs"));
    std::printf("session client                                                     -   %13.2f\n",
                r.Counter(name, "client_allocs"));
    std::printf("bare library host, its default allocator                    %8.2f   %13.2f\n",
                r.Counter(name, "bare_host_us"), r.Counter(name, "bare_host_allocs"));
    std::printf("session host / bare library host                            %8.2f\n",
                r.Counter(name, "host_per_bare"));
    std::printf("the transport's pool: %.0f KiB\n\n", r.Counter(name, "pool_kib"));
}

}  // namespace

int main(int argc, char** argv) { return lf::bench::RunAndSummarise(argc, argv, PrintSummary); }

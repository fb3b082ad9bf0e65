// What a LAN match costs a phone's frame, against the single-player frame with the same zombies.
//
// Side by side, in the same loop so that the machine's load falls on all three alike (each
// iteration runs one frame of each, every world at 1/60 s of game time):
// - the single-player frame: a headless match with N zombies chasing the hero;
// - the host's frame of a four-player LAN match (four peers in this process, each a headless
//   world with the real menu and match scenes, joined through the real lobby over loopback) with
//   the same N zombies: it runs every zombie and sends the three clients their snapshots;
// - a client's frame of that match, showing the host's N zombies (the two other clients run their
//   frames too, untimed; the host goes first, so its snapshots reach the clients in the same round);
// - the bare transport library (ENet, a host and three clients on loopback) passing the messages
//   of such a match, as the game's session passes them: what the host's sending costs at least.
// N is 32 (the pool's size) and 100. Each of the three frames is timed on its own and its
// allocations counted at the C allocator (LF_BENCH_ALLOC_TRACE=1 prints the call stack of each
// allocation in the timed frames). The five worlds share this process's caches, which a phone's
// one world does not: BM_SinglePlayerFrame, alone in its process, tells what that sharing costs.
//
// Each row checks the work it times happened: game time ran, physics stepped, N zombies alive and
// moving in each timed world, every LAN peer still has all four heroes, the host sent a snapshot
// every 0.05 s of game time and every client applied them; otherwise SkipWithError.
//
// The goals, printed at the end from medians over --benchmark_repetitions: a client's frame with
// 32 shown zombies costs no more than the single-player frame with 32; the host's frame for four
// players at most 1.3 times the single-player frame at the same count.
//
// For a profile, `perf record --call-graph dwarf`: the timed frames run under TimedSingleFrame,
// TimedHostFrame and TimedClientFrame, apart from the untimed peers and the set-up.

#include <benchmark/benchmark.h>

#include <enet/enet.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "net/zombie_sync.h"
#include "platform/net/transport_tuning.h"
#include "support/alloc_counter.h"
#include "support/bare_transport_hosts.h"
#include "support/default_transport_memory.h"
#include "support/lan_match_fixture.h"
#include "support/match_fixture.h"
#include "support/median_reporter.h"

namespace {

using lf::bench::HeadlessMatch;
using lf::bench::LanMatchPeers;

constexpr int kRound = 3;
constexpr int kPlayers = 4;
constexpr size_t kHost = 0;
constexpr size_t kClient = 1;
constexpr int kFrames = 600;  // 10 s of game time
constexpr double kSnapshotsPerFrame = lf::bench::kFrame / lf::ZombieSync::kSendInterval;

using Clock = std::chrono::steady_clock;

// Functions of their own (no inlining, no tail call) so that a profile tells the frames apart.
[[gnu::noinline]] void TimedSingleFrame(HeadlessMatch& m) {
    m.Frame();
    benchmark::ClobberMemory();
}
[[gnu::noinline]] void TimedHostFrame(LanMatchPeers& g) {
    g.Frame(kHost);
    benchmark::ClobberMemory();
}
[[gnu::noinline]] void TimedClientFrame(LanMatchPeers& g) {
    g.Frame(kClient);
    benchmark::ClobberMemory();
}

// Time and allocations of the frames one world ran in the measured stretch.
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
    double MicrosPerFrame(int64_t frames) const { return seconds * 1e6 / static_cast<double>(frames); }
    double AllocsPerFrame(int64_t frames) const { return static_cast<double>(allocs) / static_cast<double>(frames); }
};

// The single-player frame alone in the process, for reference.
void BM_SinglePlayerFrame(benchmark::State& state) {
    const int zombies = static_cast<int>(state.range(0));
    HeadlessMatch m;
    if (!m.Populate(kRound, zombies)) {
        state.SkipWithError(m.Problem().c_str());
        return;
    }
    m.BeginChecks();
    Tally single;
    for (auto _ : state) single.Time([&] { TimedSingleFrame(m); });
    if (!m.EndChecks(state.iterations(), zombies)) {
        state.SkipWithError(m.Problem().c_str());
        return;
    }
    state.counters["single_us"] = single.MicrosPerFrame(state.iterations());
    state.counters["single_allocs"] = single.AllocsPerFrame(state.iterations());
}
BENCHMARK(BM_SinglePlayerFrame)
    ->ArgName("zombies")
    ->Arg(32)
    ->Arg(100)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);

// The snapshots each LAN peer's sync has sent (the host) or applied (a client) so far.
std::vector<uint64_t> SnapshotCounts(LanMatchPeers& g) {
    std::vector<uint64_t> out;
    for (size_t i = 0; i < g.size(); ++i) {
        const lf::ZombieSync* sync = g.zombieSync(i);
        out.push_back(sync == nullptr ? 0 : i == kHost ? sync->stats().ticksSent : sync->stats().partsApplied);
    }
    return out;
}

// Empty unless the LAN match lost a hero, the host stopped sending or a client stopped applying
// snapshots during `frames` frames, or the client does not show every zombie.
std::string LanProblem(LanMatchPeers& g, const std::vector<uint64_t>& before, int64_t frames, int zombies) {
    const std::vector<uint64_t> after = SnapshotCounts(g);
    // A part carries up to 100 zombies, so every tick applies at least one.
    const double expected = 0.9 * kSnapshotsPerFrame * static_cast<double>(frames);
    for (size_t i = 0; i < g.size(); ++i) {
        if (g.Heroes(i) != static_cast<size_t>(kPlayers))
            return "peer " + std::to_string(i) + " has " + std::to_string(g.Heroes(i)) + " heroes";
        if (static_cast<double>(after[i] - before[i]) < expected)
            return i == kHost ? "the host did not send a snapshot every 0.05 s"
                              : "client " + std::to_string(i) + " did not apply the host's snapshots";
    }
    if (g.zombieSync(kClient)->followers().inPlay() != static_cast<size_t>(zombies))
        return "the client does not show every host zombie";
    return {};
}

// The bare transport beside it: an ENet host and three ENet clients on loopback passing the
// messages a four-player match passes each 0.05 s, as the game's session does (one packet for
// every connection a message goes to, the state channel unreliable, one pass over the socket and
// one flush a frame) but with the library's own allocator (the C library's): the host sends
// each client a zombie snapshot part of the size the game's host sent and its own hero's sample,
// and relays each client's sample to the two others; each client sends its sample in a frame of
// its own phase. Only the host's frame is timed, as the game's.
class BareTransport {
public:
    static constexpr size_t kHeroSampleBytes = 60;  // a hero sample with its call's header, about
    static constexpr enet_uint8 kStateChannel = 1;

    explicit BareTransport(int clients) : hosts_(clients), expected_(static_cast<size_t>(clients)) {}
    BareTransport(const BareTransport&) = delete;
    BareTransport& operator=(const BareTransport&) = delete;

    bool ready() const { return hosts_.connected(expected_); }
    uint64_t delivered() const { return delivered_; }

    // The host's frame: what arrived (each client's sample relayed to the others), then every
    // third frame the snapshot part and the own sample to each client, then the flush.
    void HostFrame(int64_t frame, size_t zombiePartBytes) {
        lf::bench::DefaultTransportMemory heap;
        ENetEvent ev;
        for (int i = 0; lf::NextTransportEvent(hosts_.server, ev, i) > 0; ++i) {
            if (ev.type != ENET_EVENT_TYPE_RECEIVE) continue;
            SendToAll(ev.packet->data, ev.packet->dataLength, ev.peer);
            enet_packet_destroy(ev.packet);
        }
        if (frame % 3 == 0) {
            SendToAll(payload_.data(), std::min(zombiePartBytes, payload_.size()), nullptr);
            SendToAll(payload_.data(), kHeroSampleBytes, nullptr);
        }
        enet_host_flush(hosts_.server);
    }
    // The clients' frames: each takes what arrived and sends its sample in its own phase.
    void ClientFrames(int64_t frame) {
        lf::bench::DefaultTransportMemory heap;
        for (size_t i = 0; i < hosts_.clients.size(); ++i) {
            ENetEvent ev;
            for (int n = 0; lf::NextTransportEvent(hosts_.clients[i], ev, n) > 0; ++n)
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    ++delivered_;
                    enet_packet_destroy(ev.packet);
                }
            if (frame % 3 == static_cast<int64_t>((i + 1) % 3) && hosts_.clients[i]->peerCount > 0)
                Send(&hosts_.clients[i]->peers[0], payload_.data(), kHeroSampleBytes);
            enet_host_flush(hosts_.clients[i]);
        }
    }

private:
    static void Send(ENetPeer* to, const void* data, size_t size) {
        ENetPacket* p = enet_packet_create(data, size, 0);
        if (enet_peer_send(to, kStateChannel, p) != 0) enet_packet_destroy(p);
    }
    // One packet for every host peer but `except`, as the library's own broadcast makes it.
    void SendToAll(const void* data, size_t size, ENetPeer* except) {
        ENetPacket* p = enet_packet_create(data, size, 0);
        for (ENetPeer* to : hosts_.peers)
            if (to != except) enet_peer_send(to, kStateChannel, p);
        if (p->referenceCount == 0) enet_packet_destroy(p);
    }
    lf::bench::BareTransportHosts hosts_;
    size_t expected_;  // clients asked for
    std::vector<enet_uint8> payload_ = std::vector<enet_uint8>(1200, 0x5A);
    uint64_t delivered_ = 0;
};

void BM_FramesSideBySide(benchmark::State& state) {
    const int zombies = static_cast<int>(state.range(0));
    HeadlessMatch single;
    if (!single.Populate(kRound, zombies)) {
        state.SkipWithError(single.Problem().c_str());
        return;
    }
    LanMatchPeers lan(kPlayers);
    if (!lan.Populate(kRound, zombies)) {
        state.SkipWithError(lan.Problem().c_str());
        return;
    }
    single.BeginChecks();
    lf::bench::StretchChecks hostChecks, clientChecks;
    hostChecks.Begin(lan.world(kHost));
    clientChecks.Begin(lan.world(kClient));
    const std::vector<uint64_t> snapshots = SnapshotCounts(lan);
    // The bare transport's snapshot part: the size of the game host's parts so far.
    const lf::ZombieSync::Stats& sent = lan.zombieSync(kHost)->stats();
    const size_t partBytes = sent.partsSent == 0 ? 0 : static_cast<size_t>(sent.bytesSent / sent.partsSent);
    BareTransport bare(kPlayers - 1);
    if (!bare.ready()) {
        state.SkipWithError("the bare transport's clients did not connect");
        return;
    }
    Tally singleTally, hostTally, clientTally, bareTally;
    int64_t frame = 0;
    for (auto _ : state) {
        singleTally.Time([&] { TimedSingleFrame(single); });
        hostTally.Time([&] { TimedHostFrame(lan); });
        clientTally.Time([&] { TimedClientFrame(lan); });
        for (size_t i = kClient + 1; i < lan.size(); ++i) lan.Frame(i);
        bareTally.Time([&] { bare.HostFrame(frame, partBytes); });
        bare.ClientFrames(frame);
        ++frame;
    }
    const int64_t frames = state.iterations();
    const double gameSeconds = lf::bench::kFrame * static_cast<double>(frames);
    const std::vector<uint64_t> snapshotsAfter = SnapshotCounts(lan);
    std::string problem = single.EndChecks(frames, zombies) ? std::string() : "single player: " + single.Problem();
    if (problem.empty()) problem = hostChecks.End(lan.world(kHost), frames, zombies);
    if (problem.empty()) problem = clientChecks.End(lan.world(kClient), frames, zombies);
    if (problem.empty()) problem = LanProblem(lan, snapshots, frames, zombies);
    // Each client gets two messages a 0.05 s tick from the host and two relays.
    if (problem.empty() && static_cast<double>(bare.delivered()) < 0.9 * 12.0 * static_cast<double>(frames) / 3.0)
        problem = "the bare transport did not deliver its messages";
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    state.counters["single_us"] = singleTally.MicrosPerFrame(frames);
    state.counters["host_us"] = hostTally.MicrosPerFrame(frames);
    state.counters["client_us"] = clientTally.MicrosPerFrame(frames);
    state.counters["host_per_single"] = hostTally.seconds / singleTally.seconds;
    state.counters["client_per_single"] = clientTally.seconds / singleTally.seconds;
    state.counters["bare_transport_us"] = bareTally.MicrosPerFrame(frames);
    state.counters["bare_transport_allocs"] = bareTally.AllocsPerFrame(frames);
    state.counters["snapshot_part_bytes"] = static_cast<double>(partBytes);
    state.counters["snapshots_per_s"] = static_cast<double>(snapshotsAfter[kHost] - snapshots[kHost]) / gameSeconds;
    state.counters["single_allocs"] = singleTally.AllocsPerFrame(frames);
    state.counters["host_allocs"] = hostTally.AllocsPerFrame(frames);
    state.counters["client_allocs"] = clientTally.AllocsPerFrame(frames);
}
BENCHMARK(BM_FramesSideBySide)
    ->ArgName("zombies")
    ->Arg(32)
    ->Arg(100)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);

std::string Name(const char* benchmark, int zombies) {
    return std::string(benchmark) + "/zombies:" + std::to_string(zombies) + "/iterations:" + std::to_string(kFrames);
}

void PrintSummary(const lf::bench::MedianReporter& r) {
    std::printf("\nFrames (medians)                                  us/frame   mallocs/frame\n");
    for (int z : {32, 100}) {
        const std::string alone = Name("BM_SinglePlayerFrame", z), side = Name("BM_FramesSideBySide", z);
        if (r.Has(alone))
            std::printf("%3d zombies, single player, alone                %8.1f   %13.2f\n", z,
                        r.Counter(alone, "single_us"), r.Counter(alone, "single_allocs"));
        if (!r.Has(side)) continue;
        const std::pair<const char*, const char*> rows[] = {
            {"single player", "single"}, {"LAN host, 4 players", "host"}, {"LAN client", "client"}};
        for (const auto& [what, key] : rows)
            std::printf("%3d zombies, %-22s side by side %8.1f   %13.2f\n", z, what,
                        r.Counter(side, std::string(key) + "_us"), r.Counter(side, std::string(key) + "_allocs"));
    }
    std::printf("\nThe host's frame beyond the single player's, and the bare transport passing its messages\n");
    for (int z : {32, 100}) {
        const std::string side = Name("BM_FramesSideBySide", z);
        if (!r.Has(side)) continue;
        std::printf("%3d zombies: host - single %6.1f us/frame; bare ENet host %6.1f us/frame, %5.2f mallocs/frame\n",
                    z, r.Counter(side, "host_us") - r.Counter(side, "single_us"), r.Counter(side, "bare_transport_us"),
                    r.Counter(side, "bare_transport_allocs"));
    }
    std::printf("\n");
    for (int z : {32, 100}) {
        const std::string side = Name("BM_FramesSideBySide", z);
        if (!r.Has(side)) continue;
        std::printf("client frame / single-player frame, %3d zombies             %6.2f  (goal <= 1.0%s)\n", z,
                    r.Counter(side, "client_per_single"), z == 32 ? "" : ", set at 32");
        std::printf("host frame, 4 players / single-player frame, %3d zombies    %6.2f  (goal <= 1.3)\n", z,
                    r.Counter(side, "host_per_single"));
    }
}

}  // namespace

int main(int argc, char** argv) { return lf::bench::RunAndSummarise(argc, argv, PrintSummary); }

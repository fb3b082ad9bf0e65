// What a LAN match costs a phone's frame, against the single-player frame with the same zombies,
// in one run:
// - the single-player frame: the headless match with N zombies chasing the hero;
// - the host's frame of a four-player LAN match (four peers in this process, each a headless
//   world with the real menu and match scenes, joined through the real lobby over loopback) with
//   the same N zombies: it runs every zombie and sends each of the three clients their snapshots;
// - a client's frame of the same kind of match, showing the host's N zombies.
// N is 32 (the pool's size) and 100. Only the named peer's frame is timed (manual time); the other
// peers run their frames beside it, untimed, each at 1/60 s of game time, the host first so that
// its snapshots reach the clients in the same round of frames. Allocations are counted at the C
// allocator around the timed frame alone; LF_BENCH_ALLOC_TRACE=1 prints the call stack of each.
//
// Each row checks the work it times happened: game time ran, physics stepped, N zombies alive on
// the timed peer and moving; in the LAN rows every peer still has all four heroes, the host sent a
// snapshot every 0.05 s of game time and every client applied them.
//
// The goals, printed at the end from medians: a client's frame with 32 shown zombies costs no more
// than the single-player frame with 32; the host's frame for four players at most 1.3 times the
// single-player frame at the same count.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "net/zombie_sync.h"
#include "support/alloc_counter.h"
#include "support/lan_match_fixture.h"
#include "support/match_fixture.h"
#include "support/median_reporter.h"

namespace {

using lf::bench::HeadlessMatch;
using lf::bench::LanMatchPeers;

constexpr int kRound = 3;
constexpr int kPlayers = 4;
constexpr int kFrames = 600;  // 10 s of game time
constexpr double kSnapshotsPerFrame = lf::bench::kFrame / lf::ZombieSync::kSendInterval;

using Clock = std::chrono::steady_clock;

// The timed frames, functions of their own so that a profile (perf record --call-graph dwarf)
// shows the timed world's work under them, apart from the other peers' and the set-up's.
[[gnu::noinline]] void TimedFrame(HeadlessMatch& m) {
    m.Frame();
    benchmark::ClobberMemory();  // no tail call: the function keeps its own stack frame
}
[[gnu::noinline]] void TimedFrame(LanMatchPeers& g, size_t peer) {
    g.Frame(peer);
    benchmark::ClobberMemory();
}

void BM_SinglePlayerFrame(benchmark::State& state) {
    const int zombies = static_cast<int>(state.range(0));
    HeadlessMatch m;
    if (!m.Populate(kRound, zombies)) {
        state.SkipWithError(m.Problem().c_str());
        return;
    }
    m.BeginChecks();
    uint64_t allocs = 0;
    for (auto _ : state) {
        const uint64_t a0 = lf::bench::AllocationCount();
        const auto t0 = Clock::now();
        TimedFrame(m);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        allocs += lf::bench::AllocationCount() - a0;
    }
    if (!m.EndChecks(state.iterations(), zombies)) {
        state.SkipWithError(m.Problem().c_str());
        return;
    }
    state.counters["zombies"] = zombies;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

// The same single-player frame with three other single-player matches of N zombies run between
// its frames, untimed: the four LAN peers share this process's caches in the same way, so this
// row tells what the sharing alone costs a frame, apart from what the LAN match adds.
void BM_SinglePlayerFrameBesideThree(benchmark::State& state) {
    const int zombies = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<HeadlessMatch>> matches;
    for (uint64_t seed = 1; seed <= kPlayers; ++seed) {
        matches.push_back(std::make_unique<HeadlessMatch>(false, seed));
        if (!matches.back()->Populate(kRound, zombies)) {
            state.SkipWithError(matches.back()->Problem().c_str());
            return;
        }
    }
    HeadlessMatch& m = *matches.front();
    m.BeginChecks();
    uint64_t allocs = 0;
    for (auto _ : state) {
        const uint64_t a0 = lf::bench::AllocationCount();
        const auto t0 = Clock::now();
        TimedFrame(m);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        allocs += lf::bench::AllocationCount() - a0;
        for (size_t i = 1; i < matches.size(); ++i) matches[i]->Frame();
    }
    if (!m.EndChecks(state.iterations(), zombies)) {
        state.SkipWithError(m.Problem().c_str());
        return;
    }
    state.counters["zombies"] = zombies;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

// The snapshots each peer's sync has sent (the host) or applied (a client) so far.
std::vector<uint64_t> SnapshotCounts(LanMatchPeers& g) {
    std::vector<uint64_t> out;
    for (size_t i = 0; i < g.size(); ++i) {
        const lf::ZombieSync* sync = g.zombieSync(i);
        out.push_back(sync == nullptr ? 0 : i == 0 ? sync->stats().ticksSent : sync->stats().partsApplied);
    }
    return out;
}

// Empty unless the LAN match lost a hero or its snapshots stopped during `frames` frames.
std::string SnapshotProblem(LanMatchPeers& g, const std::vector<uint64_t>& before, int64_t frames) {
    const std::vector<uint64_t> after = SnapshotCounts(g);
    // One part a tick carries up to 100 zombies, so every tick applies at least one part.
    const double expected = 0.9 * kSnapshotsPerFrame * static_cast<double>(frames);
    for (size_t i = 0; i < g.size(); ++i) {
        if (g.Heroes(i) != static_cast<size_t>(kPlayers))
            return "peer " + std::to_string(i) + " has " + std::to_string(g.Heroes(i)) + " heroes";
        if (static_cast<double>(after[i] - before[i]) < expected)
            return i == 0 ? "the host did not send a snapshot every 0.05 s"
                          : "client " + std::to_string(i) + " did not apply the host's snapshots";
    }
    return {};
}

// The frame of one peer of a four-player LAN match: 0 the host, 1 a client.
void BM_LanFrame(benchmark::State& state) {
    const int zombies = static_cast<int>(state.range(0));
    const size_t timed = static_cast<size_t>(state.range(1));
    LanMatchPeers g(kPlayers);
    if (!g.Populate(kRound, zombies)) {
        state.SkipWithError(g.Problem().c_str());
        return;
    }
    lf::bench::StretchChecks checks;
    checks.Begin(g.world(timed));
    const std::vector<uint64_t> snapshots = SnapshotCounts(g);
    uint64_t allocs = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < g.size(); ++i) {
            if (i != timed) {
                g.Frame(i);
                continue;
            }
            const uint64_t a0 = lf::bench::AllocationCount();
            lf::bench::TraceAllocations(lf::bench::AllocationTraceAsked());
            const auto t0 = Clock::now();
            TimedFrame(g, i);
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
            lf::bench::TraceAllocations(false);
            allocs += lf::bench::AllocationCount() - a0;
        }
    }
    std::string problem = checks.End(g.world(timed), state.iterations(), zombies);
    if (problem.empty()) problem = SnapshotProblem(g, snapshots, state.iterations());
    if (problem.empty() && timed != 0 && g.zombieSync(timed)->followers().inPlay() != static_cast<size_t>(zombies))
        problem = "the client does not show every host zombie";
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    state.counters["zombies"] = zombies;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_SinglePlayerFrame)
    ->ArgName("zombies")
    ->Arg(32)
    ->Arg(100)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SinglePlayerFrameBesideThree)
    ->ArgName("zombies")
    ->Arg(32)
    ->Arg(100)
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LanFrame)
    ->ArgNames({"zombies", "peer"})
    ->Args({32, 0})
    ->Args({32, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

std::string SingleName(int zombies) {
    return "BM_SinglePlayerFrame/zombies:" + std::to_string(zombies) + "/iterations:" + std::to_string(kFrames) +
           "/manual_time";
}
std::string BesideName(int zombies) {
    return "BM_SinglePlayerFrameBesideThree/zombies:" + std::to_string(zombies) + "/iterations:" +
           std::to_string(kFrames) + "/manual_time";
}
std::string LanName(int zombies, int peer) {
    return "BM_LanFrame/zombies:" + std::to_string(zombies) + "/peer:" + std::to_string(peer) +
           "/iterations:" + std::to_string(kFrames) + "/manual_time";
}

void PrintSummary(const lf::bench::MedianReporter& r) {
    std::printf("\nFrames (medians)              us/frame   mallocs/frame\n");
    for (int z : {32, 100}) {
        const std::pair<const char*, std::string> rows[] = {
            {"single player", SingleName(z)},
            {"single, beside three", BesideName(z)},
            {"LAN host, 4 players", LanName(z, 0)},
            {"LAN client", LanName(z, 1)}};
        for (const auto& [what, name] : rows)
            if (r.Has(name))
                std::printf("%3d zombies, %-20s %8.1f   %13.2f\n", z, what, r.Time(name),
                            r.Counter(name, "allocs_per_frame"));
    }
    std::printf("\n");
    r.PrintRatio("client frame / single-player frame, 32 zombies", LanName(32, 1), SingleName(32), 1.0);
    r.PrintRatio("host frame, 4 players / single-player frame, 32 zombies", LanName(32, 0), SingleName(32), 1.3);
    r.PrintRatio("client frame / single-player frame, 100 zombies", LanName(100, 1), SingleName(100), 1.0);
    r.PrintRatio("host frame, 4 players / single-player frame, 100 zombies", LanName(100, 0), SingleName(100), 1.3);
    std::printf("\nThe same against the single-player frame beside three other matches (the caches shared alike)\n");
    r.PrintRatio("client frame / single beside three, 32 zombies", LanName(32, 1), BesideName(32), 1.0);
    r.PrintRatio("host frame, 4 players / single beside three, 32 zombies", LanName(32, 0), BesideName(32), 1.3);
    r.PrintRatio("client frame / single beside three, 100 zombies", LanName(100, 1), BesideName(100), 1.0);
    r.PrintRatio("host frame, 4 players / single beside three, 100 zombies", LanName(100, 0), BesideName(100), 1.3);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    lf::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    return 0;
}

// The shared zombies of a LAN match: what the host sends each client, and what showing them
// costs a client.
//
// Bytes: a populated headless match (32 zombies, the pool's size, and 242, a round-10 wave all
// in play) is read by the host's census every 0.05 s of game time and written as the compact
// snapshot parts the host sends; beside it, the same states written as plain floats and ints
// through the same writer. Reported per client and second of game time: the messages' bytes, and
// with each message's transport overhead (IPv4 + UDP + the transport's headers, an estimate, as
// the transport may bundle messages), against the budgets 16 kB/s and 64 kB/s; the time and
// allocations of one tick's census and writing.
//
// Frames: a client's frame with 32 shown zombies (its followers fed, through the real reader, by
// a host match running beside it) against a single-player frame with the same 32 zombies: the
// client's frame should cost no more.

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "match/object_pooler_script.h"
#include "match/spawner_script.h"
#include "net/zombie_sync.h"
#include "net/zombie_sync_client.h"
#include "net/zombie_sync_host.h"
#include "net/zombie_sync_wire.h"
#include "platform/net/net_session.h"
#include "shared/codes.h"
#include "support/alloc_counter.h"
#include "support/match_fixture.h"
#include "support/median_reporter.h"
#include "zombies/zombie.h"

namespace {

using lf::bench::HeadlessMatch;
namespace wire = lf::zombie_wire;

constexpr float kTick = lf::ZombieSync::kSendInterval;
constexpr int kFramesPerTick = 3;                    // 0.05 s at 60 frames a second
constexpr double kMessageOverhead = 20 + 8 + 4 + 8;  // IPv4, UDP, transport header, send command
constexpr int kTicks = 200;                          // 10 s of game time

// What the host adds to each message: the message header, the call's identifier and the
// behaviour's instance id, as ZombieSync writes them.
void StartCall(lf::NetWriter& w) {
    w.StartMessage(static_cast<uint16_t>(lf::NetMessageType::ClientCall));
    w.WritePackedUInt32(lf::ZombieSync::kRpcZombieStatesId);
    w.WriteNetId(1);
}

// One tick's snapshot as the host writes it: its rows and recent leaves cut into parts.
template <class OnPart>
void WriteCompact(lf::NetWriter& w, uint32_t sequence, float now, const std::vector<wire::Row>& rows,
                  std::span<const wire::DeathRow> leaves, size_t slots, OnPart&& onPart) {
    wire::SplitTick(sequence, now, static_cast<uint32_t>(slots), rows, leaves,
                    [&](const wire::PartHeader& h, std::span<const wire::Row> partRows,
                        std::span<const wire::DeathRow> partLeaves) {
                        w.Clear();
                        StartCall(w);
                        wire::WritePart(w, h, partRows, partLeaves);
                        w.FinishMessage();
                        onPart(w);
                    });
}

// The same states as plain numbers: every value a float or an int, as a first version would.
template <class OnPart>
void WritePlain(lf::NetWriter& w, uint32_t sequence, float now, const std::vector<wire::Row>& rows, OnPart&& onPart) {
    const size_t perPart = wire::kMaxRowsPerPart / 3;  // rows of about 30 bytes stay under the MTU too
    size_t from = 0;
    do {
        const size_t n = std::min(perPart, rows.size() - from);
        w.Clear();
        StartCall(w);
        w.WritePackedUInt32(sequence);
        w.WriteFloat(now);
        w.WritePackedUInt32(static_cast<uint32_t>(n));
        for (size_t i = from; i < from + n; ++i) {
            const wire::Row& r = rows[i];
            w.WriteInt(static_cast<int>(r.slot));
            w.WriteFloat(r.position.x);
            w.WriteFloat(r.position.y);
            w.WriteFloat(r.yaw);
            w.WriteFloat(r.looks.health);
            w.WriteFloat(r.looks.life);
            w.WriteInt(r.looks.look);
            w.WriteInt(r.looks.hits);
            w.WriteInt(r.looks.blows);
            w.WriteInt(r.looks.strikes);
            w.WriteBool(r.looks.frozen);
            w.WriteBool(r.looks.poisoned);
            w.WriteBool(r.looks.burning);
            w.WriteBool(r.looks.barShown);
        }
        w.FinishMessage();
        onPart(w);
        from += n;
    } while (from < rows.size());
}

// Compact; compact with every zombie hurt (each row carries its bar's fills, the largest form);
// compact in a busy fight (a kill every other tick, 10 a second, whose slot is taken again at
// once, so the snapshots repeat the kills' leaves beside the rows); plain floats.
enum class Form { Compact, CompactHurt, CompactKills, Plain };

constexpr int kKillEvery = 2;  // ticks

// A player's blow kills the zombie in play at `rows[pick]`, and the pool hands it out again where
// it fell (the round controller's spawn, as in a fight that goes on). False if that failed.
bool KillAndRespawn(lf::ObjectPoolerScript& pool, const std::vector<wire::Row>& rows, size_t pick) {
    if (rows.empty()) return false;
    lf::GameObject* o = pool.pooledObjects[rows[pick % rows.size()].slot].get();
    lf::Zombie* z = o != nullptr ? o->GetComponent<lf::Zombie>() : nullptr;
    if (z == nullptr) return false;
    const glm::vec3 at = o->transform().position();
    z->ApplyDamage(0, 0, 1.0e10f);
    if (o->activeSelf()) return false;
    lf::GameObject* again = pool.getPooledObject();
    if (again == nullptr) return false;
    again->transform().SetPosition(at);
    again->SetActive(true);
    if (lf::Zombie* next = again->GetComponent<lf::Zombie>()) {  // it lives through the run, as the others
        next->health = 1e9f;
        next->timeToDie = 1e9f;
    }
    return true;
}

void BM_SnapshotBytes(benchmark::State& state, Form form) {
    const int zombies = static_cast<int>(state.range(0));
    HeadlessMatch m;
    m.LightsOff();
    if (!m.Populate(zombies > 32 ? 10 : 3, zombies)) {
        state.SkipWithError(m.Problem().c_str());
        return;
    }
    lf::ZombieCensus census;
    census.Bind(*m.spawner->ZombiePooler);
    std::vector<wire::Row> rows;
    std::vector<wire::DeathRow> deaths;
    lf::NetWriter w;
    // Warm: the lists reach the pool's size and the writer a part's.
    lf::RecentLeaves recent;
    recent.Reserve(census.slots());
    census.Take(m.world.clock.time(), rows, deaths);
    WritePlain(w, 0, 0.0f, rows, [](const lf::NetWriter&) {});

    m.BeginChecks();
    uint64_t bytes = 0, messages = 0, allocs = 0, rowsWritten = 0, kills = 0, leavesWritten = 0;
    uint32_t sequence = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int f = 0; f < kFramesPerTick; ++f) m.Frame();
        if (form == Form::CompactHurt)  // a damage-over-time tick keeps every bar up
            for (const wire::Row& r : rows)
                if (lf::GameObject* o = m.spawner->ZombiePooler->pooledObjects[r.slot].get())
                    o->GetComponent<lf::Zombie>()->ApplyDamage(0, lf::attack_kind::kDamageOverTime, 0.01f);
        if (form == Form::CompactKills && sequence % kKillEvery == 0) {
            if (!KillAndRespawn(*m.spawner->ZombiePooler, rows, sequence * 7)) {
                state.SkipWithError("a kill in the fight did not happen");
                return;
            }
            ++kills;
        }
        const uint64_t before = lf::bench::AllocationCount();
        state.ResumeTiming();
        const float now = m.world.clock.time();
        census.Take(now, rows, deaths);
        auto count = [&](const lf::NetWriter& part) {
            bytes += part.size();
            ++messages;
        };
        if (form == Form::Plain) {
            WritePlain(w, ++sequence, now, rows, count);
        } else {
            recent.Tick(deaths);
            WriteCompact(w, ++sequence, now, rows, recent.leaves(), census.slots(), count);
        }
        state.PauseTiming();
        allocs += lf::bench::AllocationCount() - before;
        rowsWritten += rows.size();
        leavesWritten += recent.leaves().size();
        state.ResumeTiming();
    }
    const int64_t ticks = state.iterations();
    if (!m.EndChecks(ticks * kFramesPerTick, zombies)) {
        state.SkipWithError(m.Problem().c_str());
        return;
    }
    if (rowsWritten != static_cast<uint64_t>(ticks) * static_cast<uint64_t>(zombies)) {
        state.SkipWithError("the census did not see every zombie in play each tick");
        return;
    }
    // Each kill is told in kEchoTicks snapshots (bar the last few kills, whose echoes outlast the run).
    if (form == Form::CompactKills && leavesWritten + wire::kEchoTicks * wire::kEchoTicks < kills * wire::kEchoTicks) {
        state.SkipWithError("the snapshots did not repeat every kill");
        return;
    }
    const double seconds = static_cast<double>(ticks) * kTick;
    state.counters["zombies"] = zombies;
    state.counters["bytes_per_tick"] = static_cast<double>(bytes) / static_cast<double>(ticks);
    state.counters["bytes_per_s"] = static_cast<double>(bytes) / seconds;
    state.counters["wire_bytes_per_s"] =
        (static_cast<double>(bytes) + kMessageOverhead * static_cast<double>(messages)) / seconds;
    state.counters["messages_per_tick"] = static_cast<double>(messages) / static_cast<double>(ticks);
    state.counters["allocs_per_tick"] = static_cast<double>(allocs) / static_cast<double>(ticks);
    state.counters["kills_per_s"] = static_cast<double>(kills) / seconds;
}
BENCHMARK_CAPTURE(BM_SnapshotBytes, compact, Form::Compact)
    ->Arg(32)
    ->Arg(242)
    ->Iterations(kTicks)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SnapshotBytes, compact_hurt, Form::CompactHurt)
    ->Arg(32)
    ->Arg(242)
    ->Iterations(kTicks)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SnapshotBytes, compact_kills, Form::CompactKills)
    ->Arg(32)
    ->Arg(242)
    ->Iterations(kTicks)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SnapshotBytes, plain_floats, Form::Plain)
    ->Arg(32)
    ->Arg(242)
    ->Iterations(kTicks)
    ->Unit(benchmark::kMicrosecond);

// A bare server this benchmark's client world connects to, so that its world is a LAN client's.
struct BareHost {
    lf::World world{2};
    BareHost() {
        world.log.echo = false;
        lf::NetServerSettings s;
        s.listenAddress = "127.0.0.1";
        s.port = 0;
        lf::NetSession::Of(world).StartServer(s);
    }
    int port() { return lf::NetSession::Of(world).serverPort(); }
};

// This thread's processor time, in microseconds: on a loaded machine wall time waits on others.
double ThreadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1.0e6 + static_cast<double>(t.tv_nsec) * 1.0e-3;
}

constexpr int kShown = 32;
constexpr int kFrames = 600;  // 10 s

// The single-player frame with 32 zombies chasing the hero.
void BM_SinglePlayerFrame(benchmark::State& state) {
    HeadlessMatch m;
    if (!m.Populate(3, kShown)) {
        state.SkipWithError(m.Problem().c_str());
        return;
    }
    m.BeginChecks();
    const uint64_t before = lf::bench::AllocationCount();
    const double cpuBefore = ThreadMicros();
    for (auto _ : state) m.Frame();
    const double cpu = ThreadMicros() - cpuBefore;
    const uint64_t allocs = lf::bench::AllocationCount() - before;
    if (!m.EndChecks(state.iterations(), kShown)) {
        state.SkipWithError(m.Problem().c_str());
        return;
    }
    state.counters["zombies"] = m.ZombiesAlive();
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["cpu_us_per_frame"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SinglePlayerFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// A client's frame showing the 32 zombies of a host match run beside it: every 0.05 s of the
// host's time its census is written, read back by the real reader and handed to the client's
// followers; only the client's frame is timed.
void BM_ClientFrameWith32Shown(benchmark::State& state) {
    HeadlessMatch host;
    if (!host.Populate(3, kShown)) {
        state.SkipWithError(host.Problem().c_str());
        return;
    }
    HeadlessMatch client;
    if (!client.Problem().empty()) {
        state.SkipWithError(client.Problem().c_str());
        return;
    }
    // The client's world joins a bare host: it is a LAN client's, whose zombies are followers.
    BareHost bare;
    lf::NetClientSettings cs;
    cs.address = "127.0.0.1";
    cs.port = bare.port();
    lf::NetSession& session = lf::NetSession::Of(client.world);
    session.StartClient(cs);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!session.clientConnected() && std::chrono::steady_clock::now() < end) {
        bare.world.RunFrame(1.0 / 60.0);
        client.world.RunFrame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!session.clientConnected()) {
        state.SkipWithError("the client world did not connect to its bare host");
        return;
    }
    client.spawner->gameObject().SetActive(false);  // a client's round controller spawns nothing

    lf::ZombieCensus census;
    census.Bind(*host.spawner->ZombiePooler);
    lf::ZombieFollowers followers;
    followers.Bind(*client.spawner->ZombiePooler);
    std::vector<wire::Row> rows;
    std::vector<wire::DeathRow> deaths;
    lf::RecentLeaves recent;
    recent.Reserve(census.slots());
    lf::NetWriter w;
    wire::PartScratch read{};
    uint32_t sequence = 0;
    float nextTick = 0.0f;
    auto hostFrame = [&] {
        host.Frame();
        const float now = host.world.clock.time();
        if (now < nextTick) return;
        nextTick = now + kTick;
        census.Take(now, rows, deaths);
        recent.Tick(deaths);
        WriteCompact(w, ++sequence, now, rows, recent.leaves(), census.slots(), [&](const lf::NetWriter& part) {
            lf::NetReader r(part.data() + 4, part.size() - 4);  // past the header, as the layer hands it
            uint32_t id = 0, netId = 0;
            wire::Part got;
            const char* why = "";
            if (r.ReadPackedUInt32(id) && r.ReadNetId(netId) && wire::ReadPart(r, read, got, why) && r.Done())
                followers.TakePart(got.header, got.rows, got.leaves);
        });
    };
    auto clientFrame = [&] {
        followers.Show(static_cast<float>(lf::bench::kFrame));
        client.Frame();
    };
    for (int i = 0; i < 120; ++i) {  // the followers come into play and settle
        hostFrame();
        clientFrame();
        bare.world.RunFrame(1.0 / 60.0);
    }
    if (followers.inPlay() != static_cast<size_t>(kShown)) {
        state.SkipWithError("the client does not show every host zombie");
        return;
    }
    client.BeginChecks();
    uint64_t allocs = 0;
    double cpu = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        hostFrame();
        bare.world.RunFrame(1.0 / 60.0);
        const uint64_t before = lf::bench::AllocationCount();
        state.ResumeTiming();
        const double cpuBefore = ThreadMicros();
        clientFrame();
        cpu += ThreadMicros() - cpuBefore;
        state.PauseTiming();
        allocs += lf::bench::AllocationCount() - before;
        state.ResumeTiming();
    }
    if (!client.EndChecks(state.iterations(), kShown)) {
        state.SkipWithError(client.Problem().c_str());
        return;
    }
    state.counters["shown"] = static_cast<double>(followers.inPlay());
    state.counters["cpu_us_per_frame"] = cpu / static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ClientFrameWith32Shown)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

void PrintSummary(const lf::bench::MedianReporter& r) {
    std::printf(
        "\nZombie snapshots per client (medians)   bytes/s   with transport   all hurt, with transport"
        "   10 kills/s, with transport   budget   plain floats\n");
    auto name = [](const char* form, int z) {
        return std::string("BM_SnapshotBytes/") + form + "/" + std::to_string(z) +
               "/iterations:" + std::to_string(kTicks);
    };
    for (int z : {32, 242}) {
        if (!r.Has(name("compact", z))) continue;
        std::printf("%3d zombies                             %8.0f   %14.0f   %24.0f   %28.0f   %6d   %12.0f\n", z,
                    r.Counter(name("compact", z), "bytes_per_s"), r.Counter(name("compact", z), "wire_bytes_per_s"),
                    r.Counter(name("compact_hurt", z), "wire_bytes_per_s"),
                    r.Counter(name("compact_kills", z), "wire_bytes_per_s"), z > 32 ? 64000 : 16000,
                    r.Counter(name("plain_floats", z), "bytes_per_s"));
    }
    const std::string client = "BM_ClientFrameWith32Shown/iterations:" + std::to_string(kFrames);
    const std::string solo = "BM_SinglePlayerFrame/iterations:" + std::to_string(kFrames);
    r.PrintRatio("client frame with 32 shown zombies / single-player frame with 32 (wall)", client, solo, 1.0);
    if (r.Counter(solo, "cpu_us_per_frame") > 0.0)
        std::printf("%-66s %6.2f  (goal <= 1.0)\n", "the same in this thread's processor time",
                    r.Counter(client, "cpu_us_per_frame") / r.Counter(solo, "cpu_us_per_frame"));
}

}  // namespace

int main(int argc, char** argv) { return lf::bench::RunAndSummarise(argc, argv, PrintSummary); }

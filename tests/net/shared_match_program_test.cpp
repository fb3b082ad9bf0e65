// One match on every phone, tried with real programs on loopback the way players play it: a host
// and joiners, each played by its own autopilot (`--bot`), all paced alike (`--pace`) so that the
// same wall-clock time is the same moment of the match on every one of them. Each program writes
// its `--stats` rows (round, zombies alive, kills per player, where its zombies stand, windows,
// each with the shared wall-clock time) and logs what its own hero did; the checks lay the
// phones' figures side by side.
//
// The match: everyone plays rounds 1 and 2; as round 3 begins the host's player gives up and walks
// into the zombies (the host keeps running the match while its player watches), the joiners play
// on and then give up too, one after another, so each fallen joiner watches a teammate, and when
// the last hero falls every phone shows the end of the match.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <regex>
#include <thread>

#include "../platform/net/lossy_relay.h"
#include "lan_programs.h"
#include "shared_match_stats.h"

namespace lf::testing {
namespace {

// Game seconds per wall-clock second for every program: a match to round 3 takes about 45 s of
// wall-clock time, and each program needs a few per cent of one core.
constexpr double kPace = 2.0;
// The clients show the host's world this far behind (game seconds), and a loaded machine may hold
// a program back for a few frames more before it draws what arrived.
constexpr double kInterpolationDelay = 0.1;
constexpr double kSchedulingMargin = 0.1;  // wall-clock s
// Wall-clock bound of a whole run; the runs end by themselves well before it.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kRunSeconds = 480.0;
#else
constexpr double kRunSeconds = 240.0;
#endif

// A paced LAN match of real programs, each with its `--stats` file, optionally with the joiners
// behind a lossy relay (joined by address: the relay is where they send).
struct SharedMatch {
    LanMatchPrograms m;
    std::unique_ptr<LossyRelay> relay;
    std::thread pump;
    std::atomic<bool> stop{false};

    ~SharedMatch() {
        stop = true;
        if (pump.joinable()) pump.join();
    }

    std::string StatsFile(size_t i) { return (m.at(i).data.path() / "stats.txt").string(); }
    std::vector<StatsRow> Stats(size_t i) { return ReadStats(StatsFile(i)); }
    std::string Output(size_t i) { return m.at(i).Output(); }
    size_t size() const { return m.programs.size(); }

    bool Add(int players, std::vector<std::string> role, const std::vector<std::string>& extra) {
        m.programs.push_back(std::make_unique<Program>());
        std::vector<std::string> args = m.Common(players, /*bot=*/true);
        const std::string pace = std::to_string(kPace);
        args.insert(args.end(), {"--pace", pace, "--stats", StatsFile(m.programs.size() - 1), "--stats-every", "1"});
        args.insert(args.end(), role.begin(), role.end());
        args.insert(args.end(), extra.begin(), extra.end());
        return m.programs.back()->Start(args);
    }

    // `loss`: the share of the host's datagrams to the joiners lost; `upstreamLoss` the joiners'
    // to the host (the same when negative).
    bool Start(int players, double loss, const std::vector<std::vector<std::string>>& extra,
               double upstreamLoss = -1.0) {
        auto extraOf = [&](size_t i) { return i < extra.size() ? extra[i] : std::vector<std::string>{}; };
        if (!Add(players, {"--host", "Ana"}, extraOf(0))) return false;
        std::vector<std::string> join = {"--join", "Ana"};
        if (loss > 0.0) {
            if (!m.host().WaitForOutput("Server started on port ", kRunSeconds)) return false;
            std::smatch port;
            const std::string out = m.host().Output();
            static const std::regex line(R"(Server started on port (\d+)\.)");
            if (!std::regex_search(out, port, line)) return false;
            relay = std::make_unique<LossyRelay>(std::stoi(port[1]), 11u, loss, 0, 2);
            if (upstreamLoss >= 0.0) relay->SetUpstreamLoss(upstreamLoss);
            const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kRunSeconds + 30.0);
            pump = std::thread([this, end] {
                while (!stop && std::chrono::steady_clock::now() < end) {
                    relay->Pump();
                    std::this_thread::sleep_for(std::chrono::microseconds(500));
                }
            });
            join = {"--join-address", "127.0.0.1:" + std::to_string(relay->port())};
        }
        for (int i = 1; i < players; ++i)
            if (!Add(players, join, extraOf(static_cast<size_t>(i)))) return false;
        return true;
    }

    // Each program's exit code (joiners first: a host may wait for them).
    void WaitAll() { m.WaitAll(kRunSeconds); }

    // What failed, with every program's lines but the per-second ones.
    std::string Outputs() {
        std::string all;
        for (size_t i = 0; i < size(); ++i) {
            std::istringstream lines(Output(i));
            all += "--- program " + std::to_string(i) + " (exit " + std::to_string(m.at(i).code) + ")\n";
            for (std::string l; std::getline(lines, l);)
                if (l.find("LAN autopilot") != std::string::npos && l.find(" at time ") == std::string::npos &&
                    l.find(" at its time ") == std::string::npos)
                    all += "  " + l + "\n";
                else if (l.find("warning") != std::string::npos || l.find("error") != std::string::npos)
                    all += "  " + l + "\n";
        }
        return all;
    }
};

int OwnOwner(const std::string& out) {
    static const std::regex line(R"(the own hero's owner is (-?\d+)\.)");
    std::smatch m;
    return std::regex_search(out, m, line) ? std::stoi(m[1]) : -9;
}

// "round 2 began; first pick made: yes; attacks used: 14; own kills: 4; own hero standing." and
// "kills on this phone by player 0: 3, 1: 5, 2: 0, 3: 0." just after it. Who of the team scores a
// kill is the game's play (the last hit); that kills were scored, and show, is the match's.
bool ReachedRoundTwoPickedAndScored(const std::string& out, std::string& why) {
    static const std::regex line(
        R"(round (\d+) began; first pick made: (yes|no); attacks used: (\d+); own kills: \d+; .*\n.*)"
        R"(kills on this phone by player 0: (\d+), 1: (\d+), 2: (\d+), 3: (\d+)\.)");
    std::smatch m;
    if (!std::regex_search(out, m, line)) return why = "never reported round 2", false;
    if (std::stoi(m[1]) < 2) return why = "fell before round 2", false;
    if (m[2] != "yes") return why = "made no first pick", false;
    if (std::stoi(m[3]) == 0) return why = "attacked nothing", false;
    if (std::stoi(m[4]) + std::stoi(m[5]) + std::stoi(m[6]) + std::stoi(m[7]) == 0)
        return why = "showed no kill", false;
    return true;
}

// What the end of the match showed ("Your team held out to round 3"; "Player 1: 14 kills"; ...),
// without the marks of the own row.
std::string EndOfMatch(const std::string& out) {
    static const std::regex line(R"(LAN autopilot: the end of the match shows: (.*)\.)");
    std::smatch m;
    if (!std::regex_search(out, m, line)) return "";
    return std::regex_replace(std::string(m[1]), std::regex(R"( \(you\))"), "");
}

// Lines "<prefix><number>..." in order: the numbers.
std::vector<double> Numbers(const std::string& out, const std::string& pattern) {
    const std::regex line(pattern);
    std::vector<double> found;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        found.push_back(std::stod((*it)[1]));
    return found;
}

// The wall-clock seconds a client's phone may show something after the host did.
double Lateness() { return kInterpolationDelay / kPace + kSchedulingMargin; }
// Through a lossy link a reliable message that was lost arrives with its resend: the link's
// retransmission takes a few round trips' time, at most a second here.
constexpr double kLossyLateness = 1.0;

// Every round the host began while a client was in the match began on the client too, no earlier
// than on the host and no later than the interpolation delay (and a loaded machine's margin).
void ExpectSameRounds(const std::vector<StatsRow>& host, const std::vector<StatsRow>& client, const std::string& who,
                      double lateness = Lateness()) {
    const std::map<int, double> hostStarts = RoundStarts(host);
    const std::map<int, double> clientStarts = RoundStarts(client);
    const std::vector<const StatsRow*> clientRows = RowsOf(client, "sample");
    const double clientEnd = clientRows.empty() ? 0.0 : clientRows.back()->time();
    int compared = 0;
    for (const auto& [round, at] : hostStarts) {
        if (at > clientEnd) continue;  // the client had gone
        auto it = clientStarts.find(round);
        ASSERT_NE(it, clientStarts.end()) << who << " never showed round " << round;
        std::printf("%s: round %d shown %.3f s after the host\n", who.c_str(), round, it->second - at);
        // Each program stamps its row when its own frame gets to it: on a loaded machine the host's
        // frame may end after the client's frame that already showed the round.
        EXPECT_GE(it->second, at - kSchedulingMargin) << who << " began round " << round << " before its host";
        EXPECT_LE(it->second - at, lateness)
            << who << " showed round " << round << " " << (it->second - at) * kPace << " s after its host";
        ++compared;
    }
    EXPECT_GE(compared, 2) << who << ": rounds 1 and 2 at least";
    for (const auto& [round, at] : clientStarts)
        EXPECT_TRUE(hostStarts.count(round)) << who << " showed round " << round << " alone";
}

// Whenever a client's kills changed, they were the kills its host showed at that moment (or up to
// the interpolation delay before it): every player's count agrees on every phone.
void ExpectSameKills(const std::vector<StatsRow>& host, const std::vector<StatsRow>& client, const std::string& who,
                     double lateness = Lateness()) {
    const std::vector<const StatsRow*> hostRows = RowsOf(host, "kills");
    const std::vector<const StatsRow*> clientRows = RowsOf(client, "kills");
    ASSERT_FALSE(hostRows.empty());
    int changes = 0;
    for (const StatsRow* c : clientRows) {
        const std::vector<int> shown = KillsOf(*c);
        bool seen = false;
        std::vector<int> hostAt(4, 0);  // the host's kills valid at each moment
        for (const StatsRow* h : hostRows) {
            if (h->time() > c->time() + 0.02) break;
            if (h->time() >= c->time() - lateness && KillsOf(*h) == shown) seen = true;
            hostAt = KillsOf(*h);
        }
        seen = seen || hostAt == shown;
        EXPECT_TRUE(seen) << who << " showed kills " << c->field.at("kills_per_player") << " at " << std::fixed
                          << c->time() << ", which its host never showed just before";
        if (!seen) return;
        ++changes;
    }
    EXPECT_GE(changes, 5) << who << " saw kills change";
}

// At the same host time, every zombie the client shows stands within 0.5 m of the host's zombie of
// the same slot, and the client shows the host's zombies.
void ExpectSameZombies(const std::vector<StatsRow>& host, const std::vector<StatsRow>& client, const std::string& who) {
    const auto hostAt = ZombieRows(host);
    const auto clientAt = ZombieRows(client);
    int rows = 0, zombies = 0, missing = 0;
    float worst = 0.0f;
    double worstAt = 0.0;
    for (const auto& [step, shown] : clientAt) {
        auto it = hostAt.find(step);
        // Rows written a frame apart of host time; a client whose clock jumped writes none.
        if (it == hostAt.end() || std::abs(it->second.hostTime - shown.hostTime) > 0.04) continue;
        ++rows;
        for (const auto& [slot, p] : it->second.slot) {
            auto there = shown.slot.find(slot);
            if (there == shown.slot.end()) {
                ++missing;
                continue;
            }
            ++zombies;
            const float d = glm::distance(p, there->second);
            if (d > worst) worst = d, worstAt = shown.hostTime;
        }
    }
    std::printf("%s: %d zombies at %d moments compared, the farthest %.3f m from the host's, %d not shown\n",
                who.c_str(), zombies, rows, worst, missing);
    EXPECT_GE(rows, 20) << who << ": moments compared";
    EXPECT_GE(zombies, 50) << who << ": zombies compared";
    EXPECT_LE(worst, 0.5f) << who << " showed a zombie " << worst << " m from the host's at host time " << worstAt;
    EXPECT_LE(missing, zombies / 20) << who << " did not show " << missing << " of the host's zombies";
}

// No zombie a client shows stands still for more than 250 ms of its time while the host's
// zombie of that slot was in play and not standing then, nor after the host's zombie left play:
// the snapshots after a death repeat it, so a client ends the zombie even while the reliable
// death message waits on the link's resends. Once the host has gone its zombies stand until the
// client learns the match ended, which is not judged. The worst of each is printed.
void ExpectNoFrozenZombie(const std::vector<StatsRow>& host, const std::vector<StatsRow>& client,
                          const std::string& who) {
    const std::vector<StillStretch> hostStill = StillRows(host);
    const auto hostRows = ZombieRows(host);
    const double hostEnd = hostRows.empty() ? 0.0 : hostRows.rbegin()->second.hostTime;
    // Whether the host's zombie of `slot` was in play at a row within 0.3 s before `t`.
    auto inPlayUntil = [&](int slot, double t) {
        for (auto it = hostRows.lower_bound(std::lround(std::floor((t - 0.3) / 0.25))); it != hostRows.end(); ++it) {
            if (it->second.hostTime > t) break;
            if (it->second.slot.count(slot)) return true;
        }
        return false;
    };
    double worst = 0.0, worstAfterDeath = 0.0;
    StillStretch worstStretch, worstDeadStretch;
    for (const StillStretch& c : StillRows(client)) {
        if (c.to >= hostEnd - 0.5) continue;
        double explained = 0.0;
        for (const StillStretch& h : hostStill)
            if (h.slot == c.slot) explained += std::max(0.0, std::min(c.to, h.to) - std::max(c.from, h.from));
        const double frozen = c.stood - explained;
        if (!inPlayUntil(c.slot, c.to)) {
            if (frozen > worstAfterDeath) worstAfterDeath = frozen, worstDeadStretch = c;
            continue;
        }
        if (frozen > worst) worst = frozen, worstStretch = c;
    }
    std::printf(
        "%s: longest stand of a shown zombie beyond the host's: %.3f s while in play on the host, %.3f s after "
        "its death there (of %zu stretches)\n",
        who.c_str(), worst, worstAfterDeath, StillRows(client).size());
    EXPECT_LE(worst, 0.25) << who << " showed zombie " << worstStretch.slot << " standing for " << worstStretch.stood
                           << " s from host time " << worstStretch.from << " to " << worstStretch.to
                           << " while the host's moved";
    EXPECT_LE(worstAfterDeath, 0.25) << who << " showed zombie " << worstDeadStretch.slot << " standing for "
                                     << worstDeadStretch.stood << " s from host time " << worstDeadStretch.from
                                     << " to " << worstDeadStretch.to << " after the host's had left play";
}

// A window the host's zombies broke shows broken on the client within the delay.
int ExpectSameWindowsBroken(const std::vector<StatsRow>& host, const std::vector<StatsRow>& client,
                            const std::string& who) {
    const std::vector<const StatsRow*> hostRows = RowsOf(host, "windows");
    const std::vector<const StatsRow*> clientRows = RowsOf(client, "windows");
    const std::vector<const StatsRow*> samples = RowsOf(client, "sample");
    const double clientEnd = samples.empty() ? 0.0 : samples.back()->time();
    int breaks = 0;
    std::string before;
    for (const StatsRow* h : hostRows) {
        const std::string now = h->field.at("broken");
        for (size_t i = 0; i < now.size() && i < before.size(); ++i) {
            if (!(before[i] == '0' && now[i] == '1') || h->time() + Lateness() > clientEnd) continue;
            bool shown = false;
            for (const StatsRow* c : clientRows) {
                const std::string& b = c->field.at("broken");
                if (c->time() >= h->time() - 0.02 && c->time() <= h->time() + Lateness() && i < b.size() && b[i] == '1')
                    shown = true;
            }
            EXPECT_TRUE(shown) << who << " did not show window " << i << " broken at " << std::fixed << h->time();
            ++breaks;
        }
        before = now;
    }
    return breaks;
}

// A client's repair mends its window on the host: after each repair the client logged, a window
// the host showed broken shows whole on the host within a second.
int ExpectRepairsMendOnTheHost(const std::vector<StatsRow>& host, const std::string& clientOut,
                               const std::string& who) {
    const std::vector<double> repairs =
        Numbers(clientOut, R"(repairing a window from \([^)]*\) at wall time ([\d.]+)\.)");
    int mended = 0;
    for (double at : repairs) {
        std::string before;
        bool found = false;
        for (const StatsRow* h : RowsOf(host, "windows")) {
            const std::string now = h->field.at("broken");
            if (h->time() >= at - 0.05 && h->time() <= at + 1.0 / kPace + Lateness())
                for (size_t i = 0; i < now.size() && i < before.size(); ++i)
                    found = found || (before[i] == '1' && now[i] == '0');
            before = now;
        }
        EXPECT_TRUE(found) << who << "'s repair at " << std::fixed << at << " mended no window on the host";
        mended += found ? 1 : 0;
    }
    return mended;
}

class SharedMatchOf : public ::testing::TestWithParam<int> {};

TEST_P(SharedMatchOf, EveryPhoneShowsAndFightsTheHostsMatchToItsEnd) {
    const int players = GetParam();
    SharedMatch s;
    // The host's player falls first; the joiners after it, one after another.
    std::vector<std::vector<std::string>> extra = {{"--fall-in-round", "3"}};
    for (int i = 1; i < players; ++i) extra.push_back({"--fall-after-host", std::to_string(3 * i)});
    // The first joiner boards up a window the host's zombies broke, as round 2 begins.
    extra[1].insert(extra[1].end(), {"--repair-in-round", "2"});
    ASSERT_TRUE(s.Start(players, 0.0, extra));
    s.WaitAll();
    const std::string all = s.Outputs();

    const std::vector<StatsRow> host = s.Stats(0);
    const std::string hostOut = s.Output(0);
    ASSERT_FALSE(RowsOf(host, "kills").empty()) << all;
    const std::vector<int> finalKills = KillsOf(*RowsOf(host, "kills").back());
    int breaks = 0, mends = 0, boltKills = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const std::string out = s.Output(i);
        const std::string who = "program " + std::to_string(i);
        EXPECT_EQ(s.m.at(i).code, 0) << who << "\n" << all;
        std::string why;
        EXPECT_TRUE(ReachedRoundTwoPickedAndScored(out, why)) << who << " " << why << "\n" << all;
        // Every phone shows the end of the match, the same round reached and kills of every player.
        EXPECT_EQ(EndOfMatch(out), EndOfMatch(hostOut)) << who << "\n" << all;
        EXPECT_NE(EndOfMatch(out), "") << who << " showed no end of the match\n" << all;
        if (i == 0) continue;

        const std::vector<StatsRow> client = s.Stats(i);
        ExpectSameRounds(host, client, who);
        ExpectSameKills(host, client, who);
        ExpectSameZombies(host, client, who);
        breaks += ExpectSameWindowsBroken(host, client, who);
        mends += ExpectRepairsMendOnTheHost(host, out, who);

        // The joiner's bolts kill the host's zombies, and each kill is the joiner's experience:
        // at the end its hero has exactly the points the host credited to its player.
        const int owner = OwnOwner(out);
        ASSERT_GE(owner, 1) << who << "\n" << all;
        boltKills += s.m.at(0).Has("Zombie killed by player " + std::to_string(owner) + " with attack kind 0.") ? 1 : 0;
        const std::vector<double> experience = Numbers(out, R"(own experience (\d+) at level)");
        EXPECT_EQ(experience.empty() ? 0 : static_cast<int>(experience.back()), finalKills[static_cast<size_t>(owner)])
            << who << "'s experience is not the kills the host credited to it";

        // The host's zombies struck the joiner's hero: its health fell on its own phone, until it
        // fell.
        const std::vector<double> health = Numbers(out, R"(own hero at \([^)]*\) at time -?\d+; health (-?[\d.]+)\.)");
        ASSERT_FALSE(health.empty()) << who;
        EXPECT_LT(*std::min_element(health.begin(), health.end()), health.front()) << who << "'s health never fell";
        EXPECT_TRUE(s.m.at(i).Has("LAN autopilot: the own hero fell")) << who << "\n" << all;
    }
    EXPECT_GE(boltKills, 1) << "no joiner's bolt killed one of the host's zombies\n" << all;
    EXPECT_GE(breaks, 1) << "the host's zombies broke no window\n" << all;
    EXPECT_GE(mends, 1) << "no joiner's repair mended a window on the host\n" << all;

    // The host fell first and kept running the match: its defeat came before every joiner's,
    // and the joiners' kills went on rising on the host after it.
    const std::vector<const StatsRow*> hostDefeat = RowsOf(host, "defeat");
    ASSERT_EQ(hostDefeat.size(), 1u) << all;
    const double hostFell = hostDefeat[0]->time();
    const std::vector<int> killsAtFall = KillsOf(*hostDefeat[0]);
    for (size_t i = 1; i < s.size(); ++i) {
        const std::vector<StatsRow> stats = s.Stats(i);
        const std::vector<const StatsRow*> defeat = RowsOf(stats, "defeat");
        ASSERT_EQ(defeat.size(), 1u) << "program " << i << "\n" << all;
        EXPECT_GT(defeat[0]->time(), hostFell) << "program " << i << " fell before the host";
    }
    // Every player who fell while a teammate still stood for a while watched one: the autopilot
    // reads the defeat popup for 1.5 s of its time first, as a player would (the last to fall has
    // nobody left to watch).
    std::vector<std::pair<double, size_t>> falls;
    for (size_t i = 0; i < s.size(); ++i) {
        const std::vector<StatsRow> stats = s.Stats(i);
        for (const StatsRow* d : RowsOf(stats, "defeat")) falls.push_back({d->time(), i});
    }
    std::sort(falls.begin(), falls.end());
    const double readingSeconds = 1.5 / kPace + 1.0;
    int watchers = 0;
    for (size_t f = 0; f + 1 < falls.size(); ++f) {
        if (falls[f].first + readingSeconds >= falls.back().first) continue;
        ++watchers;
        EXPECT_TRUE(s.m.at(falls[f].second).Has("LAN autopilot: watching: \"Watching Player "))
            << "program " << falls[f].second << " fell before a teammate and did not watch\n"
            << all;
    }
    EXPECT_GE(watchers, 1) << "nobody fell long before the last\n" << all;
    int killsAfter = 0;
    for (size_t p = 1; p < finalKills.size(); ++p) killsAfter += finalKills[p] - killsAtFall[p];
    EXPECT_GT(killsAfter, 0) << "the joiners scored nothing after the host fell\n" << all;
}

INSTANTIATE_TEST_SUITE_P(Players, SharedMatchOf, ::testing::Values(2, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Players"; });

// Through a relay that loses the host's packets to the client (its snapshots, deaths and rounds)
// at the given rate, and the client's at a quarter of it, the client's zombies still move as the
// host's do: none stands frozen while its host copy walks, and rounds and kills still agree. (At
// 20 % both ways the transport itself sometimes gives the connection up: a reliable message whose
// every resend and acknowledgement is lost for its whole timeout.)
class SharedMatchLoss : public ::testing::TestWithParam<int> {};

TEST_P(SharedMatchLoss, NoShownZombieStandsFrozen) {
    const double loss = GetParam() / 100.0;
    SharedMatch s;
    // The host ends the match a few seconds into round 2; the joiner plays until it does.
    ASSERT_TRUE(s.Start(2, loss, {{"--leave-in-round", "2"}, {"--leave-in-round", "1000"}}, loss / 4.0));
    s.WaitAll();
    const std::string all = s.Outputs();
    ASSERT_GT(s.relay->dropped(), 0u) << "the relay lost nothing\n" << all;
    EXPECT_EQ(s.m.at(0).code, 0) << all;
    EXPECT_EQ(s.m.at(1).code, 0) << all;
    // The host's goodbye may be lost on the way: then its silence ends the match a little later.
    EXPECT_TRUE(s.m.at(1).Has("The host ended the game.") || s.m.at(1).Has("The host stopped answering")) << all;
    EXPECT_TRUE(s.m.at(1).Has("LAN autopilot: back in the menu after the match.")) << all;
    const std::vector<StatsRow> host = s.Stats(0);
    const std::vector<StatsRow> client = s.Stats(1);
    ExpectNoFrozenZombie(host, client, "the joiner");
    ExpectSameRounds(host, client, "the joiner", kLossyLateness);
    ExpectSameKills(host, client, "the joiner", kLossyLateness);
    // The judgement above saw the client's zombies stand and move.
    EXPECT_GE(ZombieRows(client).size(), 40u) << "the joiner showed no zombie\n" << all;
    EXPECT_GE(StillRows(client).size(), 10u) << "the joiner wrote no stand\n" << all;
    if (HasFailure()) std::printf("%s", all.c_str());
}

INSTANTIATE_TEST_SUITE_P(Loss, SharedMatchLoss, ::testing::Values(5, 20),
                         [](const auto& info) { return std::to_string(info.param) + "Percent"; });

}  // namespace
}  // namespace lf::testing

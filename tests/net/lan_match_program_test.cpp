// LAN matches of real programs on loopback, each played by its own autopilot (`--bot`): a host
// and joiners find each other by beacon, play until round 2 has begun on every one of them (and
// on into round 3), and leave. Every check reads a program's own output: what its own hero did,
// where it stood each second, where its teammates' puppets stood at their owner's time, and the
// kills each phone credited to each player.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <set>

#include <glm/glm.hpp>

#include "lan_programs.h"

namespace lf::testing {
namespace {

// A bound: a match of these programs takes about a second, and 20 to 40 in a sanitizer build,
// where four of them share the machine's cores with the other tests.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kRunSeconds = 180.0;
#else
constexpr double kRunSeconds = 50.0;
#endif

int OwnOwner(const std::string& out) {
    static const std::regex line(R"(the own hero's owner is (-?\d+)\.)");
    std::smatch m;
    return std::regex_search(out, m, line) ? std::stoi(m[1]) : -9;
}

// "LAN autopilot: round 2 began; first pick made: yes; attacks used: 14; own kills: 4; ..."
struct RoundReport {
    bool found = false;
    bool picked = false;
    int attacks = 0;
    int kills = 0;
    bool standing = false;
};
RoundReport ReportOf(const std::string& out) {
    static const std::regex line(
        R"(round (\d+) began; first pick made: (yes|no); attacks used: (\d+); own kills: (\d+); own hero (\w+)\.)");
    std::smatch m;
    RoundReport r;
    if (!std::regex_search(out, m, line) || std::stoi(m[1]) < 2) return r;
    r.found = true;
    r.picked = m[2] == "yes";
    r.attacks = std::stoi(m[3]);
    r.kills = std::stoi(m[4]);
    r.standing = m[5] == "standing";
    return r;
}

// The last "kills on this phone by player 0: a, 1: b, 2: c, 3: d." line.
std::vector<int> KillsOnPhone(const std::string& out) {
    static const std::regex line(R"(kills on this phone by player 0: (\d+), 1: (\d+), 2: (\d+), 3: (\d+)\.)");
    std::vector<int> kills;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        kills = {std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])};
    return kills;
}

// Second -> (X, Z): the own hero ("own hero at (x, z) at time t.") or the puppet of `player`.
std::map<int, glm::vec2> Positions(const std::string& out, int puppetOf = -1) {
    const std::regex line(puppetOf < 0 ? std::string(R"(own hero at \((-?[\d.]+), (-?[\d.]+)\) at time (-?\d+);)")
                                       : "puppet of player " + std::to_string(puppetOf) +
                                             R"( at \((-?[\d.]+), (-?[\d.]+)\) at its time (-?\d+)\.)");
    std::map<int, glm::vec2> at;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
        at[std::stoi((*it)[3])] = {std::stof((*it)[1]), std::stof((*it)[2])};
    return at;
}

std::string Outputs(LanMatchPrograms& m) {
    std::string all;
    for (size_t i = 0; i < m.programs.size(); ++i) {
        std::string out = m.at(i).Output();
        // The per-second position lines make the output long; what failed is above them.
        std::string kept;
        std::istringstream lines(out);
        for (std::string l; std::getline(lines, l);)
            if (l.find(" at time ") == std::string::npos && l.find(" at its time ") == std::string::npos &&
                l.find("Hay ") == std::string::npos && l.find("Trying to update") == std::string::npos &&
                l.find("TriesTo") == std::string::npos && l.find("TriesMoving") == std::string::npos)
                kept += "  " + l + "\n";
        all += "--- program " + std::to_string(i) + " (exit " + std::to_string(m.at(i).code) + ")\n" + kept;
    }
    return all;
}

class LanMatchOf : public ::testing::TestWithParam<int> {};

TEST_P(LanMatchOf, EveryPeerPicksFightsAndScoresAndSeesItsTeammatesMoveAndFight) {
    const int players = GetParam();
    LanMatchPrograms m;
    ASSERT_TRUE(m.Start(players, /*bot=*/true));
    m.WaitAll(kRunSeconds);
    const std::string all = Outputs(m);

    std::set<int> owners;
    for (int i = 0; i < players; ++i) {
        const std::string out = m.at(static_cast<size_t>(i)).Output();
        EXPECT_EQ(m.at(static_cast<size_t>(i)).code, 0) << all;
        EXPECT_NE(out.find("LAN autopilot: the match has " + std::to_string(players) + " heroes"), std::string::npos)
            << "program " << i << "\n" << all;
        owners.insert(OwnOwner(out));
        // The own hero made its first pick and fired before round 2 began here.
        const RoundReport r = ReportOf(out);
        ASSERT_TRUE(r.found) << "program " << i << " never saw round 2\n" << all;
        EXPECT_TRUE(r.picked) << "program " << i << "\n" << all;
        EXPECT_GT(r.attacks, 0) << "program " << i << "\n" << all;
        // The team scored, and this phone shows it. Which player scores is the last hit's: in the
        // one match on every phone a teammate's bolt often finishes the zombies one wore down.
        const std::vector<int> shown = KillsOnPhone(out);
        ASSERT_EQ(shown.size(), 4u) << "program " << i << "\n" << all;
        EXPECT_GT(shown[0] + shown[1] + shown[2] + shown[3], 0) << "program " << i << "\n" << all;
        EXPECT_EQ(out.find("compulsory first pick refused"), std::string::npos) << "program " << i;
        EXPECT_EQ(out.find("Dropped a hero state"), std::string::npos) << "program " << i << "\n" << all;
    }
    std::set<int> expected;
    for (int i = 0; i < players; ++i) expected.insert(i);
    EXPECT_EQ(owners, expected) << "one player index each\n" << all;

    // On the host each joiner's puppet stands where that joiner's hero stood at the same moment
    // of the joiner's clock (the puppet shows it the interpolation delay later).
    const std::string hostOut = m.host().Output();
    for (int i = 1; i < players; ++i) {
        const std::string out = m.at(static_cast<size_t>(i)).Output();
        const int owner = OwnOwner(out);
        const auto truth = Positions(out);
        const auto puppet = Positions(hostOut, owner);
        int compared = 0;
        float worst = 0.0f;
        int worstSecond = 0;
        for (const auto& [second, p] : puppet) {
            auto it = truth.find(second);
            if (it == truth.end()) continue;
            ++compared;
            const float d = glm::distance(p, it->second);
            if (d > worst) {
                worst = d;
                worstSecond = second;
            }
        }
        EXPECT_GE(compared, 3) << "player " << owner << "\n" << all;  // fewer when a loaded machine stalls a program
        EXPECT_LE(worst, 0.5f) << "player " << owner << "'s puppet was " << worst << " m off at second " << worstSecond;
    }

    // The host counted kills per player, none for places nobody holds. (The joiners' attacks,
    // played on their puppets, often kill the host's zombies too; a run that waits for such a
    // kill shows its credit below.)
    const std::vector<int> kills = KillsOnPhone(hostOut);
    ASSERT_EQ(kills.size(), 4u) << all;
    EXPECT_GT(kills[0] + kills[1] + kills[2] + kills[3], 0) << all;
    for (int i = players; i < 4; ++i) EXPECT_EQ(kills[static_cast<size_t>(i)], 0);
}

INSTANTIATE_TEST_SUITE_P(Players, LanMatchOf, ::testing::Values(2, 3, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Players"; });

// A joiner's bolt, replayed on its puppet, kills one of the host's own zombies, and the host
// credits that kill to the joiner's player index. The host plays on until it has seen that (or a
// bounded round), then ends the game.
TEST(LanMatchPrograms, AJoinersBoltKillsAZombieOnTheHostCreditedToTheJoiner) {
    LanMatchPrograms m;
    const std::vector<std::string> untilCredit = {"--until-teammates-kill", "8"};
    ASSERT_TRUE(m.Start(2, /*bot=*/true, {untilCredit, untilCredit}));
    m.WaitAll(kRunSeconds);
    const std::string all = Outputs(m);
    const std::string hostOut = m.host().Output();
    const std::string joinOut = m.at(1).Output();
    const int joiner = OwnOwner(joinOut);
    ASSERT_EQ(joiner, 1) << all;
    EXPECT_TRUE(m.at(1).Has("LAN autopilot: the own hero is a Mage.")) << all;
    // attack kind 0 of a Mage: the bolt
    EXPECT_TRUE(m.host().Has("Zombie killed by player 1 with attack kind 0.")) << all;
    const std::vector<int> kills = KillsOnPhone(hostOut);
    ASSERT_EQ(kills.size(), 4u) << all;
    EXPECT_GE(kills[1], 1) << all;
    EXPECT_TRUE(m.host().Has("LAN autopilot: ending the game in round")) << all;
    EXPECT_TRUE(m.at(1).Has("The host ended the game.")) << all;
    for (size_t i : {size_t{0}, size_t{1}}) EXPECT_EQ(m.at(i).code, 0) << all;
}

TEST(LanMatchPrograms, AJoinerLeavesMidMatchAndTheOthersPlayOn) {
    LanMatchPrograms m;
    ASSERT_TRUE(m.Start(3, /*bot=*/true, {{}, {"--leave-in-round", "1"}, {}}));
    m.WaitAll(kRunSeconds);
    const std::string all = Outputs(m);
    const std::string leaver = m.at(1).Output();
    const int gone = OwnOwner(leaver);
    EXPECT_NE(leaver.find("LAN autopilot: leaving the match in round 1."), std::string::npos) << all;
    EXPECT_TRUE(m.host().Has("Player " + std::to_string(gone) + " left the match.")) << all;
    EXPECT_TRUE(m.at(2).Has("LAN autopilot: the hero of player " + std::to_string(gone) + " is gone.")) << all;
    for (size_t i : {size_t{0}, size_t{2}}) {
        EXPECT_EQ(m.at(i).code, 0) << all;
        EXPECT_TRUE(ReportOf(m.at(i).Output()).found) << "program " << i << " played on to round 2\n" << all;
    }
    EXPECT_EQ(m.at(1).code, 0) << all;
}

TEST(LanMatchPrograms, TheHostEndsTheGameAndTheJoinersReturnToTheMenuToldWhy) {
    LanMatchPrograms m;
    // The joiners play until their host goes, however fast each program runs.
    const std::vector<std::string> untilTheHostGoes = {"--leave-in-round", "1000"};
    ASSERT_TRUE(m.Start(3, /*bot=*/true, {{"--leave-in-round", "1"}, untilTheHostGoes, untilTheHostGoes}));
    m.WaitAll(kRunSeconds);
    const std::string all = Outputs(m);
    EXPECT_TRUE(m.host().Has("LAN autopilot: leaving the match in round 1.")) << all;
    EXPECT_EQ(m.host().code, 0) << all;
    for (size_t i : {size_t{1}, size_t{2}}) {
        EXPECT_TRUE(m.at(i).Has("The host ended the game.")) << all;
        EXPECT_TRUE(m.at(i).Has("LAN autopilot: back in the menu after the match.")) << all;
        EXPECT_EQ(m.at(i).code, 0) << all;
    }
}

TEST(LanMatchPrograms, AJoinerWhoseHostVanishesReturnsToTheMenuAfterTheTimeout) {
    LanMatchPrograms m;
    // Nobody plays (the match waits at its first pick), and the joiner stays until its host is
    // gone.
    ASSERT_TRUE(m.Start(2, /*bot=*/false, {{}, {"--leave-in-round", "1000"}}));
    ASSERT_TRUE(m.at(1).WaitForOutput("LAN autopilot: the match has 2 heroes", kRunSeconds)) << Outputs(m);
    kill(m.host().pid, SIGKILL);
    m.host().Wait(kRunSeconds);
    EXPECT_EQ(m.at(1).Wait(kRunSeconds), 0) << Outputs(m);
    EXPECT_TRUE(m.at(1).Has("The host stopped answering, so the game ended.")) << Outputs(m);
    EXPECT_TRUE(m.at(1).Has("LAN autopilot: back in the menu after the match.")) << Outputs(m);
}

// SIGTERM and SIGINT end a run cleanly: here a host waiting in its lobby for players who never
// come, which only a signal (or the frame limit) ends.
TEST(LanMatchPrograms, TermAndInterruptSignalsEndAHeadlessRunCleanly) {
    const struct {
        int signal;
        const char* line;
    } cases[] = {{SIGTERM, "Asked to stop: leaving the game."}, {SIGINT, "Interrupted: leaving the game."}};
    for (const auto& c : cases) {
        LanMatchPrograms m;
        std::vector<std::string> args = m.Common(4, /*bot=*/false);
        args.insert(args.end(), {"--host", "Ana", "--verbose"});  // the network's own lines too
        Program host;
        ASSERT_TRUE(host.Start(args));
        ASSERT_TRUE(host.WaitForOutput("Server started on port", kRunSeconds)) << host.Output();
        kill(host.pid, c.signal);
        EXPECT_EQ(host.Wait(kRunSeconds), 0) << host.Output();
        EXPECT_TRUE(host.Has(c.line)) << host.Output();
        EXPECT_TRUE(host.Has("Server stopped.")) << host.Output();
    }
}

}  // namespace
}  // namespace lf::testing

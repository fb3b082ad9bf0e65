// What a hostile peer may send in a LAN match, and what the host does with it: a real match of
// peers in one process (the host and one joiner, the real scenes), and forged messages delivered
// through the host's real session as if they came from the joiner's connection. Each kind of
// forgery is a row: nothing of it is shown, every one is counted, and the log gets one full line
// and one summary line however many arrive.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "heroes/hero_replication.h"
#include "heroes/hero_state_check.h"
#include "lan_match_peers.h"
#include "platform/animation/animation_set.h"
#include "platform/animation/animator.h"
#include "platform/input/virtual_input.h"
#include "platform/nav/navigation.h"
#include "platform/net/net_message.h"

namespace lf::testing {
namespace {

// Lines of the log that contain `text`.
int LinesWith(const Log& log, const std::string& text) {
    int n = 0;
    for (const Log::Line& l : log.lines()) n += l.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

NetWriter StateCommand(const Movement& hero, const HeroReplication::State& s) {
    NetWriter w;
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ServerCommand));
    w.WritePackedUInt32(HeroReplication::kCmdHeroStateId);
    w.WriteNetId(hero.netId());
    HeroReplication::WriteState(w, s);
    EXPECT_TRUE(w.FinishMessage());
    return w;
}

// A host and one joiner in the match, round 1 running; the joiner's hero is a puppet on the host.
struct HostileMatch : ::testing::Test {
    LanMatch g;
    World* host = nullptr;
    NetSession* session = nullptr;
    NetConnection* joiner = nullptr;
    Movement* puppet = nullptr;
    HeroReplication* rep = nullptr;
    Movement* own = nullptr;  // the joiner's own hero, on the joiner's phone

    void SetUp() override {
        ASSERT_TRUE(g.Begin(1));
        ASSERT_TRUE(g.PickAndPlay());
        host = &g.host().world();
        session = &NetSession::Of(*host);
        joiner = session->FindConnection(1);
        ASSERT_NE(joiner, nullptr);
        puppet = HeroOfPlayer(g.host(), 1);
        ASSERT_NE(puppet, nullptr);
        rep = puppet->gameObject().GetComponent<HeroReplication>();
        own = HudOf(g.peer(1))->playerScript.get();
        ASSERT_NE(own, nullptr);
        // Round 1 runs: no zombie may kill or push a hero while the forgeries arrive.
        for (Movement* m : {own, HeroOfPlayer(g.host(), 0)}) {
            m->vitals.timeSinceAttacked = m->world().clock.time();
            m->vitals.timeInvulnerable = 1.0e6f;
        }
        ASSERT_TRUE(g.Pump([&] { return rep->statesApplied() > 5; }));
        host->log.capture = true;
    }

    // A state as the joiner's phone would send it now: where its hero stands, at its time.
    HeroReplication::State Honest(uint32_t sequenceAhead) {
        HeroReplication::State s;
        s.sequence = 1000000u + sequenceAhead;
        s.time = g.peer(1).world().clock.time() + 0.05f;
        s.character = own->currentChar;
        const glm::vec3 p = own->transform().position();
        s.position = {p.x, p.z};
        s.health = own->vitals.health;
        s.maxHealth = own->vitals.maxHealth;
        return s;
    }
};

TEST_F(HostileMatch, EachForgedHeroStateIsRefusedCountedAndSummarisedInOneLine) {
    const float nowX = puppet->transform().position().x;
    const struct Row {
        const char* what;
        void (*forge)(HeroReplication::State&, float x);
        const char* line;    // in the full line (the first)
        const char* reason;  // ends the summary line
    } rows[] = {
        {"99 m/s", [](HeroReplication::State& s, float) { s.velocity = {99.0f, 0.0f}; },
         "from connection 1: it moves faster than its class can (99, at most", "it moves faster than its class can"},
        {"beyond any hero", [](HeroReplication::State& s, float) { s.velocity = {0.0f, 150.0f}; },
         "from connection 1: the hero moves faster than any hero can", "it moves faster than any hero can"},
        {"twice the walking speed", [](HeroReplication::State& s, float) { s.velocity = {0.0f, 10.0f}; },
         "it moves faster than its class can (10, at most", "it moves faster than its class can"},
        {"a teleport across the map", [](HeroReplication::State& s, float x) { s.position.x = x + 5.0f; },
         "it jumps further than its class can move", "it jumps further than its class can move"},
        {"health 1e30", [](HeroReplication::State& s, float) { s.health = 1.0e30f; },
         "a health beyond its maximum (1e+30, at most 100)", "a health beyond its maximum"},
        {"health -1e30", [](HeroReplication::State& s, float) { s.health = -1.0e30f; },
         "a health beyond its maximum (-1e+30", "a health beyond its maximum"},
        {"a maximum health no level gives", [](HeroReplication::State& s, float) { s.maxHealth = 5000; },
         "a maximum health beyond its class and level (5000, at most", "a maximum health beyond its class and level"},
        {"the locked Warrior", [](HeroReplication::State& s, float) { s.character = 1; },
         "a class this match does not allow (class 1)", "a class this match does not allow"},
        {"a class that does not exist", [](HeroReplication::State& s, float) { s.character = 7; },
         "character 7 is not a class", "a character that is no class"},
        {"off the map", [](HeroReplication::State& s, float) { s.position = {500.0f, 3.0f}; },
         "is off the map", "a position off the map"},
        {"time standing still", [](HeroReplication::State& s, float) { s.time = 0.0f; },
         "its time does not move on", "its time does not move on"},
    };
    constexpr int kEach = 300;
    for (const Row& row : rows) {
        session->FlushDropSummaries();
        host->log.Clear();
        const uint64_t refused = session->stats().statesRefused;
        const uint32_t applied = rep->statesApplied();
        for (int i = 0; i < kEach; ++i) {
            HeroReplication::State s = Honest(static_cast<uint32_t>(i));
            row.forge(s, nowX);
            const NetWriter m = StateCommand(*puppet, s);
            session->DeliverToServer(*joiner, m.data(), m.size(), net_limits::kStateChannel);
        }
        EXPECT_EQ(rep->statesApplied(), applied) << row.what << ": nothing of it is shown";
        EXPECT_EQ(session->stats().statesRefused, refused + kEach) << row.what << ": every one is counted";
        EXPECT_EQ(LinesWith(host->log, row.line), 1) << row.what << ": one full line";
        session->FlushDropSummaries();
        const std::string summary = "Dropped " + std::to_string(kEach - 1) +
                                    " more hero states from connection 1 in the last second: " + row.reason + ".";
        EXPECT_EQ(LinesWith(host->log, summary), 1) << row.what << ": expected \"" << summary << "\"";
        EXPECT_EQ(LinesWith(host->log, "hero state"), 2) << row.what << ": and nothing else";
        g.Pump([] { return false; }, 0.1);  // the joiner's own states go on meanwhile
        // The puppet goes on showing its owner (who zombies may shove about), about 0.1 s late.
        EXPECT_LT(glm::distance(puppet->transform().position(), own->transform().position()), 1.5f) << row.what;
    }
    // The joiner's honest states were shown all along.
    const uint32_t before = rep->statesApplied();
    ASSERT_TRUE(g.Pump([&] { return rep->statesApplied() >= before + 5; }, 10.0));
}

TEST_F(HostileMatch, AFloodOfHeroStatesIsCutToAboutThirtyASecond) {
    session->FlushDropSummaries();
    host->log.Clear();
    const uint32_t applied = rep->statesApplied();
    const uint64_t refused = session->stats().statesRefused;
    // 2,000 plausible states a second for two seconds, each a moment later than the one before
    // by the joiner's clock (which runs with the host's), delivered frame by frame.
    World& joinerWorld = g.peer(1).world();
    const float start = host->clock.time();
    int forged = 0;
    while (host->clock.time() < start + 2.0f) {
        for (int i = 0; i < 33; ++i, ++forged) {
            HeroReplication::State s = Honest(static_cast<uint32_t>(forged));
            s.time = joinerWorld.clock.time() + 0.0005f * static_cast<float>(i);
            const NetWriter m = StateCommand(*puppet, s);
            session->DeliverToServer(*joiner, m.data(), m.size(), net_limits::kStateChannel);
        }
        for (auto& p : g.peers) p->tw->StepFrames(1);
    }
    const float seconds = host->clock.time() - start;
    const uint32_t taken = rep->statesApplied() - applied;
    const float most = HeroStateCheck::kRatePerSecond * seconds + HeroStateCheck::kBurst;
    EXPECT_LE(static_cast<float>(taken), most) << "about 30 a second are shown, of " << forged;
    EXPECT_GE(static_cast<float>(taken), HeroStateCheck::kRatePerSecond * seconds * 0.8f) << "and those are";
    EXPECT_EQ(session->stats().statesRefused, refused + static_cast<uint64_t>(forged) - taken) << "the rest counted";
    // A line at the start, then one summary a second.
    EXPECT_EQ(LinesWith(host->log, "from connection 1: more than 30 states a second"), 1);
    session->FlushDropSummaries();
    const int summaries = LinesWith(host->log, "more hero states from connection 1 in the last second: more than 30 states a second.");
    EXPECT_GE(summaries, 1);
    EXPECT_LE(summaries, 3);
}

TEST_F(HostileMatch, ASampleNumberedAtTheWrapDoesNotLockOutTheOwnersLaterSamples) {
    HeroReplication::State s = Honest(0);
    s.sequence = 0xFFFFFFFFu;
    const NetWriter m = StateCommand(*puppet, s);
    session->DeliverToServer(*joiner, m.data(), m.size(), net_limits::kStateChannel);
    // Whether it was taken or not, the owner's next samples (numbered from 1 again or counting on)
    // are shown.
    const uint32_t after = rep->statesApplied();
    ASSERT_TRUE(g.Pump([&] { return rep->statesApplied() >= after + 10; }, 10.0))
        << "the joiner's own samples are still shown";
}

// 200,000 forged messages of several kinds leave a log file of a few lines.
TEST_F(HostileMatch, TwoHundredThousandForgedMessagesWriteAFewLinesOfLog) {
    TempDir dir;
    const auto file = dir.path() / "host.log";
    ASSERT_TRUE(host->log.OpenFile(file));
    Movement* hostHero = HeroOfPlayer(g.host(), 0);
    ASSERT_NE(hostHero, nullptr);
    const uint64_t dropped = session->stats().messagesDropped + session->stats().statesRefused;
    constexpr int kForged = 200000;
    for (int i = 0; i < kForged; ++i) {
        HeroReplication::State s = Honest(static_cast<uint32_t>(i));
        NetWriter m;
        switch (i % 4) {
            case 0: s.velocity = {99.0f, 0.0f}; m = StateCommand(*puppet, s); break;
            case 1: s.position = {500.0f, static_cast<float>(i)}; m = StateCommand(*puppet, s); break;
            case 2: m = StateCommand(*hostHero, s); break;  // not its hero
            case 3: {
                const uint8_t junk[] = {9, 0, static_cast<uint8_t>(i), 1, 2};  // a broken frame
                session->DeliverToServer(*joiner, junk, sizeof junk, net_limits::kStateChannel);
                continue;
            }
        }
        session->DeliverToServer(*joiner, m.data(), m.size(), net_limits::kStateChannel);
    }
    session->FlushDropSummaries();
    host->log.CloseFile();
    EXPECT_EQ(session->stats().messagesDropped + session->stats().statesRefused, dropped + kForged);
    const auto bytes = std::filesystem::file_size(file);
    std::printf("%d forged messages wrote %ju bytes of log\n", kForged, static_cast<uintmax_t>(bytes));
    EXPECT_LT(bytes, 4096u) << "four reasons: a full line and a summary each";
}

// The real reader of hero states, fed mutated samples and random bytes: every outcome is a
// refusal or a plausible state; nothing crashes and the puppet stays where a hero can be.
TEST_F(HostileMatch, TheHeroStateReaderTakesMangledBytesWithoutHarm) {
    std::mt19937 random(25);
    const NetWriter good = StateCommand(*puppet, Honest(0));
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 20000; ++i) {
        bytes.assign(good.data(), good.data() + good.size());
        const int flips = 1 + static_cast<int>(random() % 8);
        for (int f = 0; f < flips; ++f) {
            const size_t at = 4 + random() % (bytes.size() - 4);  // past the header: the fields
            switch (random() % 3) {
                case 0: bytes[at] = static_cast<uint8_t>(random()); break;
                case 1: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(random())); break;
                case 2: bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at)); break;
            }
            if (bytes.size() <= 5) break;
        }
        // Half of them get a matching length, so the fields are read and judged.
        if (i % 2 == 0 && bytes.size() >= 4) {
            const size_t body = bytes.size() - 4;
            bytes[0] = static_cast<uint8_t>(body & 0xFF);
            bytes[1] = static_cast<uint8_t>(body >> 8);
        }
        session->DeliverToServer(*joiner, bytes.data(), bytes.size(), net_limits::kStateChannel);
        if (i % 500 == 0) g.Pump([] { return false; }, 0.02);
    }
    g.Pump([] { return false; }, 0.3);
    // A mangled sample may pass for a plausible one of the joiner's (it is the joiner's own hero
    // that would show it): whatever was taken is a place on the map and a health within bounds.
    const glm::vec3 p = puppet->transform().position();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
    const NavBuildDef& map = host->GetService<Navigation>()->buildDef();
    EXPECT_GE(p.x, map.boundsMin.x - HeroReplication::kMapMargin);
    EXPECT_LE(p.x, map.boundsMax.x + HeroReplication::kMapMargin);
    EXPECT_GE(p.z, map.boundsMin.z - HeroReplication::kMapMargin);
    EXPECT_LE(p.z, map.boundsMax.z + HeroReplication::kMapMargin);
    EXPECT_LE(puppet->vitals.health, static_cast<float>(puppet->vitals.maxHealth) + HeroStateCheck::kHealthSlack);
    EXPECT_LE(puppet->vitals.maxHealth, HeroStateCheck::HighestMaxHealth(puppet->currentChar, HeroStateCheck::kUnknownLevel));
    EXPECT_GT(session->stats().statesRefused + session->stats().messagesDropped, 10000u) << "most were refused";
}

// A client takes no state of its own hero, whoever sends it; refused and counted there.
TEST_F(HostileMatch, AClientRefusesStatesOfItsOwnHero) {
    World& client = g.peer(1).world();
    client.log.capture = true;
    NetSession& cs = NetSession::Of(client);
    const uint64_t refused = cs.stats().statesRefused;
    NetWriter call;
    call.StartMessage(static_cast<uint16_t>(NetMessageType::ClientCall));
    call.WritePackedUInt32(HeroReplication::kRpcHeroStateId);
    call.WriteNetId(own->netId());
    HeroReplication::WriteState(call, Honest(0));
    ASSERT_TRUE(call.FinishMessage());
    const glm::vec3 where = own->transform().position();
    for (int i = 0; i < 50; ++i) cs.DeliverToClient(call.data(), call.size(), net_limits::kStateChannel);
    EXPECT_EQ(cs.stats().statesRefused, refused + 50);
    EXPECT_EQ(LinesWith(client.log, "Dropped a hero state from the server: the hero of player 1 belongs to this phone"), 1);
    EXPECT_EQ(own->transform().position(), where);
}

}  // namespace
}  // namespace lf::testing

namespace lf::testing {
namespace {

// At no loss every sample the owner sends reaches the host, 20 a second of the owner's time.
TEST_F(HostileMatch, AtNoLossTheHostGetsTwentyStatesASecondOfEachTeammate) {
    World& joinerWorld = g.peer(1).world();
    const uint32_t applied = rep->statesApplied();
    const float from = joinerWorld.clock.time();
    ASSERT_TRUE(g.Pump([&] { return joinerWorld.clock.time() > from + 6.0f; }, 120.0));
    g.Pump([] { return false; }, 0.1);  // the last ones in flight
    const float seconds = joinerWorld.clock.time() - from;
    const double perSecond = (rep->statesApplied() - applied) / seconds;
    std::printf("the host showed %.2f states a second of its teammate\n", perSecond);
    EXPECT_GT(perSecond, 19.5);
    EXPECT_LT(perSecond, 20.5);
    EXPECT_EQ(session->stats().statesRefused, 0u) << "an honest owner's states are all plausible";
}

}  // namespace
}  // namespace lf::testing

namespace lf::testing {
namespace {

// The animation state travels as a small number: the teammate's puppet plays what its owner
// plays, and a number no state of the class has changes nothing.
TEST_F(HostileMatch, ThePuppetPlaysItsOwnersAnimationStateSentAsASmallNumber) {
    VirtualInput& stick = *g.peer(1).world().GetService<VirtualInput>();
    stick.SetAxis(kHorizontalAxis, 1.0f);
    Animator* puppetAnim = puppet->animat.get();
    ASSERT_NE(puppetAnim, nullptr);
    ASSERT_TRUE(g.Pump([&] {
        return own->animat->currentStateName() == "Mago Caminando" && puppetAnim->currentStateName() == "Mago Caminando";
    }, 20.0)) << "owner " << own->animat->currentStateName() << ", puppet " << puppetAnim->currentStateName();
    stick.SetAxis(kHorizontalAxis, 0.0f);

    HeroReplication::State s = Honest(0);
    s.animation = 1 + static_cast<uint32_t>(own->animat->set()->FindState("Mago Caminando"));
    NetWriter w;
    HeroReplication::WriteState(w, s);
    EXPECT_LE(w.size(), 45u) << "a state without the animation's name";
    // Beyond the class's states: taken, and the puppet keeps what it plays.
    s.animation = 200;
    const std::string playing(puppetAnim->currentStateName());
    const uint32_t applied = rep->statesApplied();
    const NetWriter beyond = StateCommand(*puppet, s);
    session->DeliverToServer(*joiner, beyond.data(), beyond.size(), net_limits::kStateChannel);
    EXPECT_EQ(rep->statesApplied(), applied + 1);
    for (int i = 0; i < 3; ++i) g.host().tw->StepFrames(1);  // (the joiner's later samples are older)
    EXPECT_EQ(puppetAnim->currentStateName(), playing);
    // Beyond any number a state can have: the reader refuses it.
    s.animation = HeroReplication::kMaxAnimationId + 1;
    s.sequence += 1;
    const uint64_t dropped = session->stats().messagesDropped;
    const NetWriter refused = StateCommand(*puppet, s);
    session->DeliverToServer(*joiner, refused.data(), refused.size(), net_limits::kStateChannel);
    EXPECT_EQ(session->stats().messagesDropped, dropped + 1);
}

}  // namespace
}  // namespace lf::testing

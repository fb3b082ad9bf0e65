// The rounds of a LAN match, peers in one process with the real menu and match scenes: the host
// runs the rounds and every client shows them (round, alive count, kills as the host credited
// them, banner, countdown, round-gated doors, spawn points and lights); round 1 waits for every
// first pick, or 30 s; and the clients' reader refuses what no host sends.

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>
#include <vector>

#include "lan_rounds_peers.h"
#include "match/illum_script.h"
#include "match/object_pooler_script.h"
#include "match/puerta_script.h"
#include "match/spawn_point_script.h"
#include "platform/net/net_session.h"
#include "shared/layers.h"
#include "shared/match_events.h"
#include "zombies/zombie.h"

namespace lf::testing {
namespace {

// What a phone shows of the rounds.
struct Shown {
    int ronda = 0;
    bool started = false;
    int alive = 0;
    std::array<int, kMaxPlayers> kills{};
    bool operator==(const Shown&) const = default;
};

Shown ShownBy(const SpawnerScript& s) { return {s.ronda, s.rondaStarted, s.cantZombies, s.kills}; }

int CountdownSeconds(MenuPeer& p) {
    GameObject* box = p.world().Find("WaveCountdown");
    GameObject* text = box != nullptr ? box->FindChild("Text") : nullptr;
    if (text == nullptr || !text->activeSelf()) return 0;
    return std::atoi(TextOf(text).c_str() + std::string("Next wave in ").size());
}

// The armory's door, spawn point and torch open at round 3 on the Castle.
struct Armory {
    bool doorStands = false, spawnOpen = false, torchLit = false;
};
Armory ArmoryOf(MenuPeer& p) {
    Armory a;
    for (GameObject* o : p.world().allObjects()) {
        if (o->name == "armory door" && !o->destroyPending() && o->GetComponent<PuertaScript>() != nullptr)
            a.doorStands = true;
        if (auto* s = o->GetComponent<SpawnPointScript>(); s != nullptr && o->name == "armory")
            a.spawnOpen = s->activado;
        if (o->name == "armory torch" && o->GetComponent<IllumScript>() != nullptr)
            a.torchLit = o->CompareTag(tag::kLuzActivada);
    }
    return a;
}

TEST(RoundSync, EveryPhoneShowsTheHostsRoundsAliveCountAndKillsAsTheyHappen) {
    LanMatch g;
    ASSERT_TRUE(g.Begin(2));
    ASSERT_TRUE(EveryonePlays(g));
    SpawnerScript* host = RoundsOf(g.host());
    for (size_t i : {size_t{0}, size_t{1}, size_t{2}}) {
        const Armory a = ArmoryOf(g.peer(i));
        EXPECT_TRUE(a.doorStands && !a.spawnOpen && !a.torchLit) << "the armory is shut at first, peer " << i;
    }

    // Up to round 3, the host's zombies come a frame apart (so the rounds take seconds) and die
    // at once, killed by players 1 and 2 in turn. The host's progress (round, started, kills so
    // far) only grows; after every frame each client's is compared with the host's of the frames
    // before, and the most frames a client was behind is kept.
    using Progress = std::tuple<int, bool, int>;
    auto progress = [](const SpawnerScript& s) {
        return Progress{s.ronda, s.rondaStarted, s.kills[0] + s.kills[1] + s.kills[2] + s.kills[3]};
    };
    std::vector<Progress> hostSoFar;
    int dealer = 1;
    size_t worstLag = 0;
    bool countdownsAgree = true;
    const bool reached = g.Pump(
        [&] {
            host->nextSpawn = 0.0f;
            hostSoFar.push_back(progress(*host));
            for (const Ref<GameObject>& z : host->ZombiePooler->pooledObjects)
                if (z && z->activeSelf()) {
                    z->GetComponent<Zombie>()->ApplyDamage(dealer, attack_kind::kBasic, 1.0e6f);
                    dealer = dealer == 1 ? 2 : 1;
                }
            for (size_t i : {size_t{1}, size_t{2}}) {
                const Progress shown = progress(*RoundsOf(g.peer(i)));
                size_t behind = 0;
                while (behind < hostSoFar.size() && hostSoFar[hostSoFar.size() - 1 - behind] > shown) ++behind;
                worstLag = std::max(worstLag, behind);
                if (std::abs(CountdownSeconds(g.peer(i)) - CountdownSeconds(g.host())) > 1) countdownsAgree = false;
            }
            return host->ronda == 3 && host->rondaStarted;
        },
        120.0);
    ASSERT_TRUE(reached) << "round " << host->ronda;
    g.Pump([] { return false; }, 0.2);

    // Each message reaches the clients in the frame after the host's: far inside the 100 ms of
    // the interpolation delay (6 frames).
    EXPECT_LE(worstLag, 2);
    EXPECT_TRUE(countdownsAgree) << "the wave countdown";
    EXPECT_GT(host->kills[1], 0);
    EXPECT_GT(host->kills[2], 0);
    for (size_t i : {size_t{1}, size_t{2}}) {
        MenuPeer& p = g.peer(i);
        SpawnerScript* rounds = RoundsOf(p);
        EXPECT_EQ(ShownBy(*rounds), ShownBy(*host)) << "peer " << i;
        EXPECT_EQ(rounds->basicAttackKills, host->basicAttackKills) << "peer " << i;
        EXPECT_EQ(rounds->lastSpawnedZombie.get(), nullptr) << "a client's round controller spawns nothing, peer " << i;
        EXPECT_EQ(TextOf(rounds->rondaText), "Round: 3");
        EXPECT_EQ(TextOf(rounds->zombiesLeftText), TextOf(host->zombiesLeftText));
        EXPECT_EQ(TextOf(rounds->zombieText), "Kills: " + std::to_string(host->kills[i]))
            << "its own kills, peer " << i;
        EXPECT_EQ(TextOf(HudOf(p)->flow.RoundBanner->FindChild("Text")), "Round 3") << "peer " << i;
        EXPECT_EQ(rounds->rondaText->GetComponent<Label>()->color, host->rondaText->GetComponent<Label>()->color);
        // One point for each kill the host credited, from the host's word alone: the follower
        // gives none of its own.
        const HeroProgression& progress = HudOf(p)->playerScript->progression;
        int points = progress.exp;
        for (int level = 1; level < progress.level; ++level) points += HeroProgression::ExpNeeded(level);
        EXPECT_EQ(points, host->kills[i]) << "peer " << i;
    }
    for (size_t i : {size_t{0}, size_t{1}, size_t{2}}) {
        const Armory a = ArmoryOf(g.peer(i));
        EXPECT_TRUE(!a.doorStands && a.spawnOpen && a.torchLit) << "the armory opened at round 3, peer " << i;
    }
    Shot(g.peer(1), "rounds_client_round3");
    for (auto& p : g.peers) EXPECT_EQ(NetSession::Of(p->world()).stats().messagesDropped, 0u);
}

// The host's first pick alone does not begin round 1 while a teammate is still picking; the
// teammate's pick does, at once.
TEST(RoundSync, RoundOneBeginsWhenEveryPlayerHasPicked) {
    LanMatch g;
    ASSERT_TRUE(g.Begin(1));
    InputManager* hostHud = HudOf(g.host());
    MakeFirstPick(*hostHud);
    SpawnerScript* host = RoundsOf(g.host());
    World& hw = g.host().world();
    const float waitUntil = hw.clock.time() + 3.0f;
    g.Pump([&] { return hw.clock.time() > waitUntil; });
    EXPECT_EQ(host->ronda, 0) << "player 1 has not picked";
    EXPECT_TRUE(hostHud->flow.started) << "the host's own hero plays meanwhile";

    InputManager* clientHud = HudOf(g.peer(1));
    MakeFirstPick(*clientHud);
    const float picked = hw.clock.time();
    ASSERT_TRUE(g.Pump([&] { return host->ronda == 1; }, 10.0));
    EXPECT_LT(hw.clock.time() - picked, 0.5f) << "the pick's message, then round 1 at once";
    EXPECT_LT(hw.clock.time() - OnMatchLink<RoundSync>(g.host())->matchBegan(), FirstRoundGate::kWaitSeconds);
    ASSERT_TRUE(g.Pump([&] { return RoundsOf(g.peer(1))->ronda == 1; }));
}

// Nobody's pick reaches the host: 30 s after the match began, round 1 begins anyway, and a
// player still picking sees it begin behind its open panel, then plays once it has picked.
TEST(RoundSync, ThirtySecondsAfterTheMatchBeganRoundOneBeginsWhileAPlayerStillPicks) {
    LanMatch g;
    ASSERT_TRUE(g.Begin(1));
    InputManager* hostHud = HudOf(g.host());
    MakeFirstPick(*hostHud);
    SpawnerScript* host = RoundsOf(g.host());
    World& hw = g.host().world();
    const float began = OnMatchLink<RoundSync>(g.host())->matchBegan();
    InputManager* clientHud = HudOf(g.peer(1));
    GameObject* note = clientHud->panel.levelUPMenu->FindChild("MatchBegunNote");
    ASSERT_NE(note, nullptr);
    float beganAt = -1.0f;
    bool noteBeforeRound = false;
    ASSERT_TRUE(g.Pump(
        [&] {
            if (host->ronda == 1 && beganAt < 0.0f) beganAt = hw.clock.time();
            if (RoundsOf(g.peer(1))->ronda == 0 && note->activeSelf()) noteBeforeRound = true;
            return RoundsOf(g.peer(1))->ronda == 1;
        },
        120.0));
    g.Pump([] { return false; }, 0.1);
    EXPECT_GE(beganAt - began, FirstRoundGate::kWaitSeconds - 0.05f);
    EXPECT_LT(beganAt - began, FirstRoundGate::kWaitSeconds + 0.1f);

    EXPECT_TRUE(clientHud->flow.levelPanelOpen) << "the late picker's panel stays open";
    EXPECT_FALSE(clientHud->flow.started);
    EXPECT_FALSE(noteBeforeRound) << "nothing has begun while everyone still picks";
    EXPECT_TRUE(note->activeSelf()) << "the panel says that the match has begun behind it";
    EXPECT_EQ(TextOf(note), "The match has begun!");
    EXPECT_FALSE(hostHud->panel.levelUPMenu->FindChild("MatchBegunNote")->activeSelf()) << "the host has picked";
    ASSERT_TRUE(g.Pump([&] { return host->rondaStarted && RoundsOf(g.peer(1))->rondaStarted; }));
    Shot(g.peer(1), "rounds_client_still_picking");

    // While the player still picks, its copy on the host is out of play: a host zombie beside it
    // neither chases nor strikes it (it goes for the host's hero).
    OutOfHarm(*hostHud->playerScript);
    Movement* own = clientHud->playerScript.get();
    Movement* copy = HeroOfPlayer(g.host(), 1);
    ASSERT_NE(copy, nullptr);
    GameObject* zombie = host->ZombiePooler->getPooledObject();
    ASSERT_NE(zombie, nullptr);
    const glm::vec3 besideCopy = copy->transform().position() + glm::vec3(0.6f, 0.0f, 0.0f);
    zombie->transform().SetPosition(besideCopy);
    zombie->SetActive(true);
    Zombie* z = zombie->GetComponent<Zombie>();
    const HeroReplication* ownReplication = own->gameObject().GetComponent<HeroReplication>();
    const float fullHealth = own->vitals.health;
    bool chased = false;
    const float until = hw.clock.time() + 5.0f;
    g.Pump([&] {
        chased = chased || z->player.get() == &copy->gameObject();
        return hw.clock.time() > until;
    });
    EXPECT_FALSE(chased) << "no zombie chases a player still picking";
    EXPECT_EQ(ownReplication->strikesTaken(), 0u);
    // A strike on the copy (as a zombie's touch would give) still reaches the player's phone,
    // whose hidden hero is not in play and loses nothing.
    MatchEvents::Of(hw).heroDamaged.Emit(copy->gameObject(), 30.0f, glm::vec2(1.0f, 0.0f));
    ASSERT_TRUE(g.Pump([&] { return ownReplication->strikesTaken() > 0; }));
    EXPECT_FLOAT_EQ(own->vitals.health, fullHealth) << "no strike lands on a hero out of play";

    // The pick puts the copy in play: the zombies chase it, and the hero joins whole.
    MakeFirstPick(*clientHud);
    ASSERT_TRUE(g.Pump([&] { return clientHud->flow.started; }));
    EXPECT_TRUE(clientHud->player->activeSelf()) << "its hero joins the running match";
    EXPECT_FLOAT_EQ(own->vitals.health, fullHealth);
    zombie->transform().SetPosition(besideCopy);
    EXPECT_TRUE(g.Pump([&] { return z->player.get() == &copy->gameObject(); }, 10.0)) << "chased now";
    zombie->SetActive(false);
    EXPECT_EQ(RoundsOf(g.peer(1))->ronda, 1) << "its pick began no round of its own";
    EXPECT_EQ(host->ronda, 1);
    clientHud->LevelUPPressed();  // the panel again, for a later pick: no first pick is owed now
    g.Pump([] { return false; }, 0.1);
    EXPECT_FALSE(note->activeSelf());
}

// What no host sends changes nothing on a client: each row goes to the client's real reader.
TEST(RoundSync, AClientRefusesRoundStatesNoHostSends) {
    LanMatch g;
    ASSERT_TRUE(g.Begin(1));
    ASSERT_TRUE(EveryonePlays(g));
    MenuPeer& client = g.peer(1);
    ASSERT_TRUE(g.Pump([&] { return RoundsOf(client)->ronda == 1; }));
    RoundSync* sync = OnMatchLink<RoundSync>(client);
    SpawnerScript* rounds = RoundsOf(client);
    client.world().log.capture = true;

    RoundState sound = RoundsOf(g.host())->Snapshot(0.0f);
    auto state = [&](auto change) {
        RoundState s = sound;
        change(s);
        return s;
    };
    auto update = [](const RoundState& s, uint32_t mask = RoundSync::kStateBit) {
        NetWriter w;
        w.WritePackedUInt32(mask);
        RoundSync::WriteRoundState(w, s);
        return w;
    };
    auto cut = [](NetWriter w, size_t bytes) {
        NetWriter out;
        out.WriteBytes(w.data(), w.size() - bytes);
        return out;
    };
    auto withExtraByte = [](NetWriter w) {
        w.WriteByte(0);
        return w;
    };
    NetWriter pauseNaN;
    pauseNaN.WritePackedUInt32(RoundSync::kStateBit);
    pauseNaN.WriteInt(1);
    pauseNaN.WriteBool(true);
    pauseNaN.WriteInt(3);
    pauseNaN.WriteInt(4);
    pauseNaN.WriteUInt32(0x7FC00000u);  // a NaN's bytes where the pause goes
    const struct {
        const char* what;
        NetWriter bytes;
    } cases[] = {
        {"nothing at all", NetWriter{}},
        {"an unknown dirty bit", update(sound, 3u)},
        {"a state cut short", cut(update(sound), 1)},
        {"a byte past the state", withExtraByte(update(sound))},
        {"a pause that is not a number", pauseNaN},
        {"a pause longer than any round's", update(state([](RoundState& s) { s.pauseLeft = 1.0e6f; }))},
        {"a negative alive count", update(state([](RoundState& s) { s.cantZombies = -4; }))},
        {"a round past any match", update(state([](RoundState& s) { s.ronda = RoundSync::kMaxRound + 1; }))},
        // Found by fuzzing: the round controller opened it, and its wave overflowed an int.
        {"a round whose plan overflows", update(state([](RoundState& s) { s.ronda = 81355; }))},
        {"negative kills", update(state([](RoundState& s) { s.kills[1] = -1; }))},
        {"more bolt kills than kills", update(state([](RoundState& s) { s.basicAttackKills[0] = s.kills[0] + 1; }))},
    };
    const Shown before = ShownBy(*rounds);
    const std::string label = TextOf(rounds->zombiesLeftText);
    for (const auto& c : cases) {
        NetReader r(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(sync->DeserializeState(r, false)) << c.what;
        EXPECT_EQ(ShownBy(*rounds), before) << c.what;
        EXPECT_EQ(TextOf(rounds->zombiesLeftText), label) << c.what;
        EXPECT_FALSE(rounds->ended) << c.what;
    }
    // A round older than the one shown is read but ignored.
    const NetWriter older = update(state([](RoundState& s) {
        s.ronda = 0;
        s.cantZombies = 9;
    }));
    NetReader r(older.data(), older.size());
    EXPECT_TRUE(sync->DeserializeState(r, false));
    EXPECT_TRUE(client.world().log.Contains("Ignored the host's round 0"));
    EXPECT_EQ(ShownBy(*rounds), before);
    // The same message with sound values is taken: the rows above failed for their fault.
    const NetWriter good = update(state([](RoundState& s) { s.cantZombies = 9; }));
    NetReader ok(good.data(), good.size());
    EXPECT_TRUE(sync->DeserializeState(ok, false));
    EXPECT_EQ(rounds->cantZombies, 9);
    EXPECT_EQ(TextOf(rounds->zombiesLeftText), "Zombies Alive: 9");
}

// A client's word on the rounds never reaches the host's: the layer refuses state updates and
// client calls from a client, so only the host's round controller counts.
TEST(RoundSync, AClientsStateUpdateForTheRoundsIsRefusedByTheHost) {
    LanMatch g;
    ASSERT_TRUE(g.Begin(1));
    ASSERT_TRUE(EveryonePlays(g));
    World& host = g.host().world();
    NetSession& session = NetSession::Of(host);
    GameObject* link = host.Find(template_name::kMatchLink);
    ASSERT_NE(link, nullptr);
    RoundState fake = RoundsOf(g.host())->Snapshot(0.0f);
    fake.ronda = 40;
    fake.kills[1] = 1000;
    NetWriter part;
    part.WritePackedUInt32(RoundSync::kStateBit);
    RoundSync::WriteRoundState(part, fake);
    NetWriter w;
    w.StartMessage(static_cast<uint16_t>(NetMessageType::StateUpdate));
    w.WriteNetId(link->GetComponent<NetObject>()->netId());
    w.WritePackedUInt32(2);
    w.WritePackedUInt32(static_cast<uint32_t>(part.size()));
    w.WriteBytes(part.data(), part.size());
    w.WritePackedUInt32(0);
    ASSERT_TRUE(w.FinishMessage());
    host.log.capture = true;
    const Shown before = ShownBy(*RoundsOf(g.host()));
    session.DeliverToServer(*session.FindConnection(1), w.data(), w.size());
    EXPECT_TRUE(host.log.Contains("Dropped a message from connection 1"));
    EXPECT_EQ(ShownBy(*RoundsOf(g.host())).ronda, before.ronda);
    EXPECT_EQ(RoundsOf(g.host())->kills[1], before.kills[1]);
}

}  // namespace
}  // namespace lf::testing

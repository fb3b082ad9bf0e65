// A LAN match of peers in one process, each a TestWorld with the real menu and match scenes:
// the first pick on every peer, a teammate walking and fighting on the host's screen (also at 5 %
// loss), the host's attack for a teammate with the host's values and its experience on the
// teammate's phone, a host zombie's strike on a teammate, a dead teammate leaving every screen, and
// hostile messages dropped with a log line.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "../platform/net/lossy_relay.h"
#include "attacks/basic_proyectile.h"
#include "heroes/hero_replication.h"
#include "heroes/movement.h"
#include "hud/input_manager.h"
#include "lan_match_peers.h"
#include "match/object_pooler_script.h"
#include "match/spawner_script.h"
#include "platform/input/virtual_input.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "shared/match_events.h"
#include "zombies/zombie.h"

namespace lf::testing {
namespace {

TEST(LanMatch, EveryPeerOwesOneFirstPickMadeWithItsOwnHeroWhateverOrderTheHeroesArrived) {
    LanMatch g;
    ASSERT_TRUE(g.Begin(2));
    for (size_t i = 0; i < g.peers.size(); ++i) {
        MenuPeer& p = g.peer(i);
        InputManager* hud = HudOf(p);
        Movement* own = hud->playerScript.get();
        ASSERT_NE(own, nullptr) << "peer " << i;
        EXPECT_EQ(own->owner, static_cast<int>(i));
        EXPECT_FALSE(own->IsPuppet());
        // The panel opened with exactly the one compulsory pick owed, and the own hero's start
        // had set its class already.
        EXPECT_EQ(hud->panel.Level, 1) << "peer " << i;
        EXPECT_EQ(hud->panel.remainingLevels, 1) << "peer " << i;
        EXPECT_EQ(own->abilities.stats.basicPush, 15) << "peer " << i;
        EXPECT_FLOAT_EQ(own->vitals.health, 100.0f);
        for (Movement* m : HeroesOf(p))
            if (m != own) {
                EXPECT_TRUE(m->IsPuppet()) << "peer " << i;
                EXPECT_FALSE(m->hudBound()) << "a teammate's hero leaves this HUD alone";
            }
    }
    ASSERT_TRUE(g.PickAndPlay());
    g.Pump([] { return false; }, 0.3);
    for (size_t i = 0; i < g.peers.size(); ++i) {
        InputManager* hud = HudOf(g.peer(i));
        Movement* own = hud->playerScript.get();
        ASSERT_NE(own, nullptr);
        EXPECT_FALSE(g.peer(i).world().log.Contains("compulsory first pick refused")) << "peer " << i;
        EXPECT_EQ(hud->panel.LevelBeforeSkills, 1);
        EXPECT_EQ(hud->panel.Level - hud->panel.remainingLevels, 1) << "the pick stays made, peer " << i;
        EXPECT_EQ(own->progression.active1, 0) << "the basic attack stays picked, peer " << i;
        EXPECT_EQ(own->abilities.stats.basicPush, 15) << "its start did not run again, peer " << i;
        EXPECT_TRUE(own->gameObject().activeInHierarchy());
    }
}

TEST(LanMatch, ATeammateWalksSmoothlyOnTheHostAtFivePercentLoss) {
    LanMatch g;
    ASSERT_TRUE(g.Begin(1, /*loss=*/0.05));
    ASSERT_TRUE(g.PickAndPlay());
    MenuPeer& client = g.peer(1);
    Movement* walker = HudOf(client)->playerScript.get();
    Movement* puppet = HeroOfPlayer(g.host(), 1);
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(puppet, nullptr);
    ASSERT_TRUE(puppet->IsPuppet());
    ASSERT_TRUE(g.Pump([&] { return walker->spawneo; }));

    // Walk a square on the client; every host frame the puppet moves a walking step at most.
    VirtualInput& stick = *client.world().GetService<VirtualInput>();
    const glm::vec2 legs[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    float worstStep = 0.0f;
    glm::vec3 last = puppet->transform().position();
    bool moving = false;
    for (const glm::vec2 leg : legs) {
        stick.SetAxis(kHorizontalAxis, leg.x);
        stick.SetAxis(kVerticalAxis, leg.y);
        const float until = client.world().clock.time() + 0.8f;
        g.Pump([&] {
            const glm::vec3 now = puppet->transform().position();
            if (moving) worstStep = std::max(worstStep, glm::distance(now, last));
            moving = moving || glm::distance(now, last) > 0.0f;
            last = now;
            return client.world().clock.time() > until;
        });
    }
    stick.SetAxis(kHorizontalAxis, 0.0f);
    stick.SetAxis(kVerticalAxis, 0.0f);
    EXPECT_TRUE(moving) << "the puppet followed the walk";
    ASSERT_GT(g.relay->dropped(), 0u) << "the relay lost samples";
    // Walking is 4.6 m/s, 7.7 cm a frame; a hit's knock-back a little more. A jump is far more.
    EXPECT_LT(worstStep, 0.15f);
    // Standing still, the puppet settles where the hero stands.
    const float settle = client.world().clock.time() + 0.6f;
    g.Pump([&] { return client.world().clock.time() > settle; });
    EXPECT_LT(glm::distance(puppet->transform().position(), walker->transform().position()), 0.15f);
}

TEST(LanMatch, ATeammatesBoltFliesOnTheHostAndItsKillIsCreditedToTheTeammate) {
    LanMatch g;
    ASSERT_TRUE(g.Begin(1));
    ASSERT_TRUE(g.PickAndPlay());
    MenuPeer& client = g.peer(1);
    Movement* shooter = HudOf(client)->playerScript.get();
    Movement* puppet = HeroOfPlayer(g.host(), 1);
    ASSERT_NE(puppet, nullptr);
    OutOfHarm(*shooter);
    // The shooter stands facing +X; once its puppet on the host stands there too, a weak zombie
    // is put two metres ahead of the puppet on the host.
    shooter->transform().SetEulerAngles({90, 0, 0});
    ASSERT_TRUE(g.Pump([&] {
        return glm::distance(puppet->transform().position(), shooter->transform().position()) < 0.05f &&
               std::abs(puppet->transform().eulerAngles().y) < 1.0f;
    }));
    SpawnerScript* spawner = HudOf(g.host())->flow.Spawner->GetComponent<SpawnerScript>();
    GameObject* zombieObject = spawner->ZombiePooler->getPooledObject();
    ASSERT_NE(zombieObject, nullptr);
    Zombie* zombie = zombieObject->GetComponent<Zombie>();
    zombieObject->transform().SetPosition(puppet->transform().position() + glm::vec3(2.0f, 0.0f, 0.0f));
    zombie->health = 1.0f;
    zombieObject->SetActive(true);
    const int before = spawner->kills[1];

    ASSERT_EQ(shooter->progression.exp, 0);
    // What the client's own world says of kills gives nothing: experience is the host's to give.
    MatchEvents::Of(client.world()).experienceGained.Emit(shooter->gameObject());
    EXPECT_EQ(shooter->progression.exp, 0);

    HudOf(client)->Shoot();  // the basic button
    ASSERT_TRUE(g.Pump([&] { return !zombieObject->activeSelf(); }, 10.0));
    EXPECT_EQ(zombie->killedBy, 1);
    EXPECT_EQ(spawner->kills[1], before + 1) << "the host credits the kill to player 1";
    EXPECT_EQ(puppet->gameObject().GetComponent<HeroReplication>()->abilitiesReplayed(), 1u);
    // The host tells the shooter's phone, whose hero gains the point; the host's copy gains too.
    ASSERT_TRUE(g.Pump([&] { return shooter->progression.exp == 1; }, 10.0));
    EXPECT_EQ(puppet->progression.exp, 1);
    g.Pump([] { return false; }, 0.2);
    EXPECT_EQ(shooter->progression.exp, 1) << "one point for one kill";
    EXPECT_EQ(HeroOfPlayer(g.host(), 0)->progression.exp, 0) << "the host's own hero gains nothing of it";
}

// The client picks; the host's copy of its hero takes the same picks, and the host's bolt for it
// carries the values those picks give, whatever the client's own copy says. The other client shows
// the same bolt with the host's values.
TEST(LanMatch, TheHostFiresATeammatesAttackWithTheValuesOfTheTeammatesPicks) {
    LanMatch g;
    ASSERT_TRUE(g.Begin(2));
    ASSERT_TRUE(g.PickAndPlay());
    MenuPeer& client = g.peer(1);
    InputManager* clientHud = HudOf(client);
    Movement* own = clientHud->playerScript.get();
    Movement* copy = HeroOfPlayer(g.host(), 1);
    ASSERT_NE(copy, nullptr);
    OutOfHarm(*own);
    ASSERT_TRUE(g.Pump([&] { return copy->progression.picks == 1; }));
    EXPECT_EQ(copy->progression.active1, 0);
    EXPECT_EQ(copy->abilities.stats.basicDamage, 50);

    // Four kills of player 1 on the host: a level on both phones, and a pick owed.
    for (int i = 0; i < 4; ++i) MatchEvents::Of(g.host().world()).zombieKilled.Emit(1, 0);
    ASSERT_TRUE(g.Pump([&] { return own->progression.level == 2; }));
    EXPECT_EQ(copy->progression.level, 2);
    clientHud->SkillInfoPressed(10);  // Arcane Mind: every Mage attack a quarter stronger
    clientHud->LevelItPressed();
    ASSERT_TRUE(g.Pump([&] { return copy->progression.picks == 2; }));
    EXPECT_FLOAT_EQ(copy->abilities.stats.spellPower, 1.25f);

    // A tampered client: its own copy claims a huge bolt. The host's bolt has 50 x 1.25.
    own->abilities.stats.basicDamage = 1000000000;
    g.Pump([] { return false; }, 1.0);  // past the basic attack's cooldown
    auto* rep = copy->gameObject().GetComponent<HeroReplication>();
    const uint32_t replayed = rep->abilitiesReplayed();
    own->AbilityUse(0);
    ASSERT_TRUE(g.Pump([&] { return rep->abilitiesReplayed() == replayed + 1 && !copy->abilities.ToBasic; }));
    ASSERT_TRUE(copy->lastProyectil);
    const auto* bolt = copy->lastProyectil->GetComponent<BasicProyectile>();
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->attack.damage, 63);
    EXPECT_EQ(bolt->attack.owner, 1);

    Movement* shown = HeroOfPlayer(g.peer(2), 1);
    ASSERT_NE(shown, nullptr);
    auto* shownRep = shown->gameObject().GetComponent<HeroReplication>();
    ASSERT_TRUE(g.Pump([&] { return shownRep->abilitiesReplayed() == 1 && !shown->abilities.ToBasic; }));
    ASSERT_TRUE(shown->lastProyectil);
    EXPECT_EQ(shown->lastProyectil->GetComponent<BasicProyectile>()->attack.damage, 63);
}

// A zombie of the host's strikes the client's hero there; the strike goes to the client, whose
// hero takes it by its own rules: health falls once per invulnerability.
TEST(LanMatch, AHostZombieStrikesAClientsHeroAndItsHealthFallsOnTheClient) {
    LanMatch g;
    ASSERT_TRUE(g.Begin(1));
    ASSERT_TRUE(g.PickAndPlay());
    MenuPeer& client = g.peer(1);
    Movement* own = HudOf(client)->playerScript.get();
    Movement* copy = HeroOfPlayer(g.host(), 1);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(
        g.Pump([&] { return glm::distance(copy->transform().position(), own->transform().position()) < 0.05f; }));
    const float full = own->vitals.health;
    // A strike in the client's own world hurts nothing: the host's zombies are the ones that strike.
    MatchEvents::Of(client.world()).heroDamaged.Emit(own->gameObject(), 30.0f, glm::vec2(1.0f, 0.0f));
    EXPECT_FLOAT_EQ(own->vitals.health, full);
    SpawnerScript* spawner = HudOf(g.host())->flow.Spawner->GetComponent<SpawnerScript>();
    GameObject* zombieObject = spawner->ZombiePooler->getPooledObject();
    ASSERT_NE(zombieObject, nullptr);
    zombieObject->transform().SetPosition(copy->transform().position() + glm::vec3(1.0f, 0.0f, 0.0f));
    zombieObject->SetActive(true);

    ASSERT_TRUE(g.Pump([&] { return own->vitals.health < full; }, 20.0)) << "the client's hero was struck";
    const float struck = client.world().clock.time();
    auto* rep = own->gameObject().GetComponent<HeroReplication>();
    EXPECT_GE(rep->strikesTaken(), 1u);
    // Within one invulnerability the hero takes one strike, however many the zombie swings.
    const float once = own->vitals.health;
    g.Pump([&] { return client.world().clock.time() > struck + 0.9f; });
    EXPECT_FLOAT_EQ(own->vitals.health, once);
    // The owner shows the hit; the host's copy shows the owner's health a sample later.
    ASSERT_TRUE(g.Pump([&] { return std::abs(copy->vitals.health - own->vitals.health) < 0.01f; }));
}

TEST(LanMatch, AHeroThatDiesOnItsOwnersPhoneLeavesEveryPhone) {
    LanMatch g;
    ASSERT_TRUE(g.Begin(2));
    ASSERT_TRUE(g.PickAndPlay());
    // A joiner's hero, then the host's: each dies on its own phone only, and goes everywhere.
    for (size_t dying : {size_t{1}, size_t{0}}) {
        Movement* own = HudOf(g.peer(dying))->playerScript.get();
        ASSERT_NE(own, nullptr);
        const int owner = own->owner;
        // On the other phones the puppet takes no damage and does not die of its owner's health.
        for (size_t i = 0; i < g.peers.size(); ++i)
            if (i != dying) {
                Movement* puppet = HeroOfPlayer(g.peer(i), owner);
                ASSERT_NE(puppet, nullptr);
                puppet->ApplyDamage(500.0f, {1, 0});
                EXPECT_GT(puppet->vitals.health, 0.0f);
            }
        // A hit on its owner's phone shows on every other phone: the teammate's health bar.
        own->ApplyDamage(30.0f, {1, 0});
        for (size_t i = 0; i < g.peers.size(); ++i)
            if (i != dying) {
                auto* rep = HeroOfPlayer(g.peer(i), owner)->gameObject().GetComponent<HeroReplication>();
                ASSERT_TRUE(g.Pump([&] {
                    GameObject* bar = rep->healthBar();
                    auto* fill = bar != nullptr ? bar->GetChild(0)->GetComponent<Image>() : nullptr;
                    return fill != nullptr && std::abs(fill->fillAmount - own->vitals.health / own->vitals.maxHealth) < 0.01f;
                })) << "player " << owner << "'s bar on peer " << i;
                Shot(g.peer(i), "teammate_bar_" + std::to_string(owner) + "_on_" + std::to_string(i));
            }
        own->vitals.health = 0.0f;
        ASSERT_TRUE(g.Pump([&] {
            for (auto& p : g.peers)
                if (HeroOfPlayer(*p, owner) != nullptr) return false;
            return true;
        })) << "player " << owner << "'s hero is gone from every phone";
        for (auto& p : g.peers) EXPECT_EQ(NetSession::Of(p->world()).stats().messagesDropped, 0u);
    }
}

// Messages a hostile or broken peer could send; each is dropped with a log line and changes
// nothing.
TEST(LanMatch, HostileReplicationIsDroppedWithALogLine) {
    LanMatch g;
    ASSERT_TRUE(g.Begin(1));
    ASSERT_TRUE(g.PickAndPlay());
    World& host = g.host().world();
    NetSession& session = NetSession::Of(host);
    NetConnection* fromClient = session.FindConnection(1);
    ASSERT_NE(fromClient, nullptr);
    Movement* hostHero = HeroOfPlayer(g.host(), 0);
    Movement* puppet = HeroOfPlayer(g.host(), 1);
    auto* rep = puppet->gameObject().GetComponent<HeroReplication>();
    host.log.capture = true;

    auto state = [&](glm::vec2 position) {
        HeroReplication::State s;
        s.sequence = 1000000;
        s.time = 1.0e6f;
        s.position = position;
        s.health = 80.0f;
        s.maxHealth = 100;
        return s;
    };
    auto command = [&](uint32_t id, const Movement& target, const std::function<void(NetWriter&)>& args) {
        NetWriter w;
        w.StartMessage(static_cast<uint16_t>(NetMessageType::ServerCommand));
        w.WritePackedUInt32(id);
        w.WriteNetId(target.netId());
        args(w);
        EXPECT_TRUE(w.FinishMessage());
        return w;
    };
    const float nan = std::nanf("");
    const struct {
        const char* what;
        NetWriter message;
        int channel;
        const char* logged;
    } cases[] = {
        {"a state for a hero it does not own",
         command(HeroReplication::kCmdHeroStateId, *hostHero,
                 [&](NetWriter& w) {
                     HeroReplication::WriteState(w, state({0, 0}));
                 }),
         net_limits::kStateChannel, "which that connection does not own"},
        {"a position that is not finite",
         command(HeroReplication::kCmdHeroStateId, *puppet,
                 [&](NetWriter& w) {
                     HeroReplication::WriteState(w, state({nan, 0}));
                 }),
         net_limits::kStateChannel, "CmdHeroState with malformed arguments"},
        {"a position off the map",
         command(HeroReplication::kCmdHeroStateId, *puppet,
                 [&](NetWriter& w) {
                     HeroReplication::WriteState(w, state({500, 3}));
                 }),
         net_limits::kStateChannel, "is off the map"},
        {"an ability index out of range",
         command(HeroReplication::kCmdHeroAbilityId, *puppet,
                 [&](NetWriter& w) {
                     HeroReplication::CastIntent c;
                     c.ability = 7;
                     HeroReplication::WriteIntent(w, c);
                 }),
         net_limits::kChannel, "ability index 7 is out of range"},
        {"a death of a hero it does not own", command(HeroReplication::kCmdHeroDiedId, *hostHero, [](NetWriter&) {}),
         net_limits::kChannel, "which that connection does not own"},
    };
    for (const auto& c : cases) {
        const glm::vec3 shown = puppet->transform().position();
        const uint32_t applied = rep->statesApplied();
        host.log.Clear();
        session.DeliverToServer(*fromClient, c.message.data(), c.message.size(), c.channel);
        EXPECT_TRUE(host.log.Contains(c.logged)) << c.what;
        EXPECT_EQ(rep->statesApplied(), applied) << c.what;
        g.Pump([] { return false; }, 0.05);  // the client's own samples go on meanwhile
        EXPECT_EQ(rep->abilitiesReplayed(), 0u) << c.what;
        EXPECT_LT(glm::distance(puppet->transform().position(), shown), 0.5f) << c.what;
        EXPECT_NE(HeroOfPlayer(g.host(), 0), nullptr) << c.what;
        EXPECT_GT(hostHero->vitals.health, 0.0f) << c.what;
    }
    // The same message with a sound position is taken: the cases above failed for their fault.
    const NetWriter sound = command(HeroReplication::kCmdHeroStateId, *puppet, [&](NetWriter& w) {
        HeroReplication::WriteState(w, state(glm::vec2(puppet->transform().position().x, 1.0f)));
    });
    const uint32_t applied = rep->statesApplied();
    session.DeliverToServer(*fromClient, sound.data(), sound.size(), net_limits::kStateChannel);
    EXPECT_EQ(rep->statesApplied(), applied + 1);

    // A client takes no state for its own hero, whoever sends it.
    World& client = g.peer(1).world();
    client.log.capture = true;
    Movement* own = HudOf(g.peer(1))->playerScript.get();
    NetWriter call;
    call.StartMessage(static_cast<uint16_t>(NetMessageType::ClientCall));
    call.WritePackedUInt32(HeroReplication::kRpcHeroStateId);
    call.WriteNetId(own->netId());
    HeroReplication::WriteState(call, state({0, 0}));
    ASSERT_TRUE(call.FinishMessage());
    const glm::vec3 where = own->transform().position();
    NetSession::Of(client).DeliverToClient(call.data(), call.size(), net_limits::kStateChannel);
    EXPECT_TRUE(client.log.Contains("belongs to this phone"));
    EXPECT_EQ(own->transform().position(), where);
}

// A client's ability uses, picks, and the messages only the host may send, when they are forged:
// each is dropped with one log line and changes nothing on the host's copy of the hero or the
// host's own. The real readers take them, as the network hands them over.
TEST(LanMatch, HostileIntentsPicksStrikesAndExperienceAreDroppedWithALogLine) {
    LanMatch g;
    ASSERT_TRUE(g.Begin(1));
    ASSERT_TRUE(g.PickAndPlay());
    World& host = g.host().world();
    NetSession& session = NetSession::Of(host);
    NetConnection* fromClient = session.FindConnection(1);
    ASSERT_NE(fromClient, nullptr);
    Movement* hostHero = HeroOfPlayer(g.host(), 0);
    Movement* copy = HeroOfPlayer(g.host(), 1);
    Movement* own = HudOf(g.peer(1))->playerScript.get();
    auto* rep = copy->gameObject().GetComponent<HeroReplication>();
    ASSERT_TRUE(g.Pump([&] { return copy->progression.picks == 1 && rep->hasSamples(); }));
    host.log.capture = true;
    // Round 1's zombies would reach the heroes meanwhile: both stay out of their reach's effect,
    // so what changes their health here is a message alone.
    for (Movement* m : {hostHero, own}) OutOfHarm(*m);
    const float hostHealth = hostHero->vitals.health;
    const float ownHealth = own->vitals.health;

    // An intent as the client's hero would send it now, `offset` away from where it stands.
    auto intent = [&](int ability, glm::vec2 offset = {0, 0}, float later = 0.0f) {
        HeroReplication::CastIntent c;
        c.ability = ability;
        const glm::vec3 p = own->transform().position();
        c.position = glm::vec2(p.x, p.z) + offset;
        c.time = g.peer(1).world().clock.time() + later;
        return c;
    };
    auto message = [](NetMessageType type, uint32_t id, const Movement& target,
                      const std::function<void(NetWriter&)>& args) {
        NetWriter w;
        w.StartMessage(static_cast<uint16_t>(type));
        w.WritePackedUInt32(id);
        w.WriteNetId(target.netId());
        args(w);
        EXPECT_TRUE(w.FinishMessage());
        return w;
    };
    auto use = [&](const HeroReplication::CastIntent& c) {
        return message(NetMessageType::ServerCommand, HeroReplication::kCmdHeroAbilityId, *copy,
                       [c](NetWriter& w) { HeroReplication::WriteIntent(w, c); });
    };
    auto pick = [&](const Movement& target, int character, int skill) {
        return message(NetMessageType::ServerCommand, HeroReplication::kCmdHeroPickId, target, [=](NetWriter& w) {
            w.WriteInt(character);
            w.WriteInt(skill);
        });
    };
    const struct {
        const char* what;
        std::function<NetWriter()> make;
        const char* logged;
    } cases[] = {
        {"an ability use that carries attack values",
         [&] {
             return message(NetMessageType::ServerCommand, HeroReplication::kCmdHeroAbilityId, *copy,
                            [&](NetWriter& w) {
                                HeroReplication::WriteIntent(w, intent(0));
                                HeroReplication::AbilityCast huge;
                                huge.stats.basicDamage = 1000000000;
                                HeroReplication::WriteCastValues(w, huge);
                            });
         },
         "CmdHeroAbility with malformed arguments"},
        {"a spell not picked", [&] { return use(intent(1)); }, "player 1 has not picked ability 1"},
        {"a cast far from the hero",
         [&] {
             return use(intent(0, {12.0f, 0.0f}));
         },
         "m from the hero"},
        {"a cast at a time the hero's samples do not reach",
         [&] {
             return use(intent(0, {0, 0}, 30.0f));
         },
         "no sample of the hero lies near its time"},
        {"an upgrade as the second pick, with no level for it", [&] { return pick(*copy, 0, 5); },
         "skill 5 is no pick player 1 may make at level 1 with 1 made"},
        {"the first pick again", [&] { return pick(*copy, 0, 0); }, "skill 0 is no pick player 1"},
        {"a pick for another class", [&] { return pick(*copy, 2, 10); }, "character 2 is not the class of player 1"},
        {"a pick for the host's hero", [&] { return pick(*hostHero, 0, 10); }, "which that connection does not own"},
        {"a strike from a client",
         [&] {
             return message(NetMessageType::ClientCall, HeroReplication::kRpcHeroStrikeId, *hostHero, [](NetWriter& w) {
                 w.WriteFloat(500.0f);
                 w.WriteFloat(1.0f);
                 w.WriteFloat(0.0f);
             });
         },
         "RpcHeroStrike refused: client calls come only from the host"},
        {"experience from a client",
         [&] { return message(NetMessageType::ClientCall, HeroReplication::kRpcHeroExpId, *copy, [](NetWriter&) {}); },
         "RpcHeroExp refused: client calls come only from the host"},
    };
    auto countLines = [&](const char* text) {
        int n = 0;
        for (const auto& line : host.log.lines()) n += line.text.find(text) != std::string::npos ? 1 : 0;
        return n;
    };
    for (const auto& c : cases) {
        const uint32_t replayed = rep->abilitiesReplayed();
        const HeroProgression before = copy->progression;
        const AbilityStats stats = copy->abilities.stats;
        // Each row starts a new second of the drop log, so its refusal writes its own full line.
        session.FlushDropSummaries();
        host.log.Clear();
        const NetWriter m = c.make();
        session.DeliverToServer(*fromClient, m.data(), m.size(), net_limits::kChannel);
        EXPECT_EQ(countLines(c.logged), 1) << c.what;
        g.Pump([] { return false; }, 0.05);
        EXPECT_EQ(rep->abilitiesReplayed(), replayed) << c.what;
        EXPECT_FALSE(copy->abilities.AnyPending()) << c.what;
        EXPECT_EQ(copy->progression.picks, before.picks) << c.what;
        EXPECT_EQ(copy->progression.pasive1, before.pasive1) << c.what;
        EXPECT_EQ(copy->progression.exp, before.exp) << c.what;
        EXPECT_EQ(copy->abilities.stats.spellPower, stats.spellPower) << c.what;
        EXPECT_FLOAT_EQ(hostHero->vitals.health, hostHealth) << c.what;
        EXPECT_EQ(hostHero->progression.exp, 0) << c.what;
    }

    // A use the cooldown allows is fired; the same again a tenth of a second later is not.
    g.Pump([] { return false; }, 1.0);
    const uint32_t replayed = rep->abilitiesReplayed();
    const NetWriter first = use(intent(0));
    session.DeliverToServer(*fromClient, first.data(), first.size(), net_limits::kChannel);
    EXPECT_EQ(rep->abilitiesReplayed(), replayed + 1) << "a sound use passes every check";
    host.log.Clear();
    const NetWriter again = use(intent(0, {0, 0}, 0.1f));
    session.DeliverToServer(*fromClient, again.data(), again.size(), net_limits::kChannel);
    EXPECT_EQ(countLines("ability 0 was used again before its cooldown"), 1);
    EXPECT_EQ(rep->abilitiesReplayed(), replayed + 1);

    // A flood of refused uses in one second: every one counted, one full line and one summary.
    const uint64_t refusedBefore = session.stats().statesRefused;
    for (int i = 0; i < 500; ++i) session.DeliverToServer(*fromClient, again.data(), again.size(), net_limits::kChannel);
    session.FlushDropSummaries();
    EXPECT_EQ(session.stats().statesRefused, refusedBefore + 500);
    EXPECT_EQ(countLines("used again before its cooldown"), 2) << "the first line and one summary";
    EXPECT_EQ(countLines("Dropped 500 more ability uses from connection"), 1);
    EXPECT_EQ(rep->abilitiesReplayed(), replayed + 1);

    // On the client: a strike or experience for a hero that is not its own changes nothing.
    World& client = g.peer(1).world();
    client.log.capture = true;
    Movement* hostOnClient = HeroOfPlayer(g.peer(1), 0);
    ASSERT_NE(hostOnClient, nullptr);
    const NetWriter strike =
        message(NetMessageType::ClientCall, HeroReplication::kRpcHeroStrikeId, *hostOnClient, [](NetWriter& w) {
            w.WriteFloat(30.0f);
            w.WriteFloat(1.0f);
            w.WriteFloat(0.0f);
        });
    NetSession::Of(client).DeliverToClient(strike.data(), strike.size(), net_limits::kChannel);
    EXPECT_TRUE(client.log.Contains("Dropped a strike from the server: the hero of player 0 is not this phone's"));
    const NetWriter negative =
        message(NetMessageType::ClientCall, HeroReplication::kRpcHeroStrikeId, *own, [](NetWriter& w) {
            w.WriteFloat(-40.0f);  // a heal dressed as a strike
            w.WriteFloat(1.0f);
            w.WriteFloat(0.0f);
        });
    NetSession::Of(client).DeliverToClient(negative.data(), negative.size(), net_limits::kChannel);
    EXPECT_TRUE(client.log.Contains("Dropped a strike from the server: damage -40.000000 is out of range"));
    EXPECT_FLOAT_EQ(own->vitals.health, ownHealth);
}

}  // namespace
}  // namespace lf::testing

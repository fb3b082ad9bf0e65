// A LAN match of peers in one process, each a TestWorld with the real menu and match scenes:
// the first pick on every peer, a teammate walking and fighting on the host's screen (also at 5 %
// loss), a dead teammate leaving every screen, and hostile replication dropped with a log line.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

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
#include "../platform/net/lossy_relay.h"
#include "zombies/zombie.h"

namespace lf::testing {
namespace {

// LF_SHOT=<folder> keeps a picture of the peer's screen at 1280 x 720 and 2400 x 1080.
void Shot(MenuPeer& p, const std::string& name) {
    const char* keep = std::getenv("LF_SHOT");
    if (keep == nullptr) return;
    Renderer& renderer = *p.world().GetService<Renderer>();
    for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(2400, 1080)}) {
        renderer.SetResolution(size.x, size.y, false);
        p.tw->StepFrames(1);
        renderer.CaptureScreenshot(std::filesystem::path(keep) / (name + "_" + std::to_string(size.x) + ".png"));
    }
    renderer.SetResolution(1280, 720, false);
}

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

    shooter->AbilityUse(0);
    ASSERT_TRUE(g.Pump([&] { return !zombieObject->activeSelf(); }, 10.0));
    EXPECT_EQ(zombie->killedBy, 1);
    EXPECT_EQ(spawner->kills[1], before + 1) << "the host credits the kill to player 1";
    EXPECT_EQ(puppet->gameObject().GetComponent<HeroReplication>()->abilitiesReplayed(), 1u);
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
                 [&](NetWriter& w) { HeroReplication::WriteState(w, state({0, 0}), "Mago Quieto"); }),
         net_limits::kStateChannel, "which that connection does not own"},
        {"a position that is not finite",
         command(HeroReplication::kCmdHeroStateId, *puppet,
                 [&](NetWriter& w) { HeroReplication::WriteState(w, state({nan, 0}), "Mago Quieto"); }),
         net_limits::kStateChannel, "CmdHeroState with malformed arguments"},
        {"a position off the map",
         command(HeroReplication::kCmdHeroStateId, *puppet,
                 [&](NetWriter& w) { HeroReplication::WriteState(w, state({500, 3}), "Mago Quieto"); }),
         net_limits::kStateChannel, "is off the map"},
        {"an ability index out of range",
         command(HeroReplication::kCmdHeroAbilityId, *puppet,
                 [&](NetWriter& w) { HeroReplication::WriteAbility(w, 7, HeroReplication::AbilityCast{}); }),
         net_limits::kChannel, "ability index 7 is out of range"},
        {"a death of a hero it does not own",
         command(HeroReplication::kCmdHeroDiedId, *hostHero, [](NetWriter&) {}), net_limits::kChannel,
         "which that connection does not own"},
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
        HeroReplication::WriteState(w, state(glm::vec2(puppet->transform().position().x, 1.0f)), "Mago Quieto");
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
    HeroReplication::WriteState(call, state({0, 0}), "Mago Quieto");
    ASSERT_TRUE(call.FinishMessage());
    const glm::vec3 where = own->transform().position();
    NetSession::Of(client).DeliverToClient(call.data(), call.size(), net_limits::kStateChannel);
    EXPECT_TRUE(client.log.Contains("belongs to this phone"));
    EXPECT_EQ(own->transform().position(), where);
}

}  // namespace
}  // namespace lf::testing

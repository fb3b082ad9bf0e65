// The shared zombies of a LAN match, peers in one process with the real scenes: a client shows
// the host's zombies where the host has them at the same host time, in its own physics and
// lights, with their hits, effects and deaths; under loss no shown zombie stands frozen; and
// hostile zombie messages change nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "lan_match_peers.h"
#include "match/object_pooler_script.h"
#include "match/spawner_script.h"
#include "net/zombie_sync.h"
#include "platform/input/virtual_input.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "shared/match_events.h"
#include "zombies/damage_numbers.h"
#include "zombies/zombie.h"
#include "zombies/zombie_feedback.h"

namespace lf::testing {
namespace {

ZombieSync* SyncOf(MenuPeer& p) {
    for (uint32_t id = 1; id < 64; ++id)
        if (GameObject* o = NetSession::Of(p.world()).FindSpawned(id))
            if (auto* s = o->GetComponent<ZombieSync>()) return s;
    return nullptr;
}

DamageNumbers* NumbersOf(MenuPeer& p) {
    GameObject* o = p.world().Find(DamageNumbers::kObjectName);
    return o != nullptr ? o->GetComponent<DamageNumbers>() : nullptr;
}

ObjectPoolerScript* PoolOf(MenuPeer& p) {
    SpawnerScript* spawner = HudOf(p)->flow.Spawner->GetComponent<SpawnerScript>();
    return spawner->ZombiePooler.get();
}

Zombie* ZombieAt(MenuPeer& p, size_t slot) {
    ObjectPoolerScript* pool = PoolOf(p);
    if (slot >= pool->pooledObjects.size()) return nullptr;
    GameObject* o = pool->pooledObjects[slot].get();
    return o != nullptr ? o->GetComponent<Zombie>() : nullptr;
}

glm::vec2 Flat(glm::vec3 p) { return {p.x, p.z}; }
glm::vec3 Flat3(glm::vec2 p) { return {p.x, 0.0f, p.y}; }

// Where the host's zombies stood, frame by frame, by host time: to compare a client's screen
// with the host's at the host time the client shows.
struct HostHistory {
    struct Frame {
        float time;
        std::map<size_t, glm::vec2> at;  // slot -> position, zombies in play
    };
    std::vector<Frame> frames;
    void Record(MenuPeer& host) {
        Frame f{host.world().clock.time(), {}};
        ObjectPoolerScript* pool = PoolOf(host);
        for (size_t i = 0; i < pool->pooledObjects.size(); ++i)
            if (Zombie* z = ZombieAt(host, i); z != nullptr && z->gameObject().activeSelf() && z->spawned)
                f.at[i] = Flat(z->transform().position());
        frames.push_back(std::move(f));
    }
    // The host's frame nearest `time`, or null.
    const Frame* At(float time) const {
        const Frame* best = nullptr;
        for (const Frame& f : frames)
            if (best == nullptr || std::abs(f.time - time) < std::abs(best->time - time)) best = &f;
        return best != nullptr && std::abs(best->time - time) < 0.02f ? best : nullptr;
    }
};

// The host puts `count` zombies from its pool on the field, a few metres round its hero, and its
// round controller spawns no more of its own. The heroes take no strikes (their invulnerability
// after a hit never ends), so that no phone's match ends under the test.
std::vector<Zombie*> ReleaseZombies(LanMatch& g, int count) {
    for (auto& p : g.peers) OutOfHarm(*HudOf(*p)->playerScript);
    MenuPeer& host = g.host();
    HudOf(host)->flow.Spawner->SetActive(false);
    std::vector<Zombie*> out;
    ObjectPoolerScript* pool = PoolOf(host);
    const glm::vec3 hero = HudOf(host)->playerScript->transform().position();
    for (int i = 0; i < count; ++i) {
        GameObject* o = pool->getPooledObject();
        if (o == nullptr) break;
        const float a = 6.2832f * static_cast<float>(i) / static_cast<float>(count);
        o->transform().SetPosition(hero + glm::vec3(6.0f * std::cos(a), 0.0f, 6.0f * std::sin(a)));
        Zombie* z = o->GetComponent<Zombie>();
        z->health = 1.0e6f;  // nobody kills them by accident
        z->speed = 2.5f;
        o->SetActive(true);
        out.push_back(z);
    }
    return out;
}

// Walks the host's hero round a square, a leg every `legSeconds`, so that its zombies keep moving.
struct SquareWalk {
    MenuPeer& host;
    float legSeconds = 0.7f;
    void Step() {
        static constexpr glm::vec2 kLegs[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        const int leg = static_cast<int>(host.world().clock.time() / legSeconds) % 4;
        VirtualInput& stick = *host.world().GetService<VirtualInput>();
        stick.SetAxis(kHorizontalAxis, kLegs[leg].x);
        stick.SetAxis(kVerticalAxis, kLegs[leg].y);
    }
};

TEST(ZombieSync, AClientShowsTheHostsZombiesWhereTheHostHasThemInItsPhysicsAndLights) {
    LanMatch g;
    ASSERT_TRUE(g.Begin(1));
    ASSERT_TRUE(g.PickAndPlay());
    MenuPeer& host = g.host();
    MenuPeer& client = g.peer(1);
    ASSERT_NE(SyncOf(host), nullptr);
    ASSERT_NE(SyncOf(client), nullptr);
    int aimedAtFollowers = 0;
    Connection aim = MatchEvents::Of(client.world()).zombieInAim.Connect([&](GameObject&, GameObject& zombie) {
        if (auto* z = zombie.GetComponent<Zombie>(); z != nullptr && z->follower()) ++aimedAtFollowers;
    });

    const std::vector<Zombie*> released = ReleaseZombies(g, 6);
    ASSERT_EQ(released.size(), 6u);
    SquareWalk walk{host};
    HostHistory history;
    float worst = 0.0f;
    size_t compared = 0;
    std::map<size_t, glm::vec2> firstSeen;
    std::map<size_t, float> travelled;
    const float until = host.world().clock.time() + 5.0f;
    g.Pump([&] {
        walk.Step();
        history.Record(host);
        const float shown = SyncOf(client)->followers().playbackTime();
        const HostHistory::Frame* then = history.At(shown);
        for (size_t slot = 0; slot < PoolOf(client)->pooledObjects.size(); ++slot) {
            Zombie* z = ZombieAt(client, slot);
            if (z == nullptr || !z->gameObject().activeSelf()) continue;
            const glm::vec2 at = Flat(z->transform().position());
            if (!firstSeen.count(slot)) firstSeen[slot] = at;
            travelled[slot] = std::max(travelled[slot], glm::distance(at, firstSeen[slot]));
            if (then == nullptr || !then->at.count(slot)) continue;
            worst = std::max(worst, glm::distance(at, then->at.at(slot)));
            ++compared;
        }
        return host.world().clock.time() > until;
    });

    EXPECT_EQ(SyncOf(client)->followers().inPlay(), 6u) << "every host zombie shows on the client";
    EXPECT_GT(compared, 1000u);
    EXPECT_LT(worst, 0.5f) << "a shown zombie stands within 0.5 m of the host's at the host time shown";
    for (const auto& [slot, far] : travelled) EXPECT_GT(far, 1.0f) << "slot " << slot << " walked";
    for (size_t slot = 0; slot < 6; ++slot) {
        Zombie* z = ZombieAt(client, slot);
        ASSERT_NE(z, nullptr);
        EXPECT_TRUE(z->follower());
        EXPECT_TRUE(z->gameObject().GetComponent<RigidBody>()->isKinematic()) << "moved kinematically";
        EXPECT_EQ(z->sprite->GetComponent<SpriteRenderer>()->sprite,
                  ZombieAt(host, slot)->sprite->GetComponent<SpriteRenderer>()->sprite)
            << "the host's picture";
    }
    EXPECT_GT(aimedAtFollowers, 0) << "the client's aiming light sees the shown zombies";
    EXPECT_EQ(SyncOf(client)->stats().dropped, 0u);
    EXPECT_EQ(NetSession::Of(client.world()).stats().messagesDropped, 0u);
    // A zombie knocked off the map shows at the map's edge and holds up none of the others.
    ZombieAt(host, 0)->transform().SetPosition(glm::vec3(1000.0f, 0.0f, -1000.0f));
    g.Pump([] { return false; }, 0.3);
    EXPECT_EQ(SyncOf(client)->stats().dropped, 0u);
    EXPECT_TRUE(ZombieAt(client, 0)->gameObject().activeSelf());
    EXPECT_LT(glm::distance(ZombieAt(client, 1)->transform().position(), ZombieAt(host, 1)->transform().position()),
              1.0f);

    // A client's own round controller cannot put a zombie in play by itself.
    GameObject* spare = PoolOf(client)->pooledObjects[20].get();
    spare->SetActive(true);
    EXPECT_FALSE(spare->activeSelf());
    Shot(client, "zombies_on_client");
    Shot(host, "zombies_on_host");
}

TEST(ZombieSync, TheHostsHitsEffectsAndDeathsShowOnTheClient) {
    LanMatch g;
    ASSERT_TRUE(g.Begin(1));
    ASSERT_TRUE(g.PickAndPlay());
    MenuPeer& host = g.host();
    MenuPeer& client = g.peer(1);
    const std::vector<Zombie*> released = ReleaseZombies(g, 3);
    ASSERT_EQ(released.size(), 3u);
    ASSERT_TRUE(g.Pump([&] { return SyncOf(client)->followers().inPlay() == 3; }, 10.0));
    Zombie* hit = released[0];
    Zombie* shownHit = ZombieAt(client, 0);
    ASSERT_TRUE(shownHit->gameObject().activeSelf());

    // A blow: the bar shows with the host's health, the body flashes, the damage floats up.
    hit->ApplyDamage(0, 0, 250000.0f);
    bool flashed = false;
    bool numbered = false;
    ASSERT_TRUE(g.Pump(
        [&] {
            flashed = flashed || shownHit->gameObject().GetComponent<ZombieFeedback>()->flashing();
            for (size_t i = 0; i < DamageNumbers::kCount; ++i)
                if (Label* l = NumbersOf(client)->label(i);
                    l != nullptr && l->gameObject().activeSelf() && l->text == "250000")
                    numbered = true;
            auto* fill = shownHit->myHpbar.object() != nullptr
                             ? shownHit->myHpbar.object()->GetChild(0)->GetComponent<Image>()
                             : nullptr;
            return flashed && numbered && shownHit->myHpbar.shown() && fill != nullptr &&
                   std::abs(fill->fillAmount - 0.75f) < 0.01f;
        },
        10.0))
        << "flash, number and bar";
    // Each effect's look follows the host's.
    const struct {
        const char* what;
        std::function<void(Zombie&)> cause;
        std::function<GameObject*(Zombie&)> look;
    } effects[] = {
        {"freeze", [](Zombie& z) { z.Stun(3.0f); }, [](Zombie& z) { return z.FrozenSprite.get(); }},
        {"poison", [](Zombie& z) { z.Poison(0.0001f, 0); }, [](Zombie& z) { return z.PoisonAura.get(); }},
        {"burn", [](Zombie& z) { z.Burn(0.0001f, 0); }, [](Zombie& z) { return z.FireAura.get(); }},
    };
    for (const auto& e : effects) {
        e.cause(*released[1]);
        EXPECT_TRUE(g.Pump([&] { return e.look(*ZombieAt(client, 1))->activeSelf(); }, 10.0)) << e.what;
    }
    Shot(client, "zombie_effects_on_client");

    // A kill: the zombie leaves the client's screen with its puff where it fell; a time-out
    // leaves quietly.
    auto puffsNear = [&](glm::vec2 at) {
        int n = 0;
        for (GameObject* o : client.world().allObjects())
            if (o->activeSelf() && o->GetComponent<ZombieDeathPuff>() != nullptr &&
                glm::distance(Flat(o->transform().position()), at) < 0.5f)
                ++n;
        return n;
    };
    // The kill's slot is taken again in the same frame, elsewhere (the round controller takes a
    // freed zombie at once): the client ends the old life where it fell and shows the new one
    // where it begins, never sliding one into the other.
    const glm::vec2 fell = Flat(hit->transform().position());
    Zombie* shownZero = ZombieAt(client, 0);
    const uint32_t livesBefore = shownZero->lives();
    hit->ApplyDamage(1, 0, 1.0e7f);
    ASSERT_FALSE(hit->gameObject().activeSelf());
    GameObject* again = PoolOf(host)->getPooledObject();
    ASSERT_EQ(again, &hit->gameObject()) << "the pool hands out its earliest free zombie";
    again->transform().SetPosition(Flat3(fell) + glm::vec3(-6, 0, 0));
    again->SetActive(true);
    float worstStep = 0.0f;
    glm::vec2 last = Flat(shownZero->transform().position());
    uint32_t lastLife = livesBefore;
    bool puffed = false;
    ASSERT_TRUE(g.Pump(
        [&] {
            const glm::vec2 at = Flat(shownZero->transform().position());
            if (shownZero->gameObject().activeSelf() && shownZero->lives() == lastLife)
                worstStep = std::max(worstStep, glm::distance(at, last));
            last = at;
            lastLife = shownZero->lives();
            puffed = puffed || puffsNear(fell) == 1;
            return shownZero->gameObject().activeSelf() && shownZero->lives() == livesBefore + 1 &&
                   glm::distance(at, Flat(again->transform().position())) < 0.5f;
        },
        10.0))
        << "the new life shows where it is";
    EXPECT_TRUE(puffed) << "the kill puffs where the zombie fell";
    EXPECT_LT(worstStep, 0.3f) << "no life slides across the field";

    // A time-out leaves quietly.
    released[2]->timeToDie = host.world().clock.time();
    ASSERT_TRUE(g.Pump([&] { return !released[2]->gameObject().activeSelf(); }, 5.0));
    const glm::vec2 timedOut = Flat(released[2]->transform().position());
    ASSERT_TRUE(g.Pump([&] { return !ZombieAt(client, 2)->gameObject().activeSelf(); }, 10.0));
    EXPECT_EQ(puffsNear(timedOut), 0) << "a time-out leaves quietly";
    EXPECT_EQ(SyncOf(client)->followers().inPlay(), 2u);
    EXPECT_GE(SyncOf(client)->stats().deathsApplied, 2u);
}

// A crowd beyond the pool the scene made: the host's pool grows (a host whose pool may grow) and
// the client's grows alike, so that the new slots name the same zombies; the snapshot goes in
// several parts, and when the whole crowd leaves at once, its deaths in several messages.
TEST(ZombieSync, ACrowdBeyondThePoolGrowsTheClientsPoolAndLeavesAsOne) {
    LanMatch g;
    ASSERT_TRUE(g.Begin(1));
    ASSERT_TRUE(g.PickAndPlay());
    MenuPeer& host = g.host();
    MenuPeer& client = g.peer(1);
    ReleaseZombies(g, 1);
    constexpr size_t kCrowd = 289;  // a 17 x 17 grid, a metre apart
    PoolOf(host)->GrowTo(kCrowd + 1);
    const glm::vec3 centre = HudOf(host)->playerScript->transform().position();
    for (size_t i = 0; i < kCrowd; ++i) {
        GameObject* o = PoolOf(host)->pooledObjects[i + 1].get();
        o->transform().SetPosition(
            centre + glm::vec3(static_cast<float>(i % 17) - 8.0f, 0.0f, static_cast<float>(i / 17) - 8.0f));
        o->GetComponent<Zombie>()->speed = 0.0f;
        o->SetActive(true);
    }
    ASSERT_TRUE(g.Pump([&] { return SyncOf(client)->followers().inPlay() == kCrowd + 1; }, 30.0));
    EXPECT_EQ(PoolOf(client)->pooledObjects.size(), kCrowd + 1);
    Zombie* last = ZombieAt(client, kCrowd);
    ASSERT_NE(last, nullptr);
    EXPECT_LT(glm::distance(Flat(last->transform().position()), Flat(ZombieAt(host, kCrowd)->transform().position())),
              0.5f);
    // (A part carries at most 100 rows, so all 290 show only through parts that apply alone.)

    for (size_t i = 0; i < kCrowd; ++i) PoolOf(host)->pooledObjects[i + 1]->SetActive(false);
    ASSERT_TRUE(g.Pump([&] { return SyncOf(client)->followers().inPlay() == 1; }, 30.0)) << "every one of them left";
    EXPECT_TRUE(ZombieAt(client, 0)->gameObject().activeSelf());
    EXPECT_EQ(SyncOf(client)->stats().dropped, 0u);
    EXPECT_EQ(NetSession::Of(client.world()).stats().messagesDropped, 0u);
}

// Under loss the snapshots come late or not at all; every shown zombie still moves on while its
// host zombie walks.
TEST(ZombieSync, UnderLossNoShownZombieStandsFrozenForMoreThanAQuarterSecond) {
    for (const double loss : {0.05, 0.20}) {
        SCOPED_TRACE(loss);
        LanMatch g;
        ASSERT_TRUE(g.Begin(1, loss));
        ASSERT_TRUE(g.PickAndPlay());
        MenuPeer& host = g.host();
        MenuPeer& client = g.peer(1);
        ReleaseZombies(g, 8);
        ASSERT_TRUE(g.Pump([&] { return SyncOf(client)->followers().inPlay() == 8; }, 30.0));
        SquareWalk walk{host};
        HostHistory history;
        std::map<size_t, glm::vec2> lastAt;
        std::map<size_t, float> stillSince;
        float worstStill = 0.0f;
        const float until = client.world().clock.time() + 20.0f;
        g.Pump([&] {
            walk.Step();
            history.Record(host);
            const float now = client.world().clock.time();
            const float shown = SyncOf(client)->followers().playbackTime();
            for (size_t slot = 0; slot < 8; ++slot) {
                Zombie* z = ZombieAt(client, slot);
                if (z == nullptr) {
                    ADD_FAILURE() << "the client's zombie " << slot << " was removed";
                    return true;
                }
                const glm::vec2 at = Flat(z->transform().position());
                if (!lastAt.count(slot) || glm::distance(at, lastAt[slot]) > 1.0e-4f) {
                    lastAt[slot] = at;
                    stillSince[slot] = now;
                    continue;
                }
                // Standing: frozen only while the host's zombie walked over the time shown.
                const HostHistory::Frame* a = history.At(shown - 0.25f);
                const HostHistory::Frame* b = history.At(shown);
                if (a == nullptr || b == nullptr || !a->at.count(slot) || !b->at.count(slot)) continue;
                if (glm::distance(a->at.at(slot), b->at.at(slot)) > 0.3f)
                    worstStill = std::max(worstStill, now - stillSince[slot]);
            }
            return now > until;
        });
        ASSERT_GT(g.relay->dropped(), 0u);
        EXPECT_LE(worstStill, 0.25f);
        EXPECT_EQ(SyncOf(client)->followers().inPlay(), 8u);
    }
}

// Zombie messages a hostile or broken peer could send: each is dropped with a log line and
// changes nothing on the phone that got it.
TEST(ZombieSync, HostileZombieMessagesAreDroppedWithALogLine) {
    LanMatch g;
    ASSERT_TRUE(g.Begin(1));
    ASSERT_TRUE(g.PickAndPlay());
    MenuPeer& host = g.host();
    MenuPeer& client = g.peer(1);
    ReleaseZombies(g, 2);
    ASSERT_TRUE(g.Pump([&] { return SyncOf(client)->followers().inPlay() == 2; }, 10.0));
    ZombieSync* sync = SyncOf(client);

    auto call = [&](uint32_t id, const std::function<void(NetWriter&)>& args) {
        NetWriter w;
        w.StartMessage(static_cast<uint16_t>(NetMessageType::ClientCall));
        w.WritePackedUInt32(id);
        w.WriteNetId(sync->netId());
        args(w);
        EXPECT_TRUE(w.FinishMessage());
        return w;
    };
    auto part = [](uint32_t first, uint32_t end, std::vector<zombie_wire::Row> rows) {
        return [=](NetWriter& w) {
            zombie_wire::WritePart(w, zombie_wire::PartHeader{1u << 30, 1.0e6f, first, end}, rows);
        };
    };
    auto row = [](uint32_t slot, glm::vec2 at) {
        zombie_wire::Row r;
        r.slot = slot;
        r.position = at;
        return r;
    };
    const struct {
        const char* what;
        NetWriter message;
        int channel;
        const char* logged;
    } cases[] = {
        {"a slot past the pool's limit", call(ZombieSync::kRpcZombieStatesId, part(0, 5000, {row(4000, {0, 0})})),
         net_limits::kStateChannel, "its slot range is not a range of the pool"},
        {"a zombie off the map", call(ZombieSync::kRpcZombieStatesId, part(0, 32, {row(1, {300, -300})})),
         net_limits::kStateChannel, "a zombie stands off the map"},
        {"a part cut short", call(ZombieSync::kRpcZombieStatesId, [](NetWriter& w) { w.WritePackedUInt32(1); }),
         net_limits::kStateChannel, "RpcZombieStates with malformed arguments"},
        {"a death past the pool's limit",
         call(ZombieSync::kRpcZombieDeathsId,
              [](NetWriter& w) {
                  zombie_wire::WriteDeaths(
                      w, 1.0e6f, std::vector<zombie_wire::DeathRow>{{zombie_wire::kMaxSlots + 3, {}, true, 5.0f}});
              }),
         net_limits::kChannel, "a slot lies outside the pool"},
    };
    client.world().log.capture = true;
    ASSERT_NE(ZombieAt(client, 1), nullptr);
    for (const auto& c : cases) {
        // Each row starts a new second of the drop log, so its refusal writes its own full line
        // (within one second the rows of one reason would share a summary).
        NetSession::Of(client.world()).FlushDropSummaries();
        client.world().log.Clear();
        const size_t inPlay = sync->followers().inPlay();
        const size_t poolSize = PoolOf(client)->pooledObjects.size();
        NetSession::Of(client.world()).DeliverToClient(c.message.data(), c.message.size(), c.channel);
        EXPECT_TRUE(client.world().log.Contains(c.logged)) << c.what;
        EXPECT_EQ(sync->followers().inPlay(), inPlay) << c.what;
        EXPECT_EQ(PoolOf(client)->pooledObjects.size(), poolSize) << c.what << ": the pool did not grow";
        g.Pump([] { return false; }, 0.1);
        // It still shows the host's zombie (0.1 s behind a walk of 2.5 m/s).
        EXPECT_LT(glm::distance(ZombieAt(client, 1)->transform().position(), ZombieAt(host, 1)->transform().position()),
                  1.0f)
            << c.what;
        EXPECT_TRUE(ZombieAt(client, 1)->gameObject().activeSelf()) << c.what;
    }

    // A client that sends the host zombie snapshots is refused by the host.
    host.world().log.capture = true;
    NetConnection* fromClient = NetSession::Of(host.world()).FindConnection(1);
    ASSERT_NE(fromClient, nullptr);
    const NetWriter forged = call(ZombieSync::kRpcZombieStatesId, part(0, 32, {row(5, {1, 1})}));
    NetSession::Of(host.world()).DeliverToServer(*fromClient, forged.data(), forged.size(), net_limits::kStateChannel);
    EXPECT_TRUE(host.world().log.Contains("Dropped a message from connection 1"));
    EXPECT_FALSE(ZombieAt(host, 5)->gameObject().activeSelf());
}

}  // namespace
}  // namespace lf::testing

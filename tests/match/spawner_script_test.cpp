// The round loop with a real pool and real spawn points. The pooled zombies carry the real Zombie
// behaviour, disabled, for the stats the round controller writes; they leave play the way a zombie
// does (report, then deactivate), when the test says so. Heroes and pets are stand-ins tagged as
// the real ones with their behaviour disabled (its experience and owner are what count here).

#include "match/spawner_script.h"

#include <gtest/gtest.h>

#include "attacks/pet_script.h"
#include "heroes/movement.h"
#include "match/object_pooler_script.h"
#include "match/puerta_script.h"
#include "match/round_scaling.h"
#include "match/spawn_point_script.h"
#include "platform/ui/label.h"
#include "shared/settings_keys.h"
#include "shared/options_keys.h"
#include "shared/tags.h"
#include "support/test_world.h"
#include "zombies/zombie.h"

namespace lf::testing {
namespace {

// The key that SetUp registers and Build hands to the pool. Both must use the same one, since a
// pool that can't find its template stays empty.
constexpr const char* kStandIn = "StandInZombie";

// Leaves play the way a zombie does: report, then deactivate (back to the pool).
void Leave(GameObject& zombie, int killedBy, int attackKind = -1) {
    // The report comes while the zombie is still active. The last report of a wave starts the next
    // round inside this call, so that happens before the object is free in the pool again.
    zombie.world().FindWithTag(tag::kSpawner)->GetComponent<SpawnerScript>()->ZombieKilled(killedBy, attackKind);
    zombie.SetActive(false);
}

// A small match: SetUp registers the zombie template, Build makes the scene and Start sets the
// rounds going. The pointers refer to objects owned by the world in tw. A door or zombie can be
// destroyed during a test, so a kept pointer may outlive its object. Build appends to points and
// doors, so call it once per test.
struct Match : ::testing::Test {
    TestWorld tw;
    SpawnerScript* spawner = nullptr;
    ObjectPoolerScript* pool = nullptr;
    std::vector<SpawnPointScript*> points;
    std::vector<GameObject*> doors;
    Label* roundLabel = nullptr;
    Label* killLabel = nullptr;
    Label* aliveLabel = nullptr;

    // One spawn rectangle: its centre, its extent along world X and Z, and the round in which it
    // opens.
    struct Point {
        glm::vec3 at;
        glm::vec2 size;
        int round;
    };

    void SetUp() override {
        // Registered before any Build, because the pool makes its objects from this template as
        // the scene loads.
        tw->templates.Register(kStandIn, [](World& w) -> GameObject& {
            GameObject& z = w.CreateObject("zombie");
            z.tag = tag::kZombie;
            z.AddComponent<Zombie>().SetEnabled(false);  // only its stats are read here
            return z;
        });
    }

    // The default arguments give one open point, no doors and a pool larger than round 1's eight
    // zombies, so a test names only what it is about.
    void Build(int cap, std::vector<Point> pts = {{{10, 0, 0}, {4, 2}, 1}}, std::vector<int> doorRounds = {},
               int poolSize = 40) {
        tw.BuildScene([&](World& w) {
            for (const Point& p : pts) {
                GameObject& o = w.CreateObject("spawn");
                o.tag = tag::kSpawn;
                o.transform().localPosition = p.at;
                // A quarter turn about X lays the rectangle on the ground, which is why its local
                // Y extent ends up along world Z.
                o.transform().SetLocalEulerAngles({90, 0, 0});
                o.transform().localScale = {p.size.x, p.size.y, 1};
                auto& s = o.AddComponent<SpawnPointScript>();
                s.seActivaEnRonda = p.round;
                // Only round 1 points start open; one marked for round 4 begins closed and has to
                // be opened by the round loop.
                s.activado = p.round == 1;
                points.push_back(&s);
            }
            for (int r : doorRounds) {
                GameObject& d = w.CreateObject("door");
                d.tag = tag::kPuerta;
                d.AddComponent<PuertaScript>().desapareceEnRonda = r;
                doors.push_back(&d);
            }
            GameObject& p = w.CreateObject("ZombiePooler");
            pool = &p.AddComponent<ObjectPoolerScript>();
            pool->pooledObject = kStandIn;
            // Growth is left at the pool's default, so poolSize also limits how many zombies can
            // be in play together.
            pool->pooledAmount = poolSize;

            auto label = [&](const char* name) {
                GameObject& l = w.CreateObject(name);
                return &l.AddComponent<Label>();
            };
            roundLabel = label("round");
            killLabel = label("kills");
            aliveLabel = label("alive");

            GameObject& s = w.CreateObject("Spawner");
            s.tag = tag::kSpawner;
            spawner = &s.AddComponent<SpawnerScript>();
            spawner->maxZombiesSimultaneos = cap;
            spawner->ZombiePoolerObj = &p;
            spawner->rondaText = &roundLabel->gameObject();
            spawner->zombieText = &killLabel->gameObject();
            spawner->zombiesLeftText = &aliveLabel->gameObject();
            s.SetActive(false);  // inactive until round 1
        });
    }

    // A stand-in tagged `tag` carrying the disabled behaviour T.
    template <class T>
    T& StandIn(const char* tagName) {
        // The scope holds back the object's lifecycle until this function returns, so T is tagged
        // and disabled before any of its callbacks could run.
        World::BuildScope build(tw.world());
        GameObject& o = tw->CreateObject(tagName);
        o.tag = tagName;
        T& t = o.AddComponent<T>();
        t.SetEnabled(false);
        return t;
    }

    // What the HUD's start sequence does: activate the round controller, start round 1.
    void Start() {
        // Build leaves this object inactive, so it is woken before the round is raised.
        spawner->gameObject().SetActive(true);
        spawner->IncrementarRonda();
    }

    // Finds only zombies in play, as the idle ones in the pool are inactive. The result is a
    // snapshot, so a caller may loop over it and deactivate zombies on the way.
    std::vector<GameObject*> Alive() {
        std::vector<GameObject*> out;
        tw->FindAllWithTag(tag::kZombie, out);
        return out;
    }
};

TEST_F(Match, RoundOneWaitsTwoSecondsThenSendsEightZombies24SecondsApart) {
    Build(/*cap=*/30);
    Start();
    EXPECT_EQ(roundLabel->text, "Round: 1");
    EXPECT_EQ(roundLabel->color, Color::White());
    EXPECT_EQ(spawner->zombiesASpawnearRestantes, 8);

    std::vector<float> spawnTimes;
    int seen = 0;
    // 25 seconds at 60 frames a second. The eighth zombie is due at 2 + 7 * 2.4 = 18.8 s, which
    // leaves time for a ninth to show up if the count were wrong.
    for (int frame = 0; frame < 60 * 25; ++frame) {
        tw.StepFrames(1);
        const int alive = static_cast<int>(Alive().size());
        // Records one time per rise in the count, so two zombies arriving in the same frame would
        // leave fewer than eight times and fail the check below.
        if (alive > seen) {
            spawnTimes.push_back(tw->clock.time());
            seen = alive;
        }
    }
    ASSERT_EQ(spawnTimes.size(), 8u);
    // A spawn can only happen on a frame, so each time may be off by up to one frame.
    EXPECT_NEAR(spawnTimes[0], 2.0f, 1.0f / 60.0f + 1e-4f) << "the first at once when the pause ends";
    for (size_t i = 1; i < spawnTimes.size(); ++i)
        EXPECT_NEAR(spawnTimes[i] - spawnTimes[i - 1], 2.4f, 1.0f / 60.0f + 1e-4f);
    // The label is white during the pause and red once the wave is running.
    EXPECT_EQ(roundLabel->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(aliveLabel->text, "Zombies Alive: 8");
    EXPECT_EQ(spawner->zombiesASpawnearRestantes, 0);

    for (GameObject* z : Alive()) {
        const Zombie* stats = z->GetComponent<Zombie>();
        EXPECT_FLOAT_EQ(stats->health, 91.0f);
        EXPECT_FLOAT_EQ(stats->speed, 1.88f);
        EXPECT_FLOAT_EQ(stats->damageToPlayer, 51.0f);
        // Placed inside the spawn rectangle: scale X spans X, scale Y spans Z.
        const glm::vec3 p = z->transform().position();
        // Centre 10 with width 4 gives X from 8 to 12; centre 0 with depth 2 gives Z from -1 to 1.
        EXPECT_GE(p.x, 8.0f);
        EXPECT_LE(p.x, 12.0f);
        EXPECT_GE(p.z, -1.0f);
        EXPECT_LE(p.z, 1.0f);
    }
}

// The difficulty of this phone's options reaches the zombies the round controller sends.
TEST_F(Match, EasyZombiesStrikeSofterAndWalkSlower) {
    // Set before the scene exists, so the choice is in place whenever the round controller reads
    // it.
    tw->settings.SetInt(options_key::kDifficulty, static_cast<int>(Difficulty::Easy));
    Build(/*cap=*/30);
    Start();
    // Past the first spawn at 2 s and short of the second at 4.4 s.
    tw.StepSeconds(2.5);
    ASSERT_FALSE(Alive().empty());
    const Zombie* z = Alive().front()->GetComponent<Zombie>();
    EXPECT_FLOAT_EQ(z->health, 91.0f);
    EXPECT_FLOAT_EQ(z->speed, 1.88f * 0.85f);
    EXPECT_FLOAT_EQ(z->damageToPlayer, 51.0f * 0.6f);
    EXPECT_FLOAT_EQ(z->AttackCd, ZombieStatsFor(1).AttackCd);
}

TEST_F(Match, CapHoldsRegularSpawnsAndTheNextComesTheFrameAfterOneLeaves) {
    Build(/*cap=*/3);
    Start();
    // Ends at 14.2 s. Without a cap six zombies would be out by then, the sixth at 14.0 s, so a
    // count of three can only come from the cap.
    tw.StepSeconds(2.0 + 3 * 2.4 + 5.0);  // long past three intervals
    ASSERT_EQ(Alive().size(), 3u);
    Leave(*Alive()[0], 0);
    EXPECT_EQ(Alive().size(), 2u);
    // The interval ran out long ago and only the cap held the spawn back, so one frame is enough.
    tw.StepFrames(1);
    EXPECT_EQ(Alive().size(), 3u) << "the next spawn comes on the next frame";
}

TEST_F(Match, FirstSpawnOfARoundIgnoresTheCap) {
    // A cap of zero would block every spawn that respects it, so the one zombie that appears shows
    // that the first spawn skips the check.
    Build(/*cap=*/0);
    Start();
    tw.StepSeconds(2.1);
    EXPECT_EQ(Alive().size(), 1u);
    tw.StepSeconds(10.0);
    EXPECT_EQ(Alive().size(), 1u);
}

TEST_F(Match, TimeOutEndsAWaveWithoutAKill) {
    Build(/*cap=*/30);
    Movement& hero = StandIn<Movement>(tag::kPlayer);
    Start();
    // 19.3 s, just after the eighth zombie at 18.8 s. The whole wave must be out, or clearing
    // those in play would not finish the round.
    tw.StepSeconds(2.0 + 7 * 2.4 + 0.5);
    ASSERT_EQ(Alive().size(), 8u);
    for (GameObject* z : Alive()) Leave(*z, kKilledByTimeOut);
    EXPECT_EQ(hero.progression.exp, 0) << "a time-out gives no experience";
    // No frame is stepped after the last report, so round 2 must start within that ZombieKilled
    // call.
    EXPECT_EQ(spawner->ronda, 2) << "the cleared wave starts round 2";
    EXPECT_EQ(spawner->kills, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(killLabel->text, "");
    EXPECT_EQ(aliveLabel->text, "Zombies Alive: 0");
    EXPECT_EQ(roundLabel->text, "Round: 2");
    EXPECT_EQ(roundLabel->color, Color::White());
}

TEST_F(Match, KillsCountForEveryPlayerAndTheLabelShowsThisPhonesOwn) {
    tw->settings.SetInt(settings_key::kCurrentPlayer, 2);  // a LAN phone that is not the host
    Build(/*cap=*/30);
    Movement& hero = StandIn<Movement>(tag::kPlayer);
    Movement& otherHero = StandIn<Movement>(tag::kPlayer);
    Start();
    // 7.3 s: zombies come at 2, 4.4 and 6.8 s, which gives one for each kill below.
    tw.StepSeconds(2.0 + 2 * 2.4 + 0.5);
    ASSERT_EQ(Alive().size(), 3u);
    auto alive = Alive();
    Leave(*alive[0], 2, attack_kind::kBasic);
    Leave(*alive[1], 0, attack_kind::kBasic);
    Leave(*alive[2], 2, attack_kind::kFireSpellHit);
    // The index is the killing player. Player 2's fire spell counts here but not among the basic
    // attacks below.
    EXPECT_EQ(spawner->kills, (std::array<int, 4>{1, 0, 2, 0}));
    EXPECT_EQ(spawner->basicAttackKills, (std::array<int, 4>{1, 0, 1, 0}));  // bolts and arrows among them
    EXPECT_EQ(killLabel->text, "Kills: 2");
    // Only this phone's player's kills give experience, to every hero object on the phone.
    EXPECT_EQ(hero.progression.exp, 2);
    EXPECT_EQ(otherHero.progression.exp, 2);
}

TEST_F(Match, EndOfTheMatchOnlyForThisPhonesPlayer) {
    tw->settings.SetInt(settings_key::kCurrentPlayer, 1);
    Build(/*cap=*/30);
    PetScript& myPet = StandIn<PetScript>(tag::kPet);
    myPet.attack.owner = 1;
    PetScript& otherPet = StandIn<PetScript>(tag::kPet);
    otherPet.attack.owner = 0;
    Start();
    tw.StepSeconds(2.0 + 2 * 2.4 + 0.5);
    ASSERT_EQ(Alive().size(), 3u);
    // This zombie goes back to the pool before the match ends, so only the other two are in play
    // when it does.
    Leave(*Alive()[0], 1);

    spawner->PlayerKilled(0);  // another phone's index: nothing changes
    EXPECT_FALSE(spawner->ended);
    tw.StepFrames(1);
    EXPECT_EQ(Alive().size(), 2u);

    spawner->PlayerKilled(1);
    EXPECT_TRUE(spawner->ended);
    tw.StepFrames(1);
    EXPECT_TRUE(Alive().empty()) << "living zombies vanish at once";
    EXPECT_EQ(pool->pooledObjects.size(), 40u);
    int pooledLeft = 0;
    // The list keeps its 40 slots, but the handle of a destroyed object tests false, so counting
    // live handles shows how many zombies remain.
    for (auto& r : pool->pooledObjects) pooledLeft += r ? 1 : 0;
    EXPECT_EQ(pooledLeft, 40 - 2) << "pooled zombies stay; the two in play are gone for good";
    EXPECT_EQ(tw->FindWithTag(tag::kPet), &otherPet.gameObject()) << "only this player's pets vanish";

    // Five of the eight zombies were still owed, and all would have come within this time had the
    // loop kept running.
    tw.StepSeconds(30.0);
    EXPECT_TRUE(Alive().empty()) << "no spawn after the end";
    EXPECT_EQ(spawner->ronda, 1);
}

TEST_F(Match, KillsAfterTheEndNeverStartARound) {
    Build(/*cap=*/30);
    Start();
    tw.StepSeconds(2.0 + 7 * 2.4 + 0.5);
    auto alive = Alive();
    ASSERT_EQ(alive.size(), 8u);
    // Set by hand because PlayerKilled would also remove the living zombies, and the eight reports
    // need them.
    spawner->ended = true;  // as PlayerKilled leaves it
    for (GameObject* z : alive) Leave(*z, 0);
    EXPECT_EQ(spawner->cantZombies, 0);
    EXPECT_EQ(aliveLabel->text, "Zombies Alive: 0");
    EXPECT_EQ(spawner->ronda, 1);
}

TEST_F(Match, PointsAndDoorsOpenAtTheirRound) {
    // The points lie on opposite sides of X = 0, so the sign of a zombie's X tells which one it
    // came from. A cap of 100 is above every wave reached here.
    Build(/*cap=*/100, {{{-20, 0, 0}, {1, 1}, 1}, {{20, 0, 0}, {1, 1}, 4}}, {1, 3});
    Start();
    tw.StepFrames(1);
    EXPECT_TRUE(tw->FindWithTag(tag::kPuerta) == doors[1]) << "a round-1 door vanishes at the start";
    auto clearWave = [&] {
        // Spawn the whole wave, then report every zombie killed.
        for (int guard = 0; guard < 100000 && spawner->zombiesASpawnearRestantes > 0; ++guard) tw.StepFrames(1);
        for (GameObject* z : Alive()) {
            const bool east = z->transform().position().x > 0.0f;
            if (east) {
                // Runs before this zombie is reported, so ronda is still the round that sent it;
                // the last report of the wave is what raises it.
                EXPECT_GE(spawner->ronda, 4) << "the east point is used from round 4 only";
            }
            Leave(*z, 0);
        }
    };
    bool eastUsed = false;
    while (spawner->ronda < 4) {
        // Kept because clearWave moves ronda on. With r = 1 round 2 has begun and the second door
        // must still stand; with r = 2 round 3 has begun and it may go.
        const int r = spawner->ronda;
        clearWave();
        tw.StepFrames(1);
        if (r < 2) {
            EXPECT_EQ(tw->FindWithTag(tag::kPuerta), doors[1]) << "round 3's door stays in round " << r + 1;
        }
    }
    EXPECT_EQ(tw->FindWithTag(tag::kPuerta), nullptr) << "gone once round 3 began";
    // Nobody leaves play here, so a pool of 40 can't supply round 4's 50 zombies and the guard
    // ends the loop. Looking at many spawns matters because both points are open and either may be
    // used.
    for (int guard = 0; guard < 100000 && spawner->zombiesASpawnearRestantes > 0; ++guard) {
        tw.StepFrames(1);
        for (GameObject* z : Alive()) eastUsed = eastUsed || z->transform().position().x > 0.0f;
    }
    EXPECT_TRUE(eastUsed);
}

// No open spawn point, or a pool that gives nothing: the spawn waits and the zombie stays owed.
TEST_F(Match, NoSpawnPointOrNoPooledZombieLosesNoZombie) {
    Build(/*cap=*/30, {{{0, 0, 0}, {1, 1}, 1}}, {}, /*poolSize=*/2);
    // Build opened this point because it is marked for round 1; closing it and moving its mark to
    // round 2 leaves round 1 with nowhere to spawn.
    points[0]->activado = false;
    points[0]->seActivaEnRonda = 2;  // nothing opens in round 1
    Start();
    tw.StepSeconds(5.0);
    EXPECT_TRUE(Alive().empty());
    EXPECT_EQ(spawner->zombiesASpawnearRestantes, 8);
    // The two-second pause is long over, yet the round doesn't count as started while no zombie
    // has come out.
    EXPECT_FALSE(spawner->rondaStarted);

    points[0]->activado = true;
    tw.StepSeconds(3.0);
    // A spawn right when the point opened would have been followed by a second 2.4 s later, inside
    // these three seconds. One zombie means that a failed spawn waits before it is tried again.
    EXPECT_EQ(Alive().size(), 1u);
    tw.StepSeconds(10.0);
    EXPECT_EQ(Alive().size(), 2u) << "the pool of two is empty";
    // Eight minus the two sent; the attempts that found the pool empty took nothing off the count.
    EXPECT_EQ(spawner->zombiesASpawnearRestantes, 6);
    for (GameObject* z : Alive()) Leave(*z, 0);
    // Each arrival is sent straight back, so two pooled objects serve the six zombies still owed.
    // The guard ends the loop should the round never finish.
    for (int guard = 0; guard < 10000 && spawner->ronda == 1; ++guard) {
        tw.StepFrames(1);
        for (GameObject* z : Alive()) Leave(*z, 0);
    }
    EXPECT_EQ(spawner->ronda, 2) << "all eight came and went";
}

}  // namespace
}  // namespace lf::testing

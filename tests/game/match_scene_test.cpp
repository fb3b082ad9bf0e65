/*
 * Builds the Castle match scene in a test world and checks what comes out of it. The first test
 * follows the links from the spawner to its zombie pool and labels, compares the pools with their
 * definitions, then switches the spawner on and runs round 1 until a zombie stands in the yard.
 * That order matters, because the spawner is built inactive and the round is started on it by
 * hand. The second test feeds the builder a malformed map and expects a recorded failure, a quit
 * request and no spawner.
 */
#include "game/match_scene.h"

#include <gtest/gtest.h>

#include <fstream>

#include "game/zombie_template.h"
#include "match/object_pooler_script.h"
#include "match/spawner_script.h"
#include "platform/nav/navigation.h"
#include "platform/ui/label.h"
#include "shared/names.h"
#include "shared/tags.h"
#include "support/test_world.h"
#include "zombies/zombie.h"

namespace lf::testing {
namespace {

// Compares names without looking at the active flag, so it also finds the spawner while that is
// still switched off. Gives the first match, or null when no object has the name.
GameObject* Named(World& w, std::string_view name) {
    for (GameObject* o : w.allObjects())
        if (o->name == name) return o;
    return nullptr;
}

TEST(MatchScene, BuildsTheCastleWithItsPoolsRoundControllerAndCanvases) {
    TestWorld tw;
    RegisterZombieTemplates(tw.world());
    tw.BuildScene([](World& w) { BuildMatchScene(w); });
    EXPECT_FALSE(tw->app.failed()) << tw->app.failure();
    EXPECT_TRUE(tw->GetService<Navigation>()->built());

    GameObject* spawnerObject = Named(tw.world(), match_object::kSpawner);
    ASSERT_NE(spawnerObject, nullptr);
    EXPECT_EQ(spawnerObject->tag, tag::kSpawner);
    EXPECT_FALSE(spawnerObject->activeSelf()) << "inactive until round 1";
    auto* spawner = spawnerObject->GetComponent<SpawnerScript>();
    ASSERT_TRUE(spawner->ZombiePoolerObj);
    EXPECT_EQ(spawner->maxZombiesSimultaneos, kMaxZombiesAlive);
    ASSERT_TRUE(spawner->rondaText && spawner->zombieText && spawner->zombiesLeftText);

    // One pool per kind, found by name, and a zombie pool that never grows holds the cap.
    for (const MatchPool& def : MatchPools()) {
        SCOPED_TRACE(def.object);
        GameObject* o = tw->Find(def.object);
        ASSERT_NE(o, nullptr);
        auto* pool = o->GetComponent<ObjectPoolerScript>();
        EXPECT_EQ(pool->pooledObject, def.templ);
        // The size is compared only where the pool found its template; the zombie pool is held to
        // a found template separately below.
        if (pool->templateFound()) {
            EXPECT_EQ(static_cast<int>(pool->pooledObjects.size()), def.amount);
        }
    }
    auto* zombies = spawner->ZombiePoolerObj->GetComponent<ObjectPoolerScript>();
    EXPECT_TRUE(zombies->templateFound());
    EXPECT_EQ(static_cast<int>(zombies->pooledObjects.size()), kMaxZombiesAlive);
    EXPECT_FALSE(zombies->willGrow);
    EXPECT_GE(zombies->pooledAmount, spawner->maxZombiesSimultaneos);

    ASSERT_NE(tw->FindWithTag(tag::kMapCanvas), nullptr);
    std::vector<GameObject*> found;
    tw->FindAllWithTag(tag::kSpawn, found);
    EXPECT_GE(found.size(), 4u);
    found.clear();
    tw->FindAllWithTag(tag::kPuerta, found);
    EXPECT_FALSE(found.empty());

    // Round 1 as the HUD starts it: after the pause a real zombie stands on a spawn point open
    // from round 1, with round 1's stats.
    spawnerObject->SetActive(true);
    spawner->IncrementarRonda();
    EXPECT_EQ(spawner->rondaText->GetComponent<Label>()->text, "Round: 1");
    // One zombie exactly is expected at 2.1 s, so the first must have come by then and the second
    // must not.
    tw.StepSeconds(2.1);
    std::vector<GameObject*> alive;
    tw->FindAllWithTag(tag::kZombie, alive);
    ASSERT_EQ(alive.size(), 1u);
    const Zombie* z = alive[0]->GetComponent<Zombie>();
    EXPECT_FLOAT_EQ(z->maxHealth, 91.0f);
    EXPECT_FLOAT_EQ(z->initialSpeed, 1.88f);
    EXPECT_FLOAT_EQ(z->damageToPlayer, 51.0f);
    EXPECT_EQ(spawner->zombiesLeftText->GetComponent<Label>()->text, "Zombies Alive: 1");
    // It stands outside the keep, in one of the yards north or south of the hall.
    EXPECT_GT(std::abs(alive[0]->transform().position().z), 16.0f);
}

TEST(MatchScene, ABrokenMapStopsTheGameWithOneSentence) {

    TempDir dir;
    const auto file = dir.path() / "broken.tmj";
    // The JSON object is never closed, so parsing has to fail. The temporary stream is destroyed
    // at the end of this statement, which flushes and closes the file before the builder reads it.
    std::ofstream(file) << "{\"type\": \"map\", \"width\": 2";
    TestWorld tw;
    tw.BuildScene([&](World& w) { BuildMatchScene(w, file); });
    EXPECT_TRUE(tw->app.failed());
    EXPECT_TRUE(tw->app.quitRequested());
    EXPECT_NE(tw->app.failure().find("broken.tmj"), std::string::npos);
    EXPECT_EQ(tw->log.lines().back().level, LogLevel::Error);
    // A failed build must not leave a half-made match behind, so the spawner may not exist even as
    // an inactive object.
    EXPECT_EQ(Named(tw.world(), match_object::kSpawner), nullptr);
}

}  // namespace
}  // namespace lf::testing

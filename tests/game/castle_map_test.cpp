// What makes the Castle playable for one to four players, checked on the built map.

#include <gtest/gtest.h>

#include <set>

#include "game/map_builder.h"
#include "game/map_data.h"
#include "game/match_scene.h"
#include "platform/nav/navigation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

struct CastleMap : ::testing::Test {
    TestWorld tw;
    MapData map;
    BuiltMap built;
    void SetUp() override {
        MapLoadResult r = LoadMapFile(MapFileFor(0));
        ASSERT_TRUE(r) << r.error;
        map = *r.map;
        tw.BuildScene([&](World& w) { built = BuildMap(w, map); });
        tw.StepPhysicsTicks(1);
    }
};

// Each hero stands 3 units further along X by player index; none may start inside a prop.
TEST_F(CastleMap, FourHeroesStartClearOfEverythingSolid) {
    Physics* physics = tw->GetService<Physics>();
    std::vector<Collider*> hits;
    for (int owner = 0; owner < 4; ++owner) {
        hits.clear();
        const glm::vec3 at = built.heroStart + glm::vec3(3.0f * static_cast<float>(owner), 0, 0);
        physics->OverlapSphere(at, 0.6f, Physics::kAllLayers, hits);
        int solid = 0;
        for (Collider* c : hits) solid += c->isTrigger() ? 0 : 1;
        EXPECT_EQ(solid, 0) << "player " << owner << " starts in " << hits[0]->gameObject().name;
    }
}

// Round 1 sends zombies from outside through the windows; every door opens a room whose spawn
// points open with it; zombies from every spawn point can reach the hall once their way is open.
TEST_F(CastleMap, EveryRoundsSpawnPointsReachTheHall) {
    std::set<int> doorRounds;
    for (const MapDoor& d : map.doors) doorRounds.insert(d.desapareceEnRonda);
    EXPECT_EQ(doorRounds, (std::set<int>{3, 5, 8}));
    std::set<int> spawnRounds;
    for (const MapSpawnPoint& s : map.spawnPoints) spawnRounds.insert(s.seActivaEnRonda);
    EXPECT_EQ(spawnRounds, (std::set<int>{1, 3, 5, 8}));
    EXPECT_GE(map.windows.size(), 4u);

    // With every door gone and every board broken, each spawn point has a path to the start.
    for (GameObject* o : tw->allObjects()) {
        if (o->CompareTag("Puerta") && o->parent() == built.root) tw->Destroy(o);
        if (o->name == "boards") o->SetActive(false);
    }
    tw.StepPhysicsTicks(2);
    Navigation* nav = tw->GetService<Navigation>();
    std::vector<glm::vec3> corners;
    for (const MapSpawnPoint& s : map.spawnPoints) {
        SCOPED_TRACE(s.box.name);
        const glm::vec3 from{s.box.center.x, 0, s.box.center.y};
        ASSERT_TRUE(nav->CalculatePath(from, built.heroStart, corners));
        EXPECT_LT(glm::distance(corners.back(), built.heroStart), 0.2f);
    }
}

}  // namespace
}  // namespace lf::testing

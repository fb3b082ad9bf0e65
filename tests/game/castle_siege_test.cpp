// Round 1 on the Castle with real zombies: they come from the yards to the windows, wear the
// boards down and get into the hall, towards a hero standing at the start.

#include <gtest/gtest.h>

#include "game/match_scene.h"
#include "game/zombie_template.h"
#include "match/spawner_script.h"
#include "match/ventana_madera_script.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "shared/names.h"
#include "shared/tags.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

TEST(CastleSiege, ZombiesBreakTheBoardsAndReachTheHall) {
    TestWorld tw;
    RegisterZombieTemplates(tw.world());
    tw.BuildScene([](World& w) {
        BuildMatchScene(w);
        // A hero that stands still at the start: a body the zombies walk to.
        GameObject& hero = w.CreateObject("hero");
        hero.tag = tag::kPlayer;
        hero.transform().localPosition = {-4.5f, 0, 0};
        hero.AddComponent<RigidBody>().SetKinematic(true);
        hero.AddComponent<SphereCollider>().radius = 0.5f;
    });
    GameObject* spawnerObject = nullptr;
    for (GameObject* o : tw->allObjects())
        if (o->CompareTag(tag::kSpawner)) spawnerObject = o;
    ASSERT_NE(spawnerObject, nullptr);
    spawnerObject->SetActive(true);
    spawnerObject->GetComponent<SpawnerScript>()->IncrementarRonda();

    std::vector<VentanaMaderaScript*> boards;
    for (GameObject* o : tw->allObjects())
        if (auto* b = o->GetComponent<VentanaMaderaScript>()) boards.push_back(b);
    ASSERT_EQ(boards.size(), 4u);

    bool worn = false, broken = false, inside = false;
    std::vector<GameObject*> zombies;
    for (int second = 0; second < 60 && !inside; ++second) {
        tw.StepSeconds(1.0);
        for (VentanaMaderaScript* b : boards) {
            worn = worn || b->vida < 100.0f;
            broken = broken || !b->gameObject().activeSelf();
        }
        zombies.clear();
        tw->FindAllWithTag(tag::kZombie, zombies);
        for (GameObject* z : zombies) {
            const glm::vec3 p = z->transform().position();
            inside = inside || (std::abs(p.x) < 11.0f && std::abs(p.z) < 14.0f);  // within the hall
        }
    }
    EXPECT_TRUE(worn) << "zombies press against the boards";
    EXPECT_TRUE(broken) << "and break them";
    EXPECT_TRUE(inside) << "then come into the hall";
}

}  // namespace
}  // namespace lf::testing

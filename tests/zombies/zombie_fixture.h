#pragma once
// A small scene for zombie tests: a round controller, the bars' canvas, heroes and zombies built
// the way the templates build them, and helpers to step to a given game time.

#include <gtest/gtest.h>

#include "heroes/movement.h"
#include "match/spawner_script.h"
#include "platform/animation/animator.h"
#include "platform/nav/navigation.h"
#include "platform/nav/path_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/image.h"
#include "shared/settings_keys.h"
#include "shared/tags.h"
#include "support/test_world.h"
#include "zombies/zombie.h"

namespace lf::testing {

class ZombieTest : public ::testing::Test {
protected:
    TestWorld tw;
    World& w = tw.world();
    SpawnerScript* spawner = nullptr;
    GameObject* canvas = nullptr;

    void SetUp() override {
        w.templates.Register("Hpbar", [](World& world) -> GameObject& {
            GameObject& bar = world.CreateObject("Hpbar");
            world.CreateObject("Health", &bar).AddComponent<Image>();
            GameObject& life = world.CreateObject("Life", &bar);
            world.CreateObject("Fill", &life).AddComponent<Image>();
            return bar;
        });
        // A flat floor for the path agents.
        NavBuildDef floor;
        floor.agentRadius = 0.4f;
        floor.boundsMin = glm::vec3(-30.0f, 0.0f, -30.0f);
        floor.boundsMax = glm::vec3(30.0f, 0.0f, 30.0f);
        ASSERT_TRUE(w.GetService<Navigation>()->Build(floor));
        World::BuildScope build(w);
        GameObject& s = w.CreateObject("Spawner");
        s.tag = tag::kSpawner;
        spawner = &s.AddComponent<SpawnerScript>();
        canvas = &w.CreateObject("MapCanvas");
        canvas->tag = tag::kMapCanvas;
    }

    // A hero object as the zombies see it: tagged "Player" with a hero controller that can move.
    Movement& MakeHero(glm::vec3 position, const char* name = "Hero") {
        World::BuildScope build(w);
        GameObject& h = w.CreateObject(name);
        h.tag = tag::kPlayer;
        h.transform().SetPosition(position);
        h.AddComponent<RigidBody>().drag = Movement::kWalkingDrag;
        h.AddComponent<SphereCollider>();
        return h.AddComponent<Movement>();
    }

    // A pooled zombie: built inactive, given its stats, then activated.
    Zombie& MakeZombie(glm::vec3 position, float health = 100.0f, bool activate = true) {
        Zombie* z = nullptr;
        {
            World::BuildScope build(w);
            GameObject& o = w.CreateObject("Zombie");
            o.tag = tag::kZombie;
            o.transform().SetPosition(position);
            o.AddComponent<RigidBody>();
            o.AddComponent<SphereCollider>();
            o.AddComponent<PathAgent>();
            o.AddComponent<Animator>().animationSet = "zombie";
            z = &o.AddComponent<Zombie>();
            w.CreateObject("Sprite", &o).AddComponent<SpriteRenderer>();
            Ref<GameObject>* effects[] = {&z->FrozenSprite, &z->FrozenAura, &z->FireParticles,
                                          &z->FireAura, &z->PoisonParticles, &z->PoisonAura};
            for (Ref<GameObject>* e : effects) *e = &w.CreateObject("Effect", &o);
            z->Zombie1 = "zombie_1";
            z->Zombie2 = "zombie_2";
            z->Zombie3 = "zombie_3";
            z->Zombie4 = "zombie_4";
            o.SetActive(false);
        }
        z->health = health;
        z->speed = 2.0f;
        if (activate) z->gameObject().SetActive(true);
        return *z;
    }

    float Now() const { return w.clock.time(); }

    // Runs physics ticks until game time has passed `t`.
    void StepUntil(float t) {
        while (Now() < t) tw.StepPhysicsTicks(1);
    }
};

}  // namespace lf::testing

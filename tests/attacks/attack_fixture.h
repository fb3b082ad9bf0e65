#pragma once
// A small scene for attack tests: the zombie test scene plus the attack templates, walls, and
// helpers that fire an attack the way the hero does (configure while pooled, activate, launch).

#include <cmath>

#include "attacks/sword_script.h"
#include "game/attack_templates.h"
#include "platform/render/sprite_renderer.h"
#include "platform/animation/animator.h"
#include "platform/nav/navigation.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "zombies/zombie_fixture.h"

namespace lf::testing {

class AttackTest : public ZombieTest {
protected:
    void SetUp() override {
        ZombieTest::SetUp();
        RegisterAttackTemplates(w);
        w.log.capture = true;
        w.log.echo = false;
        // The zombies' gates start at game time 0: begin well past the longest (1 s) so that the
        // first hit or push of a test is never refused for the clock's sake.
        StepUntil(2.0f);
    }

    // Steps while `keepGoing` holds, for at most `seconds` of game time.
    template <class F>
    void StepWhile(F keepGoing, float seconds) {
        const float end = Now() + seconds;
        while (keepGoing() && Now() < end) tw.StepPhysicsTicks(1);
    }

    // A navigation mesh over an open floor around the origin (pets and zombies walk on it).
    void OpenFloor(float half = 30.0f) {
        NavBuildDef def;
        def.boundsMin = glm::vec3(-half, 0, -half);
        def.boundsMax = glm::vec3(half, 0, half);
        ASSERT_TRUE(w.GetService<Navigation>()->Build(def));
    }

    // A pooled attack: built inactive as the pools build it.
    template <class T>
    T& Pooled(const char* templateName) {
        InstantiateDef def;
        def.active = false;
        GameObject* o = w.templates.Instantiate(templateName, def);
        EXPECT_NE(o, nullptr);
        T* t = o->GetComponent<T>();
        EXPECT_NE(t, nullptr);
        return *t;
    }

    // Places a pooled object flat at `position` facing `yaw` degrees, activates it and, with a
    // force, launches it along its facing as the hero does (one default-mode force).
    void Fire(GameObject& o, glm::vec3 position, float yaw, float force = 0.0f) {
        o.transform().SetPosition(position);
        o.transform().SetEulerAngles(glm::vec3(90.0f, yaw, 0.0f));
        o.SetActive(true);
        if (force != 0.0f) {
            const float a = -yaw * 0.01745f;
            o.GetComponent<RigidBody>()->AddForce(glm::vec3(std::cos(a), 0.0f, std::sin(a)) * force);
        }
    }

    // A static wall tagged "Pared" centred at `position`.
    GameObject& MakeWall(glm::vec3 position, glm::vec3 size, const char* tagName = "Pared") {
        GameObject& o = w.CreateObject("Wall");
        o.tag = tagName;
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }

    // The Warrior's sword as the "Player" template hangs it: a trigger blade tagged "WarriorOnly".
    SwordScript& MakeSword(GameObject& hero) {
        GameObject& sword = w.CreateObject("Sword", &hero);
        sword.tag = "WarriorOnly";
        sword.transform().localPosition = glm::vec3(0.45f, -0.3f, 0.0f);
        SpriteRenderer& s = sword.AddComponent<SpriteRenderer>();
        s.sprite = "sword";
        s.size = glm::vec2(1.0f, 0.25f);
        BoxCollider& blade = sword.AddComponent<BoxCollider>();
        blade.size = glm::vec3(1.0f, 0.3f, 1.0f);
        blade.SetTrigger(true);
        return sword.AddComponent<SwordScript>();
    }

    static bool InState(GameObject& o, const char* state) {
        Animator* a = o.GetComponent<Animator>();
        return a != nullptr && a->IsInState(state);
    }

    // A zombie that stays where it is put (no hero to walk to, no push resistance).
    Zombie& StillZombie(glm::vec3 position, float health = 1000.0f) {
        Zombie& z = MakeZombie(position, health);
        return z;
    }
};

}  // namespace lf::testing

#pragma once
// A hero laid out as the "Player" template lays it out (class parts, the projectile spawn point
// with its volley points last), a round controller, the red overlay, a camera with blur and the
// camera follow, and the HUD object; helpers to step to a game time.

#include <gtest/gtest.h>

#include "heroes/movement.h"
#include "hud/camerafollow.h"
#include "hud/input_manager.h"
#include "hud/text_box_script.h"
#include "match/spawner_script.h"
#include "platform/animation/animation_set.h"
#include "platform/animation/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/blur_effect.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "shared/settings_keys.h"
#include "shared/tags.h"
#include "support/test_world.h"

namespace lf::testing {

class HeroTest : public ::testing::Test {
protected:
    TestWorld tw;
    World& w = tw.world();
    SpawnerScript* spawner = nullptr;
    GameObject* overlay = nullptr;
    GameObject* cameraObject = nullptr;
    InputManager* hud = nullptr;

    void SetUp() override {
        Build();
        // The hero is tested alone: the HUD's start sequence (fade, then the first pick, which
        // stops game time) is held by marking it begun.
        hud->flow.Realstarted = true;
    }

    void Build() {
        World::BuildScope build(w);
        GameObject& s = w.CreateObject("Spawner");
        s.tag = tag::kSpawner;
        spawner = &s.AddComponent<SpawnerScript>();
        overlay = &w.CreateObject("DamageTexture");
        overlay->tag = tag::kDmgTexture;
        overlay->AddComponent<Image>().SetEnabled(false);
        cameraObject = &w.CreateObject("Main Camera");
        cameraObject->transform().SetPosition({0, 10, 0});
        cameraObject->AddComponent<Camera>();
        cameraObject->AddComponent<BlurEffect>().SetEnabled(false);
        cameraObject->AddComponent<camerafollow>().SetEnabled(false);
        GameObject& im = w.CreateObject("InputManager");
        hud = &im.AddComponent<InputManager>();
        hud->playerTemplate.clear();  // the tests place their heroes themselves
        auto bar = [&](const char* name, Ref<GameObject>& slot, Ref<GameObject>& text) {
            GameObject& b = w.CreateObject(name, &im);
            b.AddComponent<Slider>();
            slot = &b;
            GameObject& t = w.CreateObject(name, &im);
            t.AddComponent<Label>();
            text = &t;
        };
        bar("Health", hud->healthBar, hud->healthText);
        bar("Exp", hud->expBar, hud->expText);
        hud->buttons.botonArreglar = &w.CreateObject("Repair", &im);
        hud->buttons.botonArreglar->SetActive(false);
        hud->buttons.levelUPButton = &w.CreateObject("LevelUp", &im);
        hud->buttons.levelUPButton->SetActive(false);
        GameObject& box = w.CreateObject("TextBox", &im);
        box.AddComponent<TextBoxScript>();
        w.GetService<AnimationLibrary>()->AddFromJson("test_textbox", R"({"states": {
            "Hidden": {}, "TextBoxAnimationIn": {"duration": 0.2}, "TextBoxAnimationOut": {"duration": 0.17}}})");
        box.AddComponent<Animator>().animationSet = "test_textbox";
        w.CreateObject("Text", &box).AddComponent<Label>();
        box.SetActive(false);
        hud->TextBox = &box;
    }

    // A hero as the template builds it: parts first, the spawn point with children last.
    Movement& MakeHero(glm::vec3 position = {0, 0, 0}, bool local = true) {
        World::BuildScope build(w);
        GameObject& h = w.CreateObject("Player");
        h.tag = tag::kPlayer;
        h.transform().SetPosition(position);
        h.AddComponent<RigidBody>().drag = Movement::kWalkingDrag;
        h.AddComponent<SphereCollider>();
        h.AddComponent<Animator>();
        h.AddComponent<SpriteRenderer>();
        auto& m = h.AddComponent<Movement>();
        m.localHero = local;
        m.mageController = "hero_mage";
        m.warriorController = "hero_warrior";
        m.archerController = "hero_archer";
        w.CreateObject("AimLight", &h).tag = tag::kAutoAimTrigger;
        const char* parts[] = {tag::kMageOnly, tag::kWarriorOnly, tag::kArcherOnly};
        for (const char* t : parts) {
            GameObject& p = w.CreateObject(t, &h);
            p.tag = t;
            p.AddComponent<SpriteRenderer>();
        }
        GameObject& pip = w.CreateObject("PIP", &h);
        pip.tag = tag::kPIP;
        for (int i = 0; i < 9; ++i) w.CreateObject("Volley", &pip);
        return m;
    }

    float Now() const { return w.clock.time(); }
    void StepUntil(float t) {
        while (Now() < t) tw.StepPhysicsTicks(1);
    }
    RigidBody& Body(Movement& m) { return *m.gameObject().GetComponent<RigidBody>(); }
};

}  // namespace lf::testing

#pragma once
// The match HUD as the game builds it (BuildHud), with the real "Player" hero of the stored
// character, a main camera with the follow, and a stand-in round controller object (tests of the
// HUD see it activated; the round controller's own behaviour is tested with the match).

#include <gtest/gtest.h>

#include "game/hero_template.h"
#include "game/hud_builder.h"
#include "heroes/movement.h"
#include "hud/input_manager.h"
#include "platform/render/camera.h"
#include "hud/camerafollow.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "shared/codes.h"
#include "shared/settings_keys.h"
#include "support/test_world.h"

namespace lf::testing {

class HudTest : public ::testing::Test {
protected:
    TestWorld tw;
    World& w = tw.world();
    InputManager* hud = nullptr;
    GameObject* spawner = nullptr;

    void Build(Character c = Character::Mage) {
        w.settings.SetInt(settings_key::kCharacter, static_cast<int>(c));
        RegisterHeroTemplate(w);
        tw.BuildScene([&](World& world) {
            GameObject& camera = world.CreateObject("Main Camera");
            camera.transform().SetPosition({0, 20, 0});
            camera.AddComponent<Camera>().orthographicSize = 7.0f;
            camera.AddComponent<camerafollow>().SetEnabled(false);
            spawner = &world.CreateObject("Spawner");
            spawner->SetActive(false);
            hud = BuildHud(world, spawner).GetComponent<InputManager>();
        });
    }

    // Runs the start sequence up to the open panel of the first pick.
    void ToFirstPick() {
        tw.StepSeconds(1.1);
        ASSERT_FALSE(hud->flow.started);
        ASSERT_EQ(hud->panel.remainingLevels, 1);
    }

    // Makes the first pick (skill 0) and closes the panel, then waits for round 1.
    void ToRoundOne() {
        ToFirstPick();
        hud->SkillInfoPressed(0);
        Click(hud->panel.LevelItButton);
        Click(hud->panel.ExitLevelUpButton);
        tw.StepSeconds(0.6);
        ASSERT_TRUE(hud->flow.started);
    }

    static void Click(const Ref<GameObject>& o) {
        ASSERT_TRUE(o);
        o->GetComponent<Button>()->Click();
    }
    static std::string Text(const Ref<GameObject>& o) { return o->GetComponent<Label>()->text; }
    Movement& Hero() { return *hud->playerScript; }
};

}  // namespace lf::testing

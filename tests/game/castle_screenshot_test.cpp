// The Castle as a player sees it before any zombie comes: the hall lit by its braziers and its
// chandelier, the rooms behind their doors dark until their round lights them.
// LF_SHOT=<folder> keeps the two pictures for a look.

#include <gtest/gtest.h>

#include <cstdlib>

#include "game/hud_builder.h"
#include "game/match_scene.h"
#include "match/spawner_script.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "shared/tags.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

int Brightness(const Color32& c) { return (c.r + c.g + c.b) / 3; }

TEST(CastleScreenshot, HallIsLitAndTheArmoryLightsUpInRoundThree) {
    TestWorld tw;
    tw.BuildScene([](World& w) { BuildMatchScene(w); });
    // The picture is of the map: the HUD (its loading fade covers the screen) is hidden.
    if (GameObject* hud = tw->Find(hud_object::kHudCanvas)) hud->SetActive(false);
    Renderer* renderer = tw->GetService<Renderer>();
    Camera* camera = renderer->mainCamera();
    ASSERT_NE(camera, nullptr);
    camera->transform().localPosition = {0, 20, 0};
    camera->orthographicSize = 25;  // the whole castle
    tw.StepFrames(10);              // round-gated lights go dark after a tenth of a second

    // Mean brightness of a patch of about a unit around a point of the floor.
    auto at = [&](float x, float z) {
        const glm::vec2 p = camera->WorldToScreenPoint({x, 0, z});
        int sum = 0, n = 0;
        for (int dy = -7; dy <= 7; dy += 2)
            for (int dx = -7; dx <= 7; dx += 2, ++n)
                sum += Brightness(renderer->ReadPixel(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy));
        return sum / n;
    };
    const char* keep = std::getenv("LF_SHOT");
    renderer->RenderFrame();
    if (keep) renderer->CaptureScreenshot(std::filesystem::path(keep) / "castle_round0.png");
    const int hall = at(-5.0f, 9.0f);      // floor between a brazier and the throne
    const int armory = at(-18.0f, 6.0f);   // planks beside the armory's torch
    const int outside = at(-20.0f, 21.0f); // the north yard, far from its lantern
    if (keep) std::printf("hall %d armory %d outside %d\n", hall, armory, outside);
    EXPECT_GT(hall, 30);
    EXPECT_LT(armory, 8);
    EXPECT_LT(outside, 8);

    // Rounds 1 to 3 as the round controller hands them out: the armory's door goes, its torch lights.
    GameObject* spawnerObject = nullptr;
    for (GameObject* o : tw->allObjects())
        if (o->CompareTag(tag::kSpawner)) spawnerObject = o;
    ASSERT_NE(spawnerObject, nullptr);
    spawnerObject->SetActive(true);
    auto* spawner = spawnerObject->GetComponent<SpawnerScript>();
    for (int r = 0; r < 3; ++r) spawner->IncrementarRonda();
    tw.StepFrames(3);
    renderer->RenderFrame();
    if (keep) renderer->CaptureScreenshot(std::filesystem::path(keep) / "castle_round3.png");
    if (keep) std::printf("armory in round 3 %d\n", at(-18.0f, 6.0f));
    EXPECT_GT(at(-18.0f, 6.0f), armory + 20);
    EXPECT_LT(at(18.0f, 0.0f), 10) << "the chapel waits for round 5";
}

}  // namespace
}  // namespace lf::testing

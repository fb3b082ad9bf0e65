// A whole match headless in the Castle: zombies spawn at the open spawn points, break through the
// windows' boards and the doors that open at round 1, walk to the hero and strike it until it
// dies, and the match ends on this phone. A screenshot of the fight is saved for a look.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "game/hero_template.h"
#include "game/match_scene.h"
#include "game/zombie_template.h"
#include "heroes/movement.h"
#include "hud/camerafollow.h"
#include "hud/input_manager.h"
#include "match/spawner_script.h"
#include "match/ventana_script.h"
#include "platform/render/blur_effect.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "shared/names.h"
#include "shared/settings_keys.h"
#include "shared/tags.h"
#include "support/test_world.h"
#include "zombies/zombie.h"

namespace lf::testing {
namespace {

float Now(World& w) { return w.clock.time(); }

GameObject* Named(World& w, std::string_view name) {
    for (GameObject* o : w.allObjects())
        if (o->name == name) return o;
    return nullptr;
}

TEST(CastleScenario, ZombiesComeInThroughWindowsAndDoorsAndKillTheHero) {
    TestWorld tw(11);
    World& w = tw.world();
    w.settings.SetInt(settings_key::kMultiplayer, 0);
    w.settings.SetInt(settings_key::kCurrentPlayer, 0);
    w.settings.SetInt(settings_key::kCantPlayers, 1);
    w.settings.SetInt(settings_key::kCharacter, 2);  // an Archer, who never shoots here
    w.settings.SetInt(settings_key::kMap, 0);
    RegisterHeroTemplate(w);
    RegisterZombieTemplates(w);
    tw.BuildScene([](World& world) { BuildMatchScene(world); });
    // The scene's HUD holds its start sequence (the fade, then the first pick with game time
    // stopped): this test starts round 1 itself.
    w.Find(object_name::kInputManager)->GetComponent<InputManager>()->flow.Realstarted = true;
    ASSERT_FALSE(w.app.failed()) << w.app.failure();
    GameObject* cameraObject = Named(w, match_object::kMainCamera);
    ASSERT_NE(cameraObject, nullptr);
    cameraObject->AddComponent<BlurEffect>().SetEnabled(false);
    cameraObject->AddComponent<camerafollow>().SetEnabled(false);

    tw.StepFrames(2);  // the HUD makes the hero at the map's start; it binds and the camera follows
    auto* hud = w.Find(object_name::kInputManager)->GetComponent<InputManager>();
    ASSERT_TRUE(hud->player);
    Ref<GameObject> hero = hud->player;
    Movement* m = hud->playerScript.get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->currentChar, 2);
    GameObject* heroStart = w.Find(object_name::kHeroStart);
    ASSERT_NE(heroStart, nullptr);
    EXPECT_EQ(hero->transform().position(), heroStart->transform().position());

    // Round 1 begins as the start sequence begins it.
    GameObject* spawnerObject = Named(w, match_object::kSpawner);
    ASSERT_NE(spawnerObject, nullptr);
    auto* spawner = spawnerObject->GetComponent<SpawnerScript>();
    spawnerObject->SetActive(true);
    spawner->IncrementarRonda();

    std::vector<GameObject*> windows, zombies;
    w.FindAllWithTag(tag::kVentanaHabilitada, windows);
    w.FindAllWithTag(tag::kVentanaInhabilitada, windows);
    std::vector<Ref<GameObject>> boards;
    for (GameObject* win : windows)
        if (win->childCount() > 0) boards.emplace_back(win->GetChild(0));

    bool brokeIn = false, wasHit = false, shot = false;
    int mostAlive = 0;
    const std::filesystem::path picture = tw.dataDir() / "castle_fight.png";
    for (int tick = 0; tick < 50 * 240 && hero; ++tick) {
        tw.StepPhysicsTicks(1);
        if (!hero) break;
        if (m->vitals.health < static_cast<float>(m->vitals.maxHealth)) wasHit = true;
        for (const Ref<GameObject>& b : boards)
            if (b && !b->activeSelf()) brokeIn = true;
        zombies.clear();
        w.FindAllWithTag(tag::kZombie, zombies);
        mostAlive = std::max(mostAlive, static_cast<int>(zombies.size()));
        // The picture: zombies around the hero, the hero hurt but alive and not flashing.
        if (!shot && wasHit && !m->redTexture && m->vitals.health > 0.0f) {
            int near = 0;
            for (GameObject* z : zombies)
                near += glm::length(z->transform().position() - hero->transform().position()) < 4.0f;
            if (near >= 2) shot = w.GetService<Renderer>()->CaptureScreenshot(picture.string());
        }
    }
    EXPECT_FALSE(hero) << "the hero survived four minutes of round 1";
    RecordProperty("died_at_seconds", static_cast<int>(Now(w)));
    RecordProperty("most_alive", mostAlive);
    EXPECT_TRUE(wasHit);
    EXPECT_TRUE(spawner->ended);
    EXPECT_GE(mostAlive, 2);
    EXPECT_TRUE(brokeIn) << "no window's boards were broken";
    // Every zombie left for good with the defeat; the camera stays where the hero fell.
    zombies.clear();
    tw.StepFrames(1);
    w.FindAllWithTag(tag::kZombie, zombies);
    EXPECT_TRUE(zombies.empty());
    EXPECT_FALSE(cameraObject->GetComponent<camerafollow>()->follow);
    if (shot && std::getenv("LF_KEEP_SCREENSHOT") != nullptr)
        std::filesystem::copy_file(picture, std::getenv("LF_KEEP_SCREENSHOT"),
                                   std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace lf::testing

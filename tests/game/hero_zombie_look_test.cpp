// The three heroes and the zombies as the templates build them, in the dark with the heroes' own
// lights: class art that tells the classes apart, the four looks, the status effects and the
// health bars above the zombies. Kept as a picture (LF_TEST_PICTURES=<folder>) to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "game/hero_template.h"
#include "game/zombie_template.h"
#include "heroes/movement.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "shared/names.h"
#include "shared/settings_keys.h"
#include "support/test_world.h"
#include "zombies/zombie.h"

namespace lf::testing {
namespace {

TEST(HeroZombieLook, ClassesLooksEffectsAndBarsShowInTheDark) {
    TestWorld tw(5);
    World& w = tw.world();
    RegisterHeroTemplate(w);
    RegisterZombieTemplates(w);
    auto* renderer = w.GetService<Renderer>();
    ASSERT_NE(renderer, nullptr);
    renderer->ambientLight = Color{0.12f, 0.12f, 0.18f, 1.0f};
    GameObject& cam = w.CreateObject("Main Camera");
    cam.transform().SetPosition({0, 20, 0});
    cam.AddComponent<Camera>().orthographicSize = 4.0f;
    CreateMapCanvas(w);
    // Lays 17 by 11 tiles just below the ground plane. The remainder of a negative odd sum is -1,
    // which also counts as not 0, so the checkerboard holds on both sides of the origin: -8 and -5
    // give the second sprite.
    for (int x = -8; x <= 8; ++x)
        for (int z = -5; z <= 5; ++z) {
            GameObject& tile = w.CreateObject("Floor");
            tile.transform().SetPosition({static_cast<float>(x), -0.1f, static_cast<float>(z)});
            // Turned flat, because sprites stand upright by default and the camera looks down from
            // above.
            tile.transform().SetLocalEulerAngles({90, 0, 0});
            auto& s = tile.AddComponent<SpriteRenderer>();
            s.sprite = (x + z) % 2 == 0 ? "floor_flagstone" : "floor_flagstone_b";
            s.sortingOrder = -100;
        }

    const int classes[] = {0, 1, 2};
    std::vector<Movement*> heroes;
    for (int c : classes) {
        // One setting serves all heroes, so each must start before the next value is written.
        // Making all three first and stepping once would give every one of them class 2.
        w.settings.SetInt(settings_key::kCharacter, c);
        InstantiateDef def;
        def.position = glm::vec3(-3.0f + 1.6f * static_cast<float>(c), 0.0f, -1.0f + 0.6f * static_cast<float>(c));
        GameObject* hero = w.templates.Instantiate(template_name::kPlayer, def);
        hero->GetComponent<Movement>()->localHero = false;
        tw.StepFrames(1);  // its start reads the class now
        heroes.push_back(hero->GetComponent<Movement>());
    }
    std::vector<Zombie*> zombies;
    for (int i = 0; i < 4; ++i) {
        InstantiateDef def;
        // Kept inactive until its health is set, so that it spawns with 100 and the damage below
        // can be read as a percentage.
        def.active = false;
        def.position = glm::vec3(1.2f + 1.3f * static_cast<float>(i), 0.0f, 1.5f - 0.8f * static_cast<float>(i));
        GameObject* z = w.templates.Instantiate(kZombieTemplate, def);
        z->GetComponent<Zombie>()->health = 100.0f;
        z->SetActive(true);
        zombies.push_back(z->GetComponent<Zombie>());
    }
    tw.StepSeconds(1.5);  // spawn animations over
    for (size_t i = 0; i < zombies.size(); ++i) {
        Zombie* z = zombies[i];
        z->Zombie1 = z->Zombie2 = z->Zombie3 = z->Zombie4 = "";
        // Gives each zombie its own look by index, so the picture shows all four: i = 0 is
        // zombie_1, i = 3 is zombie_4.
        z->sprite->GetComponent<SpriteRenderer>()->sprite = "zombie_" + std::to_string(i + 1);
        // Deals 10, 35, 60 and 85, leaving 90, 65, 40 and 15 health: every zombie survives and the
        // four bars differ in length.
        z->ApplyDamage(0, 0, 10.0f + 25.0f * static_cast<float>(i));
    }
    zombies[1]->Stun(5.0f);
    // The tiny damage shows the effect without visibly changing the bar. The first zombie gets no
    // effect, for comparison.
    zombies[2]->Burn(0.001f, 0);
    zombies[3]->Poison(0.001f, 0);
    for (size_t i = 0; i < heroes.size(); ++i) {
        EXPECT_EQ(heroes[i]->currentChar, classes[i]);
        EXPECT_TRUE(heroes[i]->spawneo);
        // Pairs each hero with the zombie of the same index; there are three heroes and four
        // zombies, so the index stays in range.
        heroes[i]->AutoAimDetected(&zombies[i]->gameObject());
    }
    tw.StepSeconds(0.3);
    for (Zombie* z : zombies) EXPECT_TRUE(z->myHpbar.object()->activeSelf());

    TempDir dir;
    const std::filesystem::path picture = dir.path() / "heroes_zombies.png";
    ASSERT_TRUE(renderer->CaptureScreenshot(picture));
    // A coarse check that something was drawn, since an almost empty picture compresses to very
    // little. How it looks is left to the eye.
    EXPECT_GT(std::filesystem::file_size(picture), 10000u);
    // The folder must already exist: copy_file does not create it and throws if the copy fails.
    if (const char* keep = std::getenv("LF_TEST_PICTURES"))
        std::filesystem::copy_file(picture, std::filesystem::path(keep) / "heroes_zombies.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace lf::testing

// What the attacks look like: every attack drawn on the play field, in the light and in the dark.
// Set LF_ART_DIR to a folder to keep the pictures.

#include <cstdlib>
#include <filesystem>

#include "attack_fixture.h"
#include "attacks/basic_flecha.h"
#include "attacks/basic_proyectile.h"
#include "attacks/freeze_script.h"
#include "attacks/pet_script.h"
#include "attacks/poison_mago_script.h"
#include "attacks/spell_script.h"
#include "attacks/trap_script.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "shared/names.h"

namespace lf::testing {
namespace {

// Adds a renderer and an overhead camera to the attack scene. The test places attacks by hand,
// steps a few frames so that they are drawn, then reads single pixels back through Contrast and
// saves the whole picture through Out.
class AttackArtTest : public AttackTest {
protected:
    Renderer* renderer = nullptr;
    Camera* camera = nullptr;
    void SetUp() override {
        // The base set-up registers the attack templates, so it has to run before any of them is
        // built. If the renderer check below fails, SetUp ends there with camera still null, and
        // GoogleTest skips the test body.
        AttackTest::SetUp();
        renderer = w.GetService<Renderer>();
        ASSERT_NE(renderer, nullptr);
        renderer->SetResolution(960, 540, false);
        GameObject& c = w.CreateObject("Main Camera");
        c.transform().SetPosition(glm::vec3(0, 10, 0));
        camera = &c.AddComponent<Camera>();
        // Taken as half the view height, 4.5 at 960 by 540 shows 8 units to each side of the
        // centre and 4.5 up and down. The attacks stand between x -6.5 and 7 and between z -3.3
        // and 3.2; one placed outside the view could not be sampled.
        camera->orthographicSize = 4.5f;
        camera->backgroundColor = Color::Hex(0x3a3f35ff);  // a stone floor's tone
    }
    std::filesystem::path Out(const char* name) {
        const char* dir = std::getenv("LF_ART_DIR");
        // Without LF_ART_DIR the pictures go to the test world's own data folder.
        return (dir != nullptr ? std::filesystem::path(dir) : tw.dataDir()) / name;
    }
    // Distance of the drawn colour at a world point from the floor colour.
    float Contrast(glm::vec3 at) {
        const glm::vec2 p = camera->WorldToScreenPoint(at);
        const Color32 c = renderer->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
        const Color32 bg = ToColor32(camera->backgroundColor);
        // The sum over three channels runs from 0 for the bare floor to 3. The 0.15 asked for
        // below is about 38 of 255 levels in total: a pure black pixel on this floor (58, 63, 53)
        // gives 174 / 255 = 0.68 and passes.
        return (std::abs(c.r - bg.r) + std::abs(c.g - bg.g) + std::abs(c.b - bg.b)) / 255.0f;
    }
    template <class T>
    T& Place(const char* name, glm::vec3 at, float yaw = 0.0f) {
        // Builds the attack inactive, then activates it with no force, so it gets no launch.
        // Whatever the caller sets on the result comes after activation; values that are read
        // during activation must be set before Fire instead, as the arrows do.
        T& t = Pooled<T>(name);
        Fire(t.gameObject(), at, yaw);
        return t;
    }
};

TEST_F(AttackArtTest, EveryAttackReadsOnTheFloor) {
    // Row 1: arrows (plain, critical, black, burning), the bolt, the fire ball.
    const Color tints[] = {{1, 1, 1, 1}, {1, 0, 0, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}};
    std::vector<glm::vec3> spots;
    for (int i = 0; i < 4; ++i) {
        BasicFlecha& a = Pooled<BasicFlecha>(template_name::kFlecha);
        a.attack.damage = 60;
        a.attack.distance = 100.0f;
        a.fireArrows = i == 3;
        a.fireArrowDps = 0.007f;
        // Puts the four arrows in a column at z 3.2, 2.4, 1.6 and 0.8.
        const glm::vec3 at(-6.5f, 0, 3.2f - 0.8f * i);
        Fire(a.gameObject(), at, 0.0f);
        // Activation rolls the arrow's own tint and would overwrite this colour, so it is set
        // after Fire.
        a.gameObject().GetComponent<SpriteRenderer>()->color = tints[i];
        // A kinematic body ignores forces and contacts, which keeps the arrow on the spot sampled
        // later.
        a.gameObject().GetComponent<RigidBody>()->SetKinematic(true);
        spots.push_back(at);
    }
    BasicProyectile& bolt = Place<BasicProyectile>(template_name::kMageBolt, {-3.5f, 0, 2.5f});
    bolt.attack.distance = 100.0f;
    SpellScript& ball = Place<SpellScript>(template_name::kMageFireSpell, {-0.8f, 0, 2.5f});
    ball.attack.damage = 60;
    ball.attack.distance = 100.0f;
    PoisonMagoScript& cloud = Place<PoisonMagoScript>(template_name::kMagePoisonCloud, {2.5f, 0, 2.3f});
    cloud.attack.distance = 100.0f;
    // The pet has no contrast check; it is only there to be seen in the pictures.
    PetScript& pet = Place<PetScript>(template_name::kPet, {6.0f, 0, 2.5f});
    (void)pet;
    // Row 2: the burning area, the freeze, the trap setting up, armed and warning.
    SpellScript& area = Place<SpellScript>(template_name::kMageFireSpell, {-5.0f, 0, -2.0f});
    area.duration = 100.0f;
    area.attack.distance = 100.0f;
    area.attack.damage = 60;
    // Nothing hits this spell, so it is set off by hand. The 100 s duration is given first and far
    // outlasts the steps of this test, so the area is still burning in both pictures.
    area.Explode();
    FreezeScript& freeze = Place<FreezeScript>(template_name::kMageFreeze, {-0.5f, 0, -2.0f});
    TrapScript& setting = Place<TrapScript>(template_name::kTrap, {3.0f, 0, -1.0f});
    TrapScript& armed = Place<TrapScript>(template_name::kTrap, {5.0f, 0, -1.0f});
    TrapScript& warning = Place<TrapScript>(template_name::kTrap, {7.0f, 0, -1.0f});
    armed.TrapDuration = warning.TrapDuration = 100.0f;
    GameObject& hero = w.CreateObject("Warrior");
    hero.transform().SetPosition(glm::vec3(4.5f, 0, -3.3f));
    hero.transform().SetEulerAngles(glm::vec3(90, 0, 0));  // heroes lie flat like every sprite
    MakeSword(hero);
    for (GameObject* o : {&bolt.gameObject(), &ball.gameObject(), &cloud.gameObject()})
        o->GetComponent<RigidBody>()->SetKinematic(true);

    StepUntil(Now() + 0.1f);
    // The poses come after the wait and just two frames before the capture, so the animators
    // hardly move on from them. The same clip at its middle and at its end shows a trap being set
    // up and one that is ready.
    setting.gameObject().GetComponent<Animator>()->Play("SettingUpTrap", 0, 0.5f);
    armed.gameObject().GetComponent<Animator>()->Play("SettingUpTrap", 0, 1.0f);
    warning.gameObject().GetComponent<Animator>()->Play("LittleTimeTrap", 0, 0.7f);
    tw.StepFrames(2);
    ASSERT_TRUE(renderer->CaptureScreenshot(Out("attacks_lit.png")));

    for (const glm::vec3& at : spots) EXPECT_GT(Contrast(at + glm::vec3(0.1f, 0, 0)), 0.15f);
    // Each of these is sampled at its own centre. The pet, the sword and the other two traps are
    // left to the eye.
    for (GameObject* o : {&bolt.gameObject(), &ball.gameObject(), &cloud.gameObject(),
                          &area.gameObject(), &freeze.gameObject(), &armed.gameObject()})
        EXPECT_GT(Contrast(o->transform().position()), 0.15f) << o->name;

    // In the dark the freeze lights its surroundings.
    renderer->ambientLight = Color{0.1f, 0.1f, 0.14f, 1.0f};
    // The new ambient light can only show in frames drawn after the change.
    tw.StepFrames(2);
    ASSERT_TRUE(renderer->CaptureScreenshot(Out("attacks_dark.png")));
    EXPECT_GT(Contrast(freeze.transform().position() + glm::vec3(1.0f, 0, 0)), 0.15f);
    EXPECT_GT(Contrast(area.transform().position() + glm::vec3(1.2f, 0, 0.4f)), 0.15f);
    EXPECT_GT(Contrast(bolt.transform().position()), 0.15f);
}

}  // namespace
}  // namespace lf::testing

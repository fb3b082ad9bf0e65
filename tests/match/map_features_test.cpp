// Spawn points, windows and their boards, as the map builds them.

#include <gtest/gtest.h>

#include "match/spawn_point_script.h"
#include "match/ventana_madera_script.h"
#include "match/ventana_script.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite_renderer.h"
#include "shared/tags.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

TEST(SpawnPoint, OpensFromItsRoundOnly) {
    TestWorld tw;
    SpawnPointScript* first = nullptr;
    SpawnPointScript* later = nullptr;
    // The fields are set inside the build callback so they are in place before the components'
    // set-up runs. Set-up reads seActivaEnRonda to decide whether activado survives, so assigning
    // it after the build would be too late.
    tw.BuildScene([&](World& w) {
        first = &w.CreateObject("a").AddComponent<SpawnPointScript>();
        first->seActivaEnRonda = 1;
        first->activado = true;  // a round-1 point keeps the scene's value
        later = &w.CreateObject("b").AddComponent<SpawnPointScript>();
        later->seActivaEnRonda = 4;
        later->activado = true;  // any other is closed at set-up
    });
    EXPECT_TRUE(first->activado);
    EXPECT_FALSE(later->activado);
    // Rounds 1 to 3 are stepped through one by one, as a match would, to show that no round before
    // 4 opens the point.
    for (int r = 1; r <= 3; ++r) later->RondaUpdate(r);
    EXPECT_FALSE(later->activado);
    later->RondaUpdate(4);
    EXPECT_TRUE(later->activado);
    later->RondaUpdate(2);
    EXPECT_TRUE(later->activado) << "nothing closes a point again";
}

// A window with its boards as the map builds it: the boards are the first child and block
// with a solid box.
struct WindowFixture : ::testing::Test {
    // The world owns every object. The pointers below are plain observers that Build fills in, so
    // they must not be used before it has run.
    TestWorld tw;
    GameObject* window = nullptr;
    VentanaScript* ventana = nullptr;
    GameObject* boards = nullptr;
    VentanaMaderaScript* madera = nullptr;
    SpriteRenderer* picture = nullptr;  // the boards' picture

    // Tests choose the starting tag, which decides whether the window begins enabled, and the
    // delay in seconds before broken boards can be repaired. A second call adds another window to
    // the same world and points the fixture at the new one.
    void Build(const char* tag, float timeUnfixable) {
        tw.BuildScene([&](World& w) {
            window = &w.CreateObject("window");
            window->tag = tag;
            ventana = &window->AddComponent<VentanaScript>();
            ventana->timeUnfixable = timeUnfixable;
            ventana->habilitadaEnRonda = 3;
            boards = &w.CreateObject("boards", window);
            madera = &boards->AddComponent<VentanaMaderaScript>();
            // The box is 0.5 deep and centred on the boards, so its front face lies at z = 0.25.
            boards->AddComponent<BoxCollider>().size = {2.0f, 2.0f, 0.5f};
            picture = &w.CreateObject("window_boards", boards).AddComponent<SpriteRenderer>();
            picture->sprite = "window_boards";
        });
    }
    // A stand-in zombie: a dynamic circle walking into the boards from +Z.
    GameObject& Zombie(float x) {
        GameObject& z = tw->CreateObject("zombie");
        z.tag = tag::kZombie;
        // With a radius of 0.3 the circle's near edge starts at z = 0.3, a gap of 0.05 from the
        // boards' face. At speed 1 and 0.02 s per tick it closes that gap in about three ticks.
        z.transform().localPosition = {x, 0.0f, 0.6f};
        z.AddComponent<RigidBody>();
        z.AddComponent<SphereCollider>().radius = 0.3f;
        return z;
    }
};

// One zombie contact point per physics tick takes 0.2; single-precision life runs out on the
// 501st, and the boards go on the tick after.
TEST_F(WindowFixture, BoardsBreakAfter501ContactPointTicks) {
    Build(tag::kVentanaHabilitada, 1.0f);
    GameObject& z = Zombie(0.0f);
    SphereCollider* zc = z.GetComponent<SphereCollider>();
    BoxCollider* bc = boards->GetComponent<BoxCollider>();
    // A hand-made contact on the boards' front face lets the test call the handler directly, so
    // the number of contact points is exact and does not depend on the solver.
    ContactPoint point{{0, 0, 0.25f}, {0, 0, -1}, 0.0f, bc, zc};
    // The span refers to the local point above, which therefore has to outlive every call that
    // uses this collision.
    Collision collision{zc, z.GetComponent<RigidBody>(), &z, std::span<const ContactPoint>(&point, 1)};
    for (int i = 0; i < 500; ++i) madera->OnCollisionStay(collision);
    EXPECT_GT(madera->vida, 0.0f) << "500 steps of 0.2 leave a small remainder in single precision";
    madera->OnCollisionStay(collision);
    EXPECT_LE(madera->vida, 0.0f);
    // Running out of life does not switch the boards off inside the contact handler; that happens
    // in the physics tick stepped next.
    EXPECT_TRUE(boards->activeSelf());
    tw.StepPhysicsTicks(1);
    EXPECT_FALSE(boards->activeSelf());

    // Contacts of anything but a zombie wear nothing.
    ventana->Arreglar();
    // The collision still refers to the same object, so its tag is all that differs from the calls
    // above. At 0.2 each, 600 calls would take 120, more than a full life, if they counted.
    z.tag = tag::kPlayer;
    for (int i = 0; i < 600; ++i) madera->OnCollisionStay(collision);
    EXPECT_FLOAT_EQ(madera->vida, 100.0f);
}

TEST_F(WindowFixture, TwoZombiesPressingBreakTheBoardsInAboutHalfTheTime) {
    auto ticksToBreak = [&](int zombies) {
        Build(tag::kVentanaHabilitada, 1.0f);
        std::vector<GameObject*> pressing;
        // The zombies stand at x = -0.5 and 0.5. With radius 0.3 they leave 0.4 between them and
        // both fit within the boards' width of 2, so each makes its own contact.
        for (int i = 0; i < zombies; ++i) pressing.push_back(&Zombie(-0.5f + 1.0f * static_cast<float>(i)));
        for (int tick = 1; tick <= 2000; ++tick) {
            // The velocity is set again before each tick because the collision with the boards
            // takes it away, and the zombies have to keep pressing.
            for (GameObject* z : pressing) z->GetComponent<RigidBody>()->SetVelocity({0, 0, -1.0f});
            tw.StepPhysicsTicks(1);
            if (!boards->activeSelf()) return tick;
        }
        // Boards that outlast 2000 ticks give -1, which fails the assertions below instead of
        // looping forever.
        return -1;
    };
    const int one = ticksToBreak(1);
    const int two = ticksToBreak(2);
    ASSERT_GT(one, 0);
    ASSERT_GT(two, 0);
    // 501 contact ticks, plus the few the walk to the boards and the break itself take.
    EXPECT_GE(one, 502);
    EXPECT_LE(one, 510);
    // Two contact points take 0.4 per tick, so 100 life lasts about 250 ticks. The walk is not
    // halved, hence the margin: if one zombie needs 505 ticks, two may need 245 to 260.
    EXPECT_NEAR(static_cast<double>(two), one / 2.0, 8.0);
}

TEST_F(WindowFixture, BrokenIntactWindowBecomesRepairableAfterItsDelay) {
    Build(tag::kVentanaHabilitada, 2.0f);
    EXPECT_TRUE(ventana->habilitada);
    tw.StepFrames(3);
    boards->SetActive(false);  // broken
    // The checks at 1.9 s and 2.1 s after the break bracket the 2 s delay.
    tw.StepSeconds(1.9);
    EXPECT_EQ(window->tag, tag::kVentanaHabilitada) << "not repairable yet";
    tw.StepSeconds(0.2);
    EXPECT_EQ(window->tag, tag::kVentanaInhabilitada);

    // Switching the boards off by hand cost them no life, so it is lowered here to make the refill
    // to 100 visible.
    madera->vida = 12.0f;
    ventana->Arreglar();
    EXPECT_TRUE(boards->activeSelf());
    EXPECT_FLOAT_EQ(madera->vida, 100.0f);
    EXPECT_EQ(window->tag, tag::kVentanaHabilitada);

    // A second break waits the whole delay again.
    tw.StepSeconds(5.0);
    // The boards stood for 5 s, longer than the delay, so time counted while they were whole would
    // make the window repairable too early. The checks fall at 1.5 s and 2.2 s after this break.
    boards->SetActive(false);
    tw.StepSeconds(1.5);
    EXPECT_EQ(window->tag, tag::kVentanaHabilitada);
    tw.StepSeconds(0.7);
    EXPECT_EQ(window->tag, tag::kVentanaInhabilitada);
}

TEST_F(WindowFixture, RondaUpdateRetagsOnlyAtItsRound) {
    Build(tag::kVentanaInhabilitada, 1.0f);
    EXPECT_FALSE(ventana->habilitada);
    ventana->RondaUpdate(2);
    // Round 4 lies past the window's round 3 and still changes nothing: the round has to match
    // exactly, not merely be reached.
    ventana->RondaUpdate(4);
    EXPECT_EQ(window->tag, tag::kVentanaInhabilitada);
    ventana->RondaUpdate(3);
    EXPECT_EQ(window->tag, tag::kVentanaHabilitada);
    EXPECT_TRUE(ventana->habilitada);
}

}  // namespace
}  // namespace lf::testing

// Doors and round-gated lights.

#include "lights/light2d.h"
#include "match/illum_script.h"
#include "match/puerta_script.h"

namespace lf::testing {
namespace {

TEST(Puerta, VanishesWhenItsRoundBegins) {
    TestWorld tw;
    GameObject* third = nullptr;
    GameObject* first = nullptr;
    tw.BuildScene([&](World& w) {
        third = &w.CreateObject("door 3");
        third->AddComponent<PuertaScript>().desapareceEnRonda = 3;
        first = &w.CreateObject("door 1");
        first->AddComponent<PuertaScript>().desapareceEnRonda = 1;
    });
    // These handles turn false once their object is destroyed, which the raw pointers cannot show.
    // The raw pointer to door 3 is used again only after its handle has been asserted.
    Ref<GameObject> thirdRef = third, firstRef = first;
    first->GetComponent<PuertaScript>()->RondaUpdate(1);
    third->GetComponent<PuertaScript>()->RondaUpdate(1);
    tw.StepFrames(1);
    EXPECT_FALSE(firstRef) << "a round-1 door is gone at the start of the match";
    ASSERT_TRUE(thirdRef);
    third->GetComponent<PuertaScript>()->RondaUpdate(2);
    tw.StepFrames(1);
    ASSERT_TRUE(thirdRef) << "still there in round 2";
    third->GetComponent<PuertaScript>()->RondaUpdate(3);
    tw.StepFrames(1);
    EXPECT_FALSE(thirdRef);
}

struct LightFixture : ::testing::Test {
    TestWorld tw;
    Light2D* Make(int round, bool taggedLit) {
        Light2D* light = nullptr;
        {
            // The inner block ends the build scope before the return, so the light's tag, radius
            // and round are all set when its lifecycle starts.
            World::BuildScope build(tw.world());
            GameObject& o = tw->CreateObject("light");
            o.transform().SetLocalEulerAngles({90, 0, 0});
            if (taggedLit) o.tag = tag::kLuzActivada;
            light = &o.AddComponent<Light2D>();
            light->lightRadius = 4;
            o.AddComponent<IllumScript>().HabilitadoEnRonda = round;
        }
        return light;
    }
};

TEST_F(LightFixture, UntaggedLightGoesDarkAfterATenthAndLightsAtItsRound) {
    Light2D* gated = Make(3, false);
    Light2D* lit = Make(0, true);
    tw.StepPhysicsTicks(4);  // 0.08 s
    EXPECT_TRUE(gated->enabled());
    tw.StepPhysicsTicks(2);  // 0.12 s
    EXPECT_FALSE(gated->enabled()) << "dark 0.1 s after the scene starts";
    EXPECT_TRUE(lit->enabled()) << "a light tagged lit in the scene stays as it is";

    IllumScript* illum = gated->gameObject().GetComponent<IllumScript>();
    illum->RondaUpdate(2);
    // Another 0.1 s passes, as long as the initial delay, to show that round 2 does not light it
    // late either.
    tw.StepPhysicsTicks(5);
    EXPECT_FALSE(gated->enabled());
    illum->RondaUpdate(3);
    EXPECT_TRUE(gated->enabled());
    EXPECT_EQ(gated->gameObject().tag, tag::kLuzActivada);
    // One second is ten times the initial delay, so a darkening that was still pending or repeated
    // would show here.
    tw.StepPhysicsTicks(50);
    EXPECT_TRUE(gated->enabled()) << "lit for good";
    illum->RondaUpdate(4);
    EXPECT_TRUE(gated->enabled());
}

}  // namespace
}  // namespace lf::testing

namespace lf::testing {
namespace {

// The boards' picture follows their life, and worn boards that still stand are mended to full
// life by a repair (the window keeps its intact tag).
TEST_F(WindowFixture, BoardsShowTheirWearAndWornBoardsAreMended) {
    Build(tag::kVentanaHabilitada, 1.0f);
    const struct {
        float life;
        const char* sprite;
        bool breaking;
    } cases[] = {{100.0f, "window_boards", false}, {80.0f, "window_boards", true},
                 {50.0f, "window_boards_2", true}, {20.0f, "window_boards_1", true}};
    for (const auto& c : cases) {
        madera->vida = c.life;
        tw.StepPhysicsTicks(1);
        EXPECT_EQ(picture->sprite, c.sprite) << c.life;
        EXPECT_EQ(ventana->Breaking(), c.breaking) << c.life;
        EXPECT_NEAR(ventana->BoardsLife(), c.life / 100.0f, 1e-5f);
    }
    // The last case left the boards standing at 20 life, so this repair mends worn boards rather
    // than broken ones.
    ventana->Arreglar();
    EXPECT_FLOAT_EQ(madera->vida, 100.0f);
    tw.StepPhysicsTicks(1);
    EXPECT_EQ(picture->sprite, "window_boards");
    EXPECT_TRUE(window->CompareTag(tag::kVentanaHabilitada));
    EXPECT_FALSE(ventana->Breaking());
}

}  // namespace
}  // namespace lf::testing

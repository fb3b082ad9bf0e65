// Lights on the play field with the engine's physics: a light lying flat on X-Z (as map lights
// do) shadowed by box colliders, which colliders cast shadows, and beam events for a body.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "light_test_support.h"
#include "lights/light2d.h"
#include "lights/light_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh.h"
#include "support/test_world.h"

namespace lf {
namespace {

using testing::BuildLight;
using testing::ExpectVerts;

class LightPhysicsTest : public ::testing::Test {
protected:
    BoxCollider& Box(const char* name, glm::vec3 center, glm::vec3 size) {
        GameObject& o = tw->CreateObject(name);
        o.transform().SetPosition(center);
        BoxCollider& b = o.AddComponent<BoxCollider>();
        b.size = size;
        return b;
    }
    // A light lying on the play field: local x is world x, local y is world z.
    Light2D& FlatLight(float radius, bool events = false) {
        return BuildLight(tw.world(), [&](Light2D& l) {
            l.transform().SetLocalEulerAngles({90, 0, 0});
            l.lightRadius = radius;
            l.useEvents = events;
        });
    }
    testing::TestWorld tw;
    Camera& camera = testing::AddCamera(tw.world());
};

TEST_F(LightPhysicsTest, WallAcrossAFlatRadialLight) {
    const float r = 5.0f;
    Box("wall", {3.5f, 0, 0}, {1, 1, 20});
    Light2D& light = FlatLight(r);
    tw.StepFrames(1);
    ASSERT_EQ(light.objs.totalColliders, 1);
    const double t = std::tan(52.5 * M_PI / 180.0);
    const double k = std::cos(126.25 * M_PI / 180.0) / std::sin(126.25 * M_PI / 180.0);
    const float edge = static_cast<float>(-k * r);
    ExpectVerts(light.verts, {{0, 0}, {-r, -r}, {edge, -r}, {3, static_cast<float>(-3 * t)},
                              {3, static_cast<float>(3 * t)}, {edge, r}, {-r, r}},
                1e-3f);
    for (const glm::vec3& v : light.verts) EXPECT_NEAR(v.z, 0.0f, 1e-4f);
}

TEST_F(LightPhysicsTest, TriggersAndTheLightsOwnBodyCastNoShadow) {
    // A spell area (trigger) in front of the light, and the body the light sits in.
    Box("freeze area", {3, 0, 0}, {1, 1, 1}).SetTrigger(true);
    Box("hero body", {0, 0, 0}, {1, 1, 1});
    Light2D& light = FlatLight(5.0f);
    tw.StepFrames(1);
    EXPECT_EQ(light.objs.totalColliders, 1);  // the body is in range; the trigger is not seen
    EXPECT_EQ(light.verts.size(), 5u);        // and nothing blocks the light: the full square
}

// Writes down enter/stay/exit with the object's name.
class Heard : public Behaviour {
public:
    std::vector<std::string> events;
    void Enter(Light2D*, GameObject* o) { events.push_back("enter " + o->name); }
    void Stay(Light2D*, GameObject* o) { events.push_back("stay " + o->name); }
    void Exit(Light2D*, GameObject* o) { events.push_back("exit " + o->name); }
};

TEST_F(LightPhysicsTest, ZombieWalkingThroughTheBeam) {
    Heard& heard = tw->CreateObject("listener").AddComponent<Heard>();
    Light2D::RegisterEventListener(LightEventListenerType::OnEnter, Light2DEvent::Bind(&heard, &Heard::Enter));
    Light2D::RegisterEventListener(LightEventListenerType::OnStay, Light2DEvent::Bind(&heard, &Heard::Stay));
    Light2D::RegisterEventListener(LightEventListenerType::OnExit, Light2DEvent::Bind(&heard, &Heard::Exit));
    // The zombie's collider sits on a child of its body: hits report the body's object.
    GameObject& zombie = tw->CreateObject("zombie");
    zombie.transform().SetPosition({3, 0, 0});
    zombie.AddComponent<RigidBody>();
    GameObject& shape = tw->CreateObject("zombie shape", &zombie);
    shape.AddComponent<BoxCollider>().size = {0.6f, 1, 0.6f};
    FlatLight(5.0f, true);
    tw.StepFrames(1);
    tw.StepFrames(1);
    zombie.transform().SetPosition({3, 0, 20});
    tw.StepFrames(1);
    EXPECT_EQ(heard.events, (std::vector<std::string>{"enter zombie", "stay zombie", "exit zombie"}));
}

}  // namespace
}  // namespace lf

namespace lf {
namespace {

// The lights' prepared rays (a fan from one point, a beam of parallel rays) must answer exactly
// as the physics world's own ray casts.
class LightQueriesTest : public ::testing::Test {
protected:
    LightQueriesTest() {
        Random& rnd = tw->random;
        for (int i = 0; i < 60; ++i) {
            GameObject& o = tw->CreateObject("shape");
            o.transform().SetPosition({rnd.Range(-9.0f, 9.0f), 0, rnd.Range(-9.0f, 9.0f)});
            o.transform().SetEulerAngles({0, rnd.Range(0.0f, 360.0f), 0});
            switch (i % 3) {
                case 0: o.AddComponent<BoxCollider>().size = {rnd.Range(0.2f, 3.0f), 1, rnd.Range(0.2f, 3.0f)}; break;
                case 1: o.AddComponent<SphereCollider>().radius = rnd.Range(0.1f, 1.0f); break;
                case 2: {
                    auto& c = o.AddComponent<CapsuleCollider>();
                    c.direction = 0;  // lying down: three shapes
                    c.radius = 0.3f;
                    c.height = 2.0f;
                    break;
                }
            }
            if (i % 7 == 0) o.GetComponent<Collider>()->SetTrigger(true);
            if (i % 5 == 0) o.layer = 3;
        }
        tw.StepFrames(1);
        physics = tw->GetService<Physics>();
        physics->queriesHitTriggers = false;
    }
    void ExpectSame(glm::vec3 origin, glm::vec3 dir, float length, const char* what, int k) {
        RaycastHit expected;
        const bool want = physics->Raycast(origin, dir, expected, length, kMask);
        LightRayHit got;
        ASSERT_EQ(q.Raycast(origin, dir, length, kMask, got), want) << what << " " << k;
        if (!want) return;
        EXPECT_NEAR(got.distance, expected.distance, 1e-5f) << what << " " << k;
        EXPECT_EQ(got.object, expected.gameObject) << what << " " << k;
    }
    static constexpr uint32_t kMask = ~(1u << 3);
    testing::TestWorld tw;
    Physics* physics = nullptr;
    LightQueries& q = LightRegistry::Of(tw.world()).queries();
};

TEST_F(LightQueriesTest, FanAnswersAsThePhysicsWorld) {
    for (glm::vec3 origin : {glm::vec3(0, 0, 0), glm::vec3(2.5f, 0, -1.5f), glm::vec3(-6, 0, 4)}) {
        std::vector<Component*> found;
        q.OverlapSphere(origin, 8.0f, kMask, found);
        q.BeginFan(origin, 8.0f, kMask, found);
        for (int k = 0; k < 2000; ++k) {
            const float a = static_cast<float>(k) * 0.00314159f;
            ExpectSame(origin, glm::vec3(std::cos(a) * 1.3f, 0, std::sin(a) * 1.3f), 8.0f, "fan", k);
        }
        q.EndRays();
    }
}

TEST_F(LightQueriesTest, BeamAnswersAsThePhysicsWorld) {
    // Beams in several directions; the last pokes out of the searched circle, where the queries
    // must fall back to the world's own casts.
    struct Beam {
        glm::vec3 start, end, dir;
        float length;
    } beams[] = {
        {{-5, 0, 5}, {5, 0, 5}, {0, 0, -1}, 10},
        {{-4, 0, -3}, {3, 0, 4}, {0.7f, 0, -0.7f}, 7},
        {{-2, 0, 0}, {2, 0, 0}, {0, 0.3f, 1}, 9},
        {{-9, 0, 9}, {9, 0, 9}, {0, 0, -2}, 18},
    };
    for (const Beam& b : beams) {
        const glm::vec3 center = (b.start + b.end) * 0.5f + glm::normalize(b.dir) * (b.length * 0.5f);
        const float radius = glm::length(b.end - b.start) * 0.5f + b.length * 0.5f + 0.5f;
        std::vector<Component*> found;
        q.OverlapSphere(center, std::min(radius, 9.0f), kMask, found);
        q.BeginBeam(b.start, b.end, b.dir, b.length, kMask, found, center, std::min(radius, 9.0f));
        for (int k = 0; k <= 1000; ++k)
            ExpectSame(b.start + (b.end - b.start) * (static_cast<float>(k) / 1000.0f), b.dir, b.length, "beam", k);
        q.EndRays();
    }
}

}  // namespace
}  // namespace lf

#include "lights/light2d_event_emitter.h"
#include "platform/physics/collider2d.h"

namespace lf {
namespace {

class Light2DPlaneTest : public ::testing::Test {
protected:
    BoxCollider2D& Box2D(const char* name, glm::vec2 center, glm::vec2 size) {
        GameObject& o = tw->CreateObject(name);
        o.transform().SetPosition({center, 0});
        BoxCollider2D& b = o.AddComponent<BoxCollider2D>();
        b.size = size;
        return b;
    }
    testing::TestWorld tw;
    Camera& camera = testing::AddCamera(tw.world());
};

TEST_F(Light2DPlaneTest, DirectionalBeamOverAFlatWall) {
    Box2D("wall", {0, -1.5f}, {5, 1});  // top at y = -1 under columns x = -2..2
    Light2D& light = BuildLight(tw.world(), [](Light2D& l) {
        l.lightType = LightTypeSetting::Directional;
        l.beamSize = 10.0f;
        l.beamRange = 10.0f;
        l.lightDetail = 11;
    });
    tw.StepFrames(2);
    ASSERT_EQ(light.objs.totalColliders, 1);
    ExpectVerts(light.verts, {{-5, 5}, {-5, -5}, {-2, 5}, {-2, -5}, {-2, 5}, {-2, -1},
                              {-1, 5}, {2, -1}, {2, 5}, {2, -5}, {5, 5}, {5, -5}},
                1e-3f);
}

TEST_F(Light2DPlaneTest, TriggerColliderCastsNoShadow) {
    Box2D("zone", {2, 0}, {1, 1}).isTrigger = true;
    Light2D& light = BuildLight(tw.world(), [](Light2D& l) { l.lightRadius = 4.0f; });
    tw.StepFrames(1);
    EXPECT_EQ(light.objs.totalColliders, 0);
    EXPECT_EQ(light.verts.size(), 5u);
}

// Writes down enter/stay/exit with the object's name.
class Seen : public Behaviour {
public:
    std::vector<std::string> events;
    void Enter(Light2D*, GameObject* o) { events.push_back("enter " + o->name); }
};

TEST_F(Light2DPlaneTest, EmitterRaisesEnterBehindAWall) {
    Seen& seen = tw->CreateObject("listener").AddComponent<Seen>();
    Light2D::RegisterEventListener(LightEventListenerType::OnEnter, Light2DEvent::Bind(&seen, &Seen::Enter));
    const int wallLayer = 4;
    Box2D("wall", {1, 0}, {0.2f, 6}).gameObject().layer = wallLayer;
    Box2D("zombie", {2.2f, 0.5f}, {0.5f, 0.5f});  // its left edge touches the 4 x 4 square at x = 2
    Light2D& light = BuildLight(tw.world(), [](Light2D& l) {
        l.lightRadius = 2.0f;
        l.useEvents = true;  // its rays stop at the wall: no events of its own for the zombie
    });
    light.gameObject().AddComponent<Light2D_EventEmitter>().eventLayer = ~(1u << wallLayer);
    tw.StepFrames(2);
    // The emitter (frame tick) reports the zombie; the light's own rays (late tick) only the wall.
    EXPECT_EQ(seen.events, (std::vector<std::string>{"enter zombie", "enter wall"}));
    for (const Ref<GameObject>& o : light.identifiedObjects) EXPECT_NE(o->name, "zombie");
}

}  // namespace
}  // namespace lf

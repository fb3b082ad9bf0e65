// Transforms to Box2D: shapes of moving bodies follow their changes, and the Box2D angle of a
// rotation is exactly minus its yaw.

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <random>

#include "physics_fixture.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_internal.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

// A body that walks and turns every step the way a path agent turns it (through its transform)
// still has its own collider follow every change of shape, scale and tilt.
TEST(PhysicsSync, AWalkingTurningBodysOwnColliderFollowsItsShape) {
    struct Case {
        const char* what;
        std::function<void(GameObject&, CapsuleCollider&)> change;
        float extentZ;  // how far the footprint reaches towards +Z from the object
    };
    const Case cases[] = {
        {"as built", [](GameObject&, CapsuleCollider&) {}, 0.5f},
        {"radius", [](GameObject&, CapsuleCollider& c) { c.radius = 0.8f; }, 0.8f},
        {"scale", [](GameObject& o, CapsuleCollider&) { o.transform().localScale = {1.5f, 1, 1.5f}; }, 0.75f},
        {"center", [](GameObject&, CapsuleCollider& c) { c.center = {0, 0, 0.5f}; }, 1.0f},
        {"tilted to lie along Z",
         [](GameObject& o, CapsuleCollider&) { o.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)); },
         1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        GameObject& o = f.Body("walker", {0, 0, 0});
        auto& capsule = f.Shape<CapsuleCollider>(o);
        capsule.height = 3.0f;
        auto* rb = o.GetComponent<RigidBody>();
        for (int i = 0; i < 5; ++i) {  // walking and turning: the collider rides along unchanged
            rb->SetVelocity({1, 0, 0});
            o.transform().SetRotation(glm::angleAxis(glm::radians(10.0f * i), glm::vec3(0, 1, 0)));
            f.tw.StepPhysicsTicks(1);
        }
        o.transform().SetRotation(glm::quat(1, 0, 0, 0));
        c.change(o, capsule);
        rb->SetVelocity({1, 0, 0});
        f.tw.StepPhysicsTicks(1);
        const float x = o.transform().position().x;
        RaycastHit hit;
        ASSERT_TRUE(f.physics().Raycast({x, 0, 10}, {0, 0, -1}, hit, 20.0f));
        EXPECT_NEAR(hit.distance, 10.0f - c.extentZ, 2e-3f);
    }
}

// A round body that only turns keeps its Box2D angle (the turn moves none of its shape); whatever
// reads the angle afterwards sees the object's facing: its yaw, a collider added to it, and a
// collider that stops being round.
TEST(PhysicsSync, ARoundBodyTurnedOnlyByItsTransformFacesWhereItsObjectFaces) {
    struct Case {
        const char* what;
        std::function<void(Fixture&, GameObject&)> change;
        glm::vec3 rayFrom, rayDir;
        float distance;  // to the first hit; < 0: the yaw is checked instead
    };
    // The body faces yaw 90 after the turns: its local +Z is world +X.
    const Case cases[] = {
        {"yaw", [](Fixture&, GameObject&) {}, {}, {}, -1.0f},
        {"a child collider added",
         [](Fixture& f, GameObject& o) {
             GameObject& arm = f.tw->CreateObject("arm", &o);
             arm.transform().localPosition = {0, 0, 3};
             arm.AddComponent<SphereCollider>().radius = 0.5f;
         },
         {10, 0, 0}, {-1, 0, 0}, 6.5f},
        {"its own collider moved off centre",
         [](Fixture&, GameObject& o) { o.GetComponent<SphereCollider>()->center = {0, 0, 3}; },
         {10, 0, 0}, {-1, 0, 0}, 6.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        GameObject& o = f.Body("turner", {0, 0, 0});
        f.Shape<SphereCollider>(o).radius = 0.5f;
        f.tw.StepPhysicsTicks(1);
        for (int i = 1; i <= 9; ++i) {
            o.transform().SetRotation(glm::angleAxis(glm::radians(10.0f * i), glm::vec3(0, 1, 0)));
            f.tw.StepPhysicsTicks(1);
        }
        c.change(f, o);
        f.tw.StepPhysicsTicks(1);
        if (c.distance < 0.0f) {
            EXPECT_NEAR(o.GetComponent<RigidBody>()->yaw(), 90.0f, 1e-3f);
            continue;
        }
        RaycastHit hit;
        ASSERT_TRUE(f.physics().Raycast(c.rayFrom, c.rayDir, hit, 20.0f));
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
    }
}

TEST(PhysicsSync, TheBox2DAngleIsMinusTheYawToTheBit) {
    std::vector<glm::quat> rotations = {
        glm::quat(1, 0, 0, 0),
        glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)),
        glm::angleAxis(glm::radians(-170.0f), glm::vec3(0, 1, 0)),
        glm::angleAxis(glm::radians(359.99999f), glm::vec3(0, 1, 0)),
        Transform::QuatFromEuler({90, 25, 0}),   // a flat sprite
        Transform::QuatFromEuler({90, 200, 0}),  // in gimbal lock
        Transform::QuatFromEuler({-90, 10, 40}),
        Transform::QuatFromEuler({12, 300, 7}),
        glm::quat(2, 0, 1, 0),  // not unit
        glm::quat(-0.0f, 0, -1, 0),
    };
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int i = 0; i < 2000; ++i) rotations.push_back(glm::quat(u(rng), u(rng), u(rng), u(rng)));
    for (int i = 0; i < 2000; ++i) rotations.push_back(glm::quat(u(rng), 0.0f, u(rng), 0.0f));
    for (const glm::quat& q : rotations) {
        const float expected = -glm::radians(Transform::EulerFromQuat(q).y);
        EXPECT_EQ(std::bit_cast<uint32_t>(physics_detail::AngleOf(q)), std::bit_cast<uint32_t>(expected))
            << q.w << " " << q.x << " " << q.y << " " << q.z;
    }
}

}  // namespace
}  // namespace lf::testing

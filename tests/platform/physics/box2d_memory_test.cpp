#include <gtest/gtest.h>

#include "platform/physics/box2d_memory.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

// A crowd packed so tightly that it is one solver island with more contacts than Box2D's fixed
// scratch stack holds: its steps need heap memory, which the pool keeps and hands out again.
TEST(Box2dMemory, ACrowdLargerThanTheScratchStackStepsWithoutNewMemoryOnceWarm) {
    TestWorld tw;
    // A pen round the crowd keeps it packed (and its contacts as many) from step to step.
    auto wall = [&](glm::vec3 at, glm::vec3 size) {
        GameObject& o = tw->CreateObject("wall");
        o.transform().localPosition = at;
        o.AddComponent<BoxCollider>().size = size;
    };
    wall({7.25f, 0, -0.8f}, {16, 1, 1});
    wall({7.25f, 0, 10.3f}, {16, 1, 1});
    wall({-0.8f, 0, 4.75f}, {1, 1, 12});
    wall({15.3f, 0, 4.75f}, {1, 1, 12});
    for (int i = 0; i < 30; ++i) {
        for (int j = 0; j < 20; ++j) {
            GameObject& o = tw->CreateObject("zombie");
            o.transform().localPosition = {i * 0.5f, 0.0f, j * 0.5f};
            o.AddComponent<RigidBody>().drag = 5.0f;
            o.AddComponent<SphereCollider>().radius = 0.3f;
        }
    }
    tw.StepPhysicsTicks(60);  // the crowd settles against the pen
    const Box2dMemoryStats warm = Box2dMemory();
    tw.StepPhysicsTicks(40);
    const Box2dMemoryStats after = Box2dMemory();
    EXPECT_GE(after.blocksServed, warm.blocksServed + 40) << "the crowd's steps use Box2D's heap memory";
    EXPECT_EQ(after.heapTakes, warm.heapTakes) << "and the pool serves it from kept blocks";
}

}  // namespace
}  // namespace lf::testing

/*
 * Runs mesh building, path-following agents and carving obstacles inside a simulated world, and
 * judges them by position, velocity and remaining distance. A test makes its own fixture, places
 * its walls, builds the mesh, then adds an agent and gives it a destination. Nothing moves until
 * the test steps physics ticks, so each check describes the state after a known number of them.
 * Walls enter the mesh through the build; obstacles cut it later without another build.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/nav/nav_obstacle.h"
#include "platform/nav/navigation.h"
#include "platform/nav/path_agent.h"
#include "platform/physics/physics.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

// Leaves out y, so a body resting slightly above or below its target height does not count as
// being away from it.
float Dist2D(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

struct NavFixture {
    TestWorld tw;
    Navigation& nav() { return *tw->GetService<Navigation>(); }

    // The position is the centre and the size is the full extent: z = -5.5 with a depth of 9
    // covers -10 to -1.
    GameObject& Wall(glm::vec3 at, glm::vec3 size) {
        GameObject& o = tw->CreateObject("wall");
        o.transform().localPosition = at;
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        box.navigationStatic = true;
        return o;
    }
    // The body's radius of 0.4 is below the 0.5 the mesh is built for, which leaves 0.1 m of
    // clearance where a path hugs a corner. A lower drag lets a push last longer.
    PathAgent& Agent(glm::vec3 at, float drag = 5.0f) {
        GameObject& o = tw->CreateObject("zombie");
        o.transform().localPosition = at;
        auto& rb = o.AddComponent<RigidBody>();
        rb.drag = drag;
        rb.freezeRotation = true;
        o.AddComponent<SphereCollider>().radius = 0.4f;
        return o.AddComponent<PathAgent>();
    }
    // Covers a square of side 2 * half around the origin, so the default reaches from -10 to 10 in
    // x and z. Returns false when the build is refused.
    bool Build(float half = 10.0f) {
        NavBuildDef def;
        def.agentRadius = 0.5f;
        def.boundsMin = {-half, 0, -half};
        def.boundsMax = {half, 0, half};
        return nav().Build(def);
    }
};

TEST(Navigation, AgentWalksAroundAWallToItsDestinationWithFallingRemainingDistance) {
    NavFixture f;
    f.Wall({0, 0, -1}, {1, 1, 14});  // from z = -8 to 6: the way round is at +Z
    ASSERT_TRUE(f.Build());
    PathAgent& agent = f.Agent({-5, 0, 0});
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    EXPECT_TRUE(agent.hasPath());
    EXPECT_NEAR(agent.destination().x, 5.0f, 1e-3f);
    const float start = agent.remainingDistance();
    // The straight line is 10 m. Even touching the wall's corners at (-0.5, 6) and (0.5, 6) costs
    // 7.5 + 1 + 7.5 = 16 m, so 14 separates the two.
    EXPECT_GT(start, 14.0f) << "the path goes round the wall, not through it";

    float previous = start;
    float maxZ = 0.0f;
    int ticks = 0;
    // The cap turns a stuck agent into a failed check after the loop instead of an endless run.
    for (; ticks < 500 && agent.remainingDistance() > 0.05f; ++ticks) {
        f.tw.StepPhysicsTicks(1);
        EXPECT_LE(agent.remainingDistance(), previous + 0.05f) << "tick " << ticks;
        previous = agent.remainingDistance();
        maxZ = std::max(maxZ, agent.transform().position().z);
        // There is no lower bound on z, so going round the far end at z = -8 fails here too.
        ASSERT_FALSE(std::abs(agent.transform().position().x) < 0.5f && agent.transform().position().z < 6.0f)
            << "never inside the wall";
    }
    EXPECT_LT(ticks, 500);
    EXPECT_GT(maxZ, 6.0f);
    EXPECT_LT(Dist2D(agent.transform().position(), {5, 0, 0}), 0.2f);
    // The loop ends within 0.05 m of the goal, perhaps still moving; these ticks let the body
    // settle before its speed is read.
    f.tw.StepPhysicsTicks(20);
    EXPECT_LT(glm::length(agent.gameObject().GetComponent<RigidBody>()->velocity()), 0.05f) << "it stands at the end";

    std::vector<glm::vec3> corners;
    ASSERT_TRUE(f.nav().CalculatePath({-5, 0, 0}, {5, 0, 0}, corners));
    // A straight path needs only two points, so a third proves a bend.
    EXPECT_GE(corners.size(), 3u);
}

TEST(Navigation, AgentStopsAtItsStoppingDistanceAndChasesAMovingTarget) {
    NavFixture f;
    ASSERT_TRUE(f.Build());
    PathAgent& agent = f.Agent({-6, 0, 0});
    agent.stoppingDistance = 2.0f;
    agent.SetDestination({6, 0, 0});
    f.tw.StepPhysicsTicks(300);
    EXPECT_NEAR(Dist2D(agent.transform().position(), {6, 0, 0}), 2.0f, 0.15f);
    // The remaining distance is measured to the destination, not to the stopping point, so it
    // rests at 2 and not at 0.
    EXPECT_NEAR(agent.remainingDistance(), 2.0f, 0.15f);

    // A target moving every tick, as a hero is chased.
    agent.stoppingDistance = 0.5f;
    glm::vec3 target(6, 0, 0);
    const uint64_t searches = f.nav().pathSearchCount();
    for (int i = 0; i < 400; ++i) {
        // Circles the origin at radius 6 by 0.005 rad a tick: 0.03 m per step, and about 12 m over
        // the 400 ticks.
        target = {6.0f * std::cos(0.005f * static_cast<float>(i)), 0, 6.0f * std::sin(0.005f * static_cast<float>(i))};
        agent.SetDestination(target);
        f.tw.StepPhysicsTicks(1);
    }
    EXPECT_LT(Dist2D(agent.transform().position(), target), 1.0f);
    // The counter is cumulative, hence the subtraction. 400 new destinations may cost at most 39
    // searches, so most of them have to reuse the path already found.
    EXPECT_LT(f.nav().pathSearchCount() - searches, 40u) << "the target slides along the corridor";
}

TEST(Navigation, DoorObstacleBlocksUntilTheDoorIsDestroyed) {
    NavFixture f;
    // A wall across the map at x = 0 with a 2 m gap at z in [-1, 1]: the door fills the gap.
    f.Wall({0, 0, -5.5f}, {1, 1, 9});
    // With its twin this wall reaches both edges of the mesh, leaving the gap as the only way
    // across.
    f.Wall({0, 0, 5.5f}, {1, 1, 9});
    GameObject& door = f.tw->CreateObject("door");
    door.AddComponent<NavObstacle>().size = {1, 1, 2};
    ASSERT_TRUE(f.Build());
    PathAgent& agent = f.Agent({-5, 0, 0});
    agent.SetDestination({5, 0, 0});
    f.tw.StepPhysicsTicks(200);
    EXPECT_LT(agent.transform().position().x, -0.5f) << "kept out while the door exists";
    EXPECT_TRUE(agent.hasPath()) << "a partial path to the nearest reachable point";

    f.tw->Destroy(&door);
    // Neither the build nor SetDestination is called again: the agent has to notice the opening
    // and finish its old order.
    f.tw.StepPhysicsTicks(300);
    EXPECT_LT(Dist2D(agent.transform().position(), {5, 0, 0}), 0.3f) << "the passage opened";

    // An obstacle placed after the build carves at once too.
    GameObject& again = f.tw->CreateObject("door2");
    again.AddComponent<NavObstacle>().size = {1, 1, 2};
    f.tw.StepPhysicsTicks(1);
    glm::vec3 onMesh;
    // The search radius of 0.2 stays inside the carved 1 by 2 m hole, so a point on the mesh
    // beside it cannot satisfy the query.
    EXPECT_FALSE(f.nav().SamplePosition({0, 0, 0}, 0.2f, onMesh));
    again.SetActive(false);
    f.tw.StepPhysicsTicks(1);
    EXPECT_TRUE(f.nav().SamplePosition({0, 0, 0}, 0.2f, onMesh));
}

TEST(Navigation, TurnedObstacleCarvesAlongItsYaw) {
    NavFixture f;
    ASSERT_TRUE(f.Build());
    GameObject& bar = f.tw->CreateObject("bar");
    bar.transform().SetEulerAngles({0, 30, 0});  // local +X points to (cos 30, 0, -sin 30)
    bar.AddComponent<NavObstacle>().size = {8, 1, 0.4f};
    f.tw.StepPhysicsTicks(1);
    glm::vec3 p;
    const float c = std::cos(glm::radians(30.0f)) * 3.0f;
    const float s = std::sin(glm::radians(30.0f)) * 3.0f;
    // The point lies 3 m along a bar that reaches 4 m from its centre: (2.6, 0, -1.5). Its mirror
    // image is about 2.6 m off the bar, so a yaw of the wrong sign would fail both checks.
    EXPECT_FALSE(f.nav().SamplePosition({c, 0, -s}, 0.1f, p)) << "on the bar";
    EXPECT_TRUE(f.nav().SamplePosition({c, 0, s}, 0.1f, p)) << "on the mirror image";
}

TEST(Navigation, PushKnocksTheAgentBackAndItResumes) {
    NavFixture f;
    ASSERT_TRUE(f.Build());
    PathAgent& agent = f.Agent({-6, 0, 0}, /*drag=*/4.0f);
    auto* rb = agent.gameObject().GetComponent<RigidBody>();
    agent.SetDestination({6, 0, 0});
    f.tw.StepPhysicsTicks(60);
    const float before = agent.transform().position().x;
    ASSERT_GT(rb->velocity().x, 3.0f) << "walking at speed";
    // Opposes the walk: at 3.5 m/s it leaves about -4.5 m/s, enough to carry the body backwards
    // during the next five ticks.
    rb->AddForce({-8, 0, 0}, ForceMode::VelocityChange);
    f.tw.StepPhysicsTicks(5);
    EXPECT_LT(agent.transform().position().x, before) << "thrown back";
    f.tw.StepPhysicsTicks(300);
    EXPECT_LT(Dist2D(agent.transform().position(), {6, 0, 0}), 0.2f) << "and it walks on to the end";

    // A wall stops an agent like any body, and setting its velocity to zero cancels a push.
    NavFixture g;
    ASSERT_TRUE(g.Build());
    PathAgent& a2 = g.Agent({0, 0, 0}, 1.0f);
    g.tw.StepPhysicsTicks(1);
    a2.gameObject().GetComponent<RigidBody>()->AddForce({0, 0, 5}, ForceMode::VelocityChange);
    g.tw.StepPhysicsTicks(2);
    // Drag is only 1 here, so without this line the push would still carry the body well past the
    // tolerance in the ten ticks below.
    a2.gameObject().GetComponent<RigidBody>()->SetVelocity({0, 0, 0});
    const float z = a2.transform().position().z;
    g.tw.StepPhysicsTicks(10);
    EXPECT_NEAR(a2.transform().position().z, z, 1e-3f);
}

TEST(Navigation, BadBuildsAreReportedAndAgentsWithoutAMeshStand) {
    NavFixture f;
    NavBuildDef def;
    def.boundsMin = {0, 0, 0};
    // Equal x bounds give an area of no width; the next attempt fails at the other extreme, a
    // square of 1000 km a side.
    def.boundsMax = {0, 0, 5};
    EXPECT_FALSE(f.nav().Build(def));
    EXPECT_TRUE(f.tw.LogContains("navigation mesh was not built"));
    def.boundsMax = {1e6f, 0, 1e6f};
    EXPECT_FALSE(f.nav().Build(def));
    PathAgent& agent = f.Agent({0, 0, 0});
    EXPECT_FALSE(agent.SetDestination({3, 0, 0}));
    EXPECT_FALSE(agent.hasPath());
    // Infinity keeps an agent without a path from looking as if it had arrived, which 0 would do.
    EXPECT_TRUE(std::isinf(agent.remainingDistance()));
    f.tw.StepPhysicsTicks(10);
    EXPECT_NEAR(agent.transform().position().x, 0.0f, 1e-4f);

    // Off the mesh: no destination.
    ASSERT_TRUE(f.Build(5.0f));
    // The agent now stands on a mesh reaching 5 m from the origin, so the refusal comes from the
    // destination alone.
    EXPECT_FALSE(agent.SetDestination({50, 0, 0}));
}

}  // namespace
}  // namespace lf::testing

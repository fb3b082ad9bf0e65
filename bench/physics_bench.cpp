// Play-field physics and navigation costs:
//   - a light's fan of 288 rays against 100 boxes: the physics service's ray cast next to the
//     same rays cast straight on its Box2D world (ratio = the wrapper's overhead), allocations
//   - one physics step of a crowd of 100 bodies pressing on walls: time and allocations
//   - 100 path agents chasing one moving target on a castle-sized map (64 x 48 m, rooms and
//     doors): cost of their steering per physics tick, and the physics step after it; beside it
//     the same chase on a bare dtCrowd

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include <box2d/box2d.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include "platform/nav/nav_obstacle.h"
#include "platform/nav/navigation.h"
#include "platform/nav/path_agent.h"
#include "platform/physics/physics.h"
#include "platform/world.h"
#include "support/alloc_counter.h"
#include "support/median_reporter.h"

namespace {

using Clock = std::chrono::steady_clock;

// A full turn in steps of 360 / 288 = 1.25 degrees.
constexpr int kRays = 288;
// Longer than the way to any box AddBoxes can place: the farthest corner is about 10 + 0.71 from
// the middle, and the ray fan starts 0.36 off it, which makes 11.07.
constexpr float kRange = 12.0f;

// The engine services as the program has them, without rendering.
struct BenchWorld {
    lf::World world;
    // Declared after the world because members are initialised in that order, and the reference
    // comes from a call on the world.
    lf::Physics& physics;
    BenchWorld() : physics(world.AddService<lf::Physics>(world)) { world.log.echo = false; }
};

// Box centres lie 2 to 10 from the origin. A corner reaches at most 0.71 inwards, so the middle
// stays free and a ray starting near it never begins inside a box.
void AddBoxes(lf::World& world, int count) {
    lf::Random& r = world.random;
    for (int i = 0; i < count; ++i) {
        lf::GameObject& o = world.CreateObject("box");
        const float a = r.Range(0.0f, 6.2831853f);
        const float d = r.Range(2.0f, 10.0f);
        o.transform().localPosition = {d * std::cos(a), 0.0f, d * std::sin(a)};
        o.transform().SetEulerAngles({0.0f, r.Range(0.0f, 90.0f), 0.0f});
        o.AddComponent<lf::BoxCollider>().size = {r.Range(0.3f, 1.0f), 1.0f, r.Range(0.3f, 1.0f)};
    }
}

class ClosestRaw final : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* f, const b2Vec2& /*p*/, const b2Vec2& /*n*/, float fraction) override {
        fixture = f;
        // The parameter hides the field of the same name, hence the this.
        this->fraction = fraction;
        return fraction;
    }
    b2Fixture* fixture = nullptr;
    float fraction = 1.0f;
};

// Each iteration casts the fan twice, first through the service and then on Box2D. The benchmark's
// own time is thus the sum of both, and the counters hold the separate costs.
void BM_RayFan(benchmark::State& state) {
    BenchWorld bw;
    AddBoxes(bw.world, 100);
    // One frame lets the physics service take in the new boxes before the first cast.
    bw.world.RunFrame(0.02);
    glm::vec3 dirs[kRays];
    for (int i = 0; i < kRays; ++i) {
        // Ray 72 points at 90 degrees, along +z. The last one stops at 358.75, so the first
        // direction is not cast twice.
        const float a = 6.2831853f * static_cast<float>(i) / kRays;
        dirs[i] = {std::cos(a), 0.0f, std::sin(a)};
    }
    const glm::vec3 origin(0.3f, 0.0f, -0.2f);
    lf::RaycastHit hit;
    // Warm up, and check both casts agree.
    int hitsWrapper = 0;
    int hitsRaw = 0;
    b2World& raw = bw.physics.box2dWorld();
    for (int i = 0; i < kRays; ++i) {
        hitsWrapper += bw.physics.Raycast(origin, dirs[i], hit, kRange) ? 1 : 0;
        ClosestRaw cb;
        // The play field's x and z are Box2D's x and y, and the ray is given by its end point
        // rather than by direction and length.
        raw.RayCast(&cb, {origin.x, origin.z}, {origin.x + dirs[i].x * kRange, origin.z + dirs[i].z * kRange});
        hitsRaw += cb.fixture != nullptr ? 1 : 0;
    }
    // This compares the number of hits, not which box each ray met. After SkipWithError the timed
    // loop makes no iterations.
    if (hitsWrapper != hitsRaw) state.SkipWithError("the two casts disagree");

    double wrapperNs = 0.0;
    double rawNs = 0.0;
    int64_t rays = 0;
    uint64_t allocs = 0;
    float sink = 0.0f;
    for (auto _ : state) {
        // Read before the clock starts, and again after t1, so that the count covers the service's
        // casts and not the bare ones.
        const uint64_t a0 = lf::bench::AllocationCount();
        const auto t0 = Clock::now();
        for (int i = 0; i < kRays; ++i)
            if (bw.physics.Raycast(origin, dirs[i], hit, kRange)) sink += hit.distance;
        const auto t1 = Clock::now();
        allocs += lf::bench::AllocationCount() - a0;
        for (int i = 0; i < kRays; ++i) {
            ClosestRaw cb;
            raw.RayCast(&cb, {origin.x, origin.z}, {origin.x + dirs[i].x * kRange, origin.z + dirs[i].z * kRange});
            // The fraction times the range gives metres, as in hit.distance: 0.25 of 12 is 3.
            if (cb.fixture != nullptr) sink += cb.fraction * kRange;
        }
        const auto t2 = Clock::now();
        wrapperNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        rawNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        rays += kRays;
    }
    // Both casts add their distances to the sink; using it here keeps the compiler from dropping
    // the work.
    benchmark::DoNotOptimize(sink);
    state.counters["hits_per_fan"] = hitsWrapper;
    state.counters["ns_per_ray_physics"] = wrapperNs / static_cast<double>(rays);
    state.counters["ns_per_ray_box2d"] = rawNs / static_cast<double>(rays);
    // A ratio of 1.2 means that the service costs a fifth more than Box2D alone.
    state.counters["ratio"] = wrapperNs / rawNs;
    state.counters["allocs_per_ray"] = static_cast<double>(allocs) / static_cast<double>(rays);
}
BENCHMARK(BM_RayFan)->Unit(benchmark::kMicrosecond);

// A sphere overlap and the contacts of a crowd: the per-step work of a match.
void BM_CrowdStep(benchmark::State& state) {
    BenchWorld bw;
    AddBoxes(bw.world, 60);
    std::vector<lf::RigidBody*> bodies;
    for (int i = 0; i < 100; ++i) {
        lf::GameObject& o = bw.world.CreateObject("zombie");
        o.transform().localPosition = {bw.world.random.Range(-12.0f, 12.0f), 0.0f, bw.world.random.Range(-12.0f, 12.0f)};
        auto& rb = o.AddComponent<lf::RigidBody>();
        rb.drag = 5.0f;
        o.AddComponent<lf::SphereCollider>().radius = 0.4f;
        bodies.push_back(&rb);
    }
    std::vector<lf::Collider*> found;
    // The buffer is reused by every overlap query. 256 is more than the 160 colliders in this
    // world, so it should not have to grow while allocations are counted.
    found.reserve(256);
    auto push = [&] {
        for (lf::RigidBody* rb : bodies) {
            const glm::vec3 p = rb->position();
            // The pull grows with the distance: a body 10 m out gains 2 m/s towards the middle
            // each step, one at the middle nothing. This keeps the crowd pressed together against
            // the drag.
            rb->AddForce(-0.2f * p, lf::ForceMode::VelocityChange);  // all towards the middle
        }
        bw.physics.OverlapSphere({0, 0, 0}, 5.0f, lf::Physics::kAllLayers, found);
    };
    // Two seconds of play let the bodies gather, so that the measured steps have a dense crowd to
    // solve.
    for (int i = 0; i < 100; ++i) {
        push();
        bw.world.RunFrame(0.02);
    }
    uint64_t allocs = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        // The count takes in the forces and the overlap query as well as the frame.
        const uint64_t a0 = lf::bench::AllocationCount();
        push();
        bw.world.RunFrame(0.02);
        allocs += lf::bench::AllocationCount() - a0;
        ++steps;
    }
    // Box2D counts a contact once the bounding boxes of two fixtures overlap, whether or not the
    // shapes touch. The figure is a snapshot after the last step.
    state.counters["contacts"] = static_cast<double>(bw.physics.box2dWorld().GetContactCount());
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(steps);
}
BENCHMARK(BM_CrowdStep)->Unit(benchmark::kMicrosecond);

// --- 100 agents chasing a moving target

struct Marks {
    // Three moments of the same tick, in this order. The first gap is the agents' cost and the
    // second the physics step's.
    Clock::time_point tickStart, navEnd, physicsEnd;
};

// Sits on the first object created, so that its tick comes before those of the chasers and the
// clock starts ahead of their work.
class TickStart final : public lf::Behaviour {
public:
    Marks* marks = nullptr;
    void OnPhysicsTick() override { marks->tickStart = Clock::now(); }
};

// A stopwatch placed between services: it notes the time when its turn in the physics step comes,
// which is after the service added just before it. The pointer has to be set before the first
// frame.
class Mark final : public lf::Service {
public:
    Clock::time_point* at = nullptr;
    void OnPhysicsStep() override { *at = Clock::now(); }
};

// Asks for the path anew every tick, as a pursuer of a moving hero does, so the cost of 100
// SetDestination calls is part of the agents' time. All chasers share one target, and moving it
// redirects them all.
class Chaser final : public lf::Behaviour {
public:
    lf::PathAgent* agent = nullptr;
    const glm::vec3* target = nullptr;
    void OnPhysicsTick() override { agent->SetDestination(*target); }
};

// A castle: outer walls round 64 x 48 m, rooms with doorways, pillars and two doors.
void BuildCastle(lf::World& world) {
    // Takes the centre and the full size of the wall on the x and z axes.
    auto wall = [&](float x, float z, float sx, float sz) {
        lf::GameObject& o = world.CreateObject("wall");
        o.transform().localPosition = {x, 0, z};
        auto& b = o.AddComponent<lf::BoxCollider>();
        b.size = {sx, 1, sz};
        // Walls and pillars carry this flag for the navigation build. The doors below do without
        // it and have a NavObstacle instead.
        b.navigationStatic = true;
    };
    // The outer walls are 1 m thick and centred half a metre outside, so their inner faces lie
    // exactly on the edges of the 64 x 48 floor.
    wall(32, -0.5f, 64, 1);
    wall(32, 48.5f, 64, 1);
    wall(-0.5f, 24, 1, 48);
    wall(64.5f, 24, 1, 48);
    // Inner walls with 3 m doorways.
    for (float x : {16.0f, 32.0f, 48.0f}) {
        // Along z the three pieces cover 0 to 16, 19 to 43 and 45 to 48, which leaves openings at
        // 16 to 19 and 43 to 45.
        wall(x, 8, 1, 16);
        wall(x, 31, 1, 24);
        wall(x, 46.5f, 1, 3);
    }
    for (float z : {16.0f, 32.0f}) {
        // Along x the pieces cover 0 to 12, 18 to 34, 38 to 52 and 57 to 64.
        wall(6, z, 12, 1);
        wall(26, z, 16, 1);
        wall(45, z, 14, 1);
        wall(60.5f, z, 7, 1);
    }
    for (int i = 0; i < 12; ++i) {
        lf::GameObject& p = world.CreateObject("pillar");
        p.transform().localPosition = {4.0f + 5.0f * static_cast<float>(i), 0, 24.0f};
        auto& s = p.AddComponent<lf::SphereCollider>();
        s.radius = 0.6f;
        s.navigationStatic = true;
    }
    for (float x : {16.0f, 48.0f}) {
        lf::GameObject& d = world.CreateObject("door");
        // Centred at 17.5 and 3 m long, a door fills the opening from 16 to 19 in the walls at x =
        // 16 and x = 48. The wall at x = 32 keeps its opening free.
        d.transform().localPosition = {x, 0, 17.5f};
        d.AddComponent<lf::NavObstacle>().size = {1, 1, 3};
        auto& b = d.AddComponent<lf::BoxCollider>();
        b.size = {1, 1, 3};
    }
}

// The Castle's navigation mesh for hero-sized agents, as the match builds it; a failed build
// skips the benchmark with the reason.
bool BuildCastleNavMesh(lf::Navigation& nav, benchmark::State& state) {
    lf::NavBuildDef def;
    // The same radius as the agents' sphere colliders and the bare crowd's agents, so both chases
    // use the mesh at the size it was built for.
    def.agentRadius = 0.4f;
    def.boundsMin = {0, 0, 0};
    def.boundsMax = {64, 0, 48};
    if (nav.Build(def)) return true;
    state.SkipWithError("navigation build failed");
    return false;
}

void BM_AgentsChase(benchmark::State& state) {
    lf::World world;
    world.log.echo = false;
    Marks marks;
    // The order of these four services is the measurement: each Mark has to follow directly the
    // service whose end it notes. Moving one would book its time to the wrong counter.
    auto& nav = world.AddService<lf::Navigation>(world);
    auto& m1 = world.AddService<Mark>();
    auto& physics = world.AddService<lf::Physics>(world);
    auto& m2 = world.AddService<Mark>();
    m1.at = &marks.navEnd;
    m2.at = &marks.physicsEnd;
    (void)physics;

    // Has to stay ahead of the agents' creation, or part of their work would fall before the start
    // mark.
    world.CreateObject("timer").AddComponent<TickStart>().marks = &marks;
    BuildCastle(world);
    // The build reads the colliders, so it comes after the castle and before any agent is placed.
    if (!BuildCastleNavMesh(nav, state)) return;
    glm::vec3 target(32, 0, 24);
    for (int i = 0; i < 100; ++i) {
        lf::GameObject& z = world.CreateObject("zombie");
        // Spreads the agents over x from 2 to 62 and z from 2 to 46, 2 m clear of the outer walls.
        z.transform().localPosition = {2.0f + 60.0f * world.random.Range(0.0f, 1.0f), 0,
                                       2.0f + 44.0f * world.random.Range(0.0f, 1.0f)};
        auto& rb = z.AddComponent<lf::RigidBody>();
        rb.drag = 5.0f;
        rb.freezeRotation = true;
        z.AddComponent<lf::SphereCollider>().radius = 0.4f;
        auto& agent = z.AddComponent<lf::PathAgent>();
        agent.speed = 3.0f;
        agent.stoppingDistance = 1.0f;
        agent.Warp(z.transform().position());
        auto& chaser = z.AddComponent<Chaser>();
        chaser.agent = &agent;
        chaser.target = &target;
    }
    int64_t tick = 0;
    auto moveTarget = [&] {
        // The hero walks a loop through the rooms at 3 m/s.
        const float t = static_cast<float>(tick) * 0.02f;
        // An ellipse round the middle of the map, within x 10 to 54 and z 6 to 42. A lap takes 2
        // pi / 0.12, about 52 s or 2,618 ticks, and the target stays slower than the agents' 3
        // m/s.
        target = {32.0f + 22.0f * std::cos(t * 0.12f), 0, 24.0f + 18.0f * std::sin(t * 0.12f)};
        ++tick;
    };
    // Four seconds of warm-up, so that first paths and growing buffers stay out of the figures.
    for (int i = 0; i < 200; ++i) {
        moveTarget();
        world.RunFrame(0.02);
    }
    double agentsNs = 0.0;
    double physicsNs = 0.0;
    uint64_t allocs = 0;
    // Taken after the warm-up; the difference at the end is the searches of the measured ticks.
    const uint64_t searches0 = nav.pathSearchCount();
    int64_t ticks = 0;
    for (auto _ : state) {
        moveTarget();
        const uint64_t a0 = lf::bench::AllocationCount();
        world.RunFrame(0.02);
        allocs += lf::bench::AllocationCount() - a0;
        // A frame of 0.02 s holds one physics tick, so the marks belong to the frame just run.
        // With several ticks in a frame only the last would be counted.
        agentsNs += std::chrono::duration<double, std::nano>(marks.navEnd - marks.tickStart).count();
        physicsNs += std::chrono::duration<double, std::nano>(marks.physicsEnd - marks.navEnd).count();
        ++ticks;
    }
    int withPath = 0;
    for (lf::GameObject* o : world.allObjects())
        if (auto* a = o->GetComponent<lf::PathAgent>(); a != nullptr && a->hasPath()) ++withPath;
    // Shows that the agents were really chasing: a figure far below 100 means that the steering
    // time is for a partly idle crowd.
    state.counters["agents_with_path"] = withPath;
    state.counters["path_searches_per_tick"] =
        static_cast<double>(nav.pathSearchCount() - searches0) / static_cast<double>(ticks);
    // From nanoseconds to milliseconds: 250,000 ns become 0.25.
    state.counters["agents_ms_per_tick"] = agentsNs / static_cast<double>(ticks) * 1e-6;
    state.counters["physics_ms_per_tick"] = physicsNs / static_cast<double>(ticks) * 1e-6;
    state.counters["allocs_per_tick"] = static_cast<double>(allocs) / static_cast<double>(ticks);
}
BENCHMARK(BM_AgentsChase)->Unit(benchmark::kMicrosecond);

// The same chase on a bare dtCrowd over the same navigation mesh: 100 agents asked each tick to
// move to the hero, then one crowd update. The library doing the agents' work, for the ratio.
void BM_BareCrowdChase(benchmark::State& state) {
    lf::World world;
    world.log.echo = false;
    auto& nav = world.AddService<lf::Navigation>(world);
    BuildCastle(world);
    if (!BuildCastleNavMesh(nav, state)) return;
    world.RunFrame(0.02);
    dtNavMeshQuery* query = nav.query();
    // Memory from dtAllocCrowd has to go back through dtFreeCrowd. Declared after the world, the
    // crowd is also destroyed before the navigation mesh it points to.
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd(dtAllocCrowd(), dtFreeCrowd);
    // Room for 100 agents of at most 0.4 m radius. The cast is needed because the query hands out
    // a const mesh while init takes a mutable one.
    if (!crowd->init(100, 0.4f, const_cast<dtNavMesh*>(query->getAttachedNavMesh()))) {
        state.SkipWithError("crowd init failed");
        return;
    }
    // The braces zero every field not set below, so the agents use query filter 0, the one passed
    // to findNearestPoly in the chase.
    dtCrowdAgentParams params{};
    params.radius = 0.4f;
    params.height = 2.0f;
    params.maxAcceleration = 30.0f;
    params.maxSpeed = 3.0f;
    params.collisionQueryRange = 2.4f;
    params.pathOptimizationRange = 12.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.separationWeight = 2.0f;
    for (int i = 0; i < 100; ++i) {
        const float p[3] = {2.0f + 60.0f * world.random.Range(0.0f, 1.0f), 0,
                            2.0f + 44.0f * world.random.Range(0.0f, 1.0f)};
        crowd->addAgent(p, &params);
    }
    const float* extents = crowd->getQueryExtents();
    int64_t tick = 0;
    auto chase = [&] {
        const float t = static_cast<float>(tick) * 0.02f;
        // The same path as moveTarget in BM_AgentsChase; the two formulas have to stay equal for
        // the ratio to compare like with like.
        const float target[3] = {32.0f + 22.0f * std::cos(t * 0.12f), 0, 24.0f + 18.0f * std::sin(t * 0.12f)};
        dtPolyRef ref = 0;
        float nearest[3];
        // A move request needs a polygon and a point on it. One search per tick serves all agents.
        // If no polygon is near, ref stays 0 and Detour refuses the requests, so the agents keep
        // their earlier target.
        query->findNearestPoly(target, extents, crowd->getFilter(0), &ref, nearest);
        for (int i = 0; i < crowd->getAgentCount(); ++i) crowd->requestMoveTarget(i, ref, nearest);
        crowd->update(0.02f, nullptr);
        ++tick;
    };
    for (int i = 0; i < 200; ++i) chase();
    // Copied, because npos is the agent's live position and changes with each update.
    const float start[3] = {crowd->getAgent(0)->npos[0], 0, crowd->getAgent(0)->npos[2]};
    for (auto _ : state) chase();
    const float* end = crowd->getAgent(0)->npos;
    // Checks the first agent only: less than 1 cm of movement over the whole run means that no
    // chase was timed.
    if (std::fabs(end[0] - start[0]) + std::fabs(end[2] - start[2]) < 0.01f) state.SkipWithError("the crowd stood still");
    state.counters["agents"] = crowd->getAgentCount();
}
BENCHMARK(BM_BareCrowdChase)->Unit(benchmark::kMicrosecond);

}  // namespace

// An own main instead of BENCHMARK_MAIN, as the ratio needs the results of two benchmarks after
// both have run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    lf::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These names have to match the registered functions and the counter set in BM_AgentsChase.
    const double agentsMs = reporter.Counter("BM_AgentsChase", "agents_ms_per_tick");
    const double crowdUs = reporter.Time("BM_BareCrowdChase");
    // The line is printed only when both results are there, so a run filtered to one benchmark
    // leaves it out. The factor 1000 brings milliseconds to the crowd's microseconds: 0.5 ms
    // against 400 gives 1.25.
    if (agentsMs > 0.0 && crowdUs > 0.0)
        std::printf("\n%-66s %6.2f\n", "100 path agents' steering / bare dtCrowd update", agentsMs * 1000.0 / crowdUs);
    benchmark::Shutdown();
    return 0;
}

// The running match at scale, headless, round 20 in the Castle with the hero standing and the
// zombie cap raised here only: zombies 20 / 100 / 300 / 1000 with the map's own lights, and
// 0 / 8 / 32 extra rebuilding 288-ray lights at 100 zombies. Each frame checks the work it times
// happened (game time, physics steps, the zombies alive and moving, the extra lights rebuilt).
//
// Beside it, in the same run:
// - the physics step of the 100 / 300 / 1000-zombie match against a bare b2World::Step of a copy
//   of the same bodies (the game's contact filter and sweep listener, the same iterations and
//   sleeping setting; before each bare step, outside its timer, the copy takes the game's poses
//   and velocities);
// - each frame of the match against the bare libraries doing the same steps: a Detour corridor
//   per zombie on the game's navmesh, steering that zombie's body in the bare copy towards the
//   hero, then the bare step, as many steps as the game's frame made.
//
// At the end it prints the scaling table (ms per frame, µs per zombie, mallocs per frame), the
// game against the bare libraries, and the goal ratios, all from medians over
// --benchmark_repetitions.

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lights/light2d.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "shared/tags.h"
#include "support/alloc_counter.h"
#include "support/match_fixture.h"
#include "support/median_reporter.h"

namespace {

constexpr int kRound = 20;
constexpr float kExtraLightRadius = 10.0f;

// `count` extra 288-ray radial lights swaying in a ring round the hero (in view of the camera,
// the walls and the crowd in range), so they rebuild as they move.
struct ExtraLights {
    std::vector<lf::Light2D*> lights;
    std::vector<glm::vec3> homes;

    ExtraLights(lf::bench::HeadlessMatch& m, int count) {
        lf::GameObject* hero = m.world.FindWithTag("Player");
        if (hero == nullptr) return;
        const glm::vec3 c = hero->transform().position();
        for (int i = 0; i < count; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
            homes.push_back(c + glm::vec3(1.5f * std::cos(a), 0.0f, 1.5f * std::sin(a)));
            lights.push_back(lf::Light2D::Create(m.world, homes.back(), lf::Color{1.0f, 0.9f, 0.7f, 1.0f},
                                                 kExtraLightRadius, 360, lf::LightDetailSetting::Rays_300,
                                                 false, lf::LightTypeSetting::Radial));
            // Flat on the ground as the map's lights lie: standing up, the camera sees them edge on
            // and culls them, and they never rebuild.
            lights.back()->transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        }
    }
    void Sway(int64_t frame) {
        for (size_t i = 0; i < lights.size(); ++i) {
            const float s = 0.05f * std::sin(0.3f * static_cast<float>(frame) + static_cast<float>(i));
            lights[i]->transform().SetPosition(homes[i] + glm::vec3(s, 0.0f, 0.0f));
        }
    }
};

void BM_MatchFrame(benchmark::State& state) {
    const int zombies = static_cast<int>(state.range(0));
    const int lights = static_cast<int>(state.range(1));
    lf::bench::HeadlessMatch m;
    if (!m.Populate(kRound, zombies)) {
        state.SkipWithError(m.Problem().c_str());
        return;
    }
    ExtraLights extra(m, lights);
    for (int i = 0; i < 120; ++i) {  // the extra lights' first meshes, any late growth
        extra.Sway(i);
        m.Frame();
    }
    m.BeginChecks();
    int64_t rebuilds = 0;
    const uint64_t allocs0 = lf::bench::AllocationCount();
    const uint64_t allocsAll0 = lf::bench::AllocationCountAllThreads();
    lf::bench::TraceAllocations(lf::bench::AllocationTraceAsked());
    int64_t frames = 0;
    for (auto _ : state) {
        extra.Sway(frames);
        m.Frame();
        rebuilds += lf::Light2D::TotalLightsUpdated(m.world);  // this frame's rebuilds, all lights
        ++frames;
    }
    lf::bench::TraceAllocations(false);
    const uint64_t allocs = lf::bench::AllocationCount() - allocs0;
    const uint64_t allocsOther = lf::bench::AllocationCountAllThreads() - allocsAll0 - allocs;
    if (!m.EndChecks(frames, zombies)) {
        state.SkipWithError(m.Problem().c_str());
        return;
    }
    const double rebuildsPerFrame = static_cast<double>(rebuilds) / static_cast<double>(frames);
    // Most of them, not all: a light whose rim meets no collider this frame keeps its mesh.
    if (rebuildsPerFrame < 0.5 * lights) {
        const std::string what = "the extra lights did not rebuild (" +
                                 std::to_string(rebuildsPerFrame) + " rebuilds a frame)";
        state.SkipWithError(what.c_str());
        return;
    }
    state.counters["mallocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    // The audio mixer's thread, in the same stretch (its own allocations, not the frame's).
    state.counters["audio_thread_mallocs_per_frame"] = static_cast<double>(allocsOther) / static_cast<double>(frames);
    state.counters["lights_rebuilt_per_frame"] = rebuildsPerFrame;
    state.counters["zombies"] = zombies;
}
BENCHMARK(BM_MatchFrame)
    ->ArgNames({"zombies", "lights"})
    ->Args({20, 0})
    ->Args({100, 0})
    ->Args({300, 0})
    ->Args({1000, 0})
    ->Args({100, 8})
    ->Args({100, 32})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

// A bare Box2D world holding a copy of every body and fixture of `from`.
struct BareCopy {
    b2World world{b2Vec2(0.0f, 0.0f)};
    std::vector<std::pair<b2Body*, b2Body*>> pairs;  // game body, its copy

    BareCopy(b2World& from, b2ContactFilter* filter, b2ContactListener* listener) {
        world.SetContactFilter(filter);
        world.SetContactListener(listener);
        world.SetContinuousPhysics(from.GetContinuousPhysics());
        world.SetAllowSleeping(from.GetAllowSleeping());
        for (b2Body* b = from.GetBodyList(); b != nullptr; b = b->GetNext()) {
            b2BodyDef def;
            def.type = b->GetType();
            def.position = b->GetPosition();
            def.angle = b->GetAngle();
            def.linearVelocity = b->GetLinearVelocity();
            def.angularVelocity = b->GetAngularVelocity();
            def.linearDamping = b->GetLinearDamping();
            def.angularDamping = b->GetAngularDamping();
            def.allowSleep = b->IsSleepingAllowed();
            def.awake = b->IsAwake();
            def.fixedRotation = b->IsFixedRotation();
            def.bullet = b->IsBullet();
            def.enabled = b->IsEnabled();
            def.gravityScale = b->GetGravityScale();
            b2Body* copy = world.CreateBody(&def);
            for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
                b2FixtureDef fd;
                fd.shape = f->GetShape();
                fd.density = f->GetDensity();
                fd.friction = f->GetFriction();
                fd.restitution = f->GetRestitution();
                fd.isSensor = f->IsSensor();
                fd.filter = f->GetFilterData();
                copy->CreateFixture(&fd);
            }
            b2MassData mass;
            b->GetMassData(&mass);
            copy->SetMassData(&mass);
            pairs.emplace_back(b, copy);
        }
    }
    // Before each bare step the copy takes the game world's poses and velocities as the game's
    // step left them, so both step the same crowd in the same places (with velocities alone the
    // copy's crowd drifts apart from the game's and meets fewer contacts). Only bodies whose pose
    // differs are moved, the way the game's sync moves only what changed.
    void Follow() {
        for (auto& [game, copy] : pairs) {
            if (copy->GetType() == b2_staticBody) continue;
            const b2Transform& g = game->GetTransform();
            const b2Transform& c = copy->GetTransform();
            if (g.p.x != c.p.x || g.p.y != c.p.y || g.q.s != c.q.s || g.q.c != c.q.c ||
                game->GetAngle() != copy->GetAngle())
                copy->SetTransform(g.p, game->GetAngle());
            copy->SetLinearVelocity(game->GetLinearVelocity());
            copy->SetAngularVelocity(game->GetAngularVelocity());
        }
    }
};

void BM_PhysicsStepVsBare(benchmark::State& state) {
    const int zombies = static_cast<int>(state.range(0));
    lf::bench::HeadlessMatch m;
    if (!m.Populate(kRound, zombies)) {
        state.SkipWithError(m.Problem().c_str());
        return;
    }
    lf::Physics& physics = *m.world.GetService<lf::Physics>();
    BareCopy bare(physics.box2dWorld(), physics.box2dContactFilter(), physics.box2dContactListener());
    using Clock = std::chrono::steady_clock;
    double gameSeconds = 0.0, bareSeconds = 0.0;
    int64_t steps = 0;
    m.BeginChecks();
    for (auto _ : state) {
        const uint64_t steps0 = physics.stepCount();
        const double game0 = physics.stepSeconds();
        m.Frame(0.02);  // one physics tick
        gameSeconds += physics.stepSeconds() - game0;
        steps += static_cast<int64_t>(physics.stepCount() - steps0);
        bare.Follow();
        const auto t0 = Clock::now();
        bare.world.Step(0.02f, physics.velocityIterations, physics.positionIterations);
        bareSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    if (!m.EndChecks(steps, zombies, 0.02) || steps == 0) {
        state.SkipWithError(m.Problem().empty() ? "no physics step" : m.Problem().c_str());
        return;
    }
    state.counters["game_step_us"] = gameSeconds / static_cast<double>(steps) * 1e6;
    state.counters["bare_step_us"] = bareSeconds / static_cast<double>(steps) * 1e6;
    state.counters["ratio"] = gameSeconds / bareSeconds;
    state.counters["contacts_game"] = physics.box2dWorld().GetContactCount();
    state.counters["contacts_bare"] = bare.world.GetContactCount();
}
BENCHMARK(BM_PhysicsStepVsBare)
    ->ArgName("zombies")
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(std::getenv("LF_BENCH_STEPS") != nullptr ? std::atoi(std::getenv("LF_BENCH_STEPS")) : 1000);

// A Detour corridor per zombie of the bare copy, on the game's navmesh, doing what a path agent
// does each step: follow the body, slide the target to the hero (a new search when the hero left
// the corridor, at most every 0.25 s), find the next corners, cut the corners it can see past,
// and set the body's velocity towards the first corner.
class BareAgents {
public:
    static constexpr int kMaxPath = 256;
    static constexpr int kCorners = 4;

    BareAgents(const lf::Navigation& nav, const BareCopy& copy, float speed, float radius)
        : query_(*nav.query()), filter_(nav.filter()), speed_(speed), radius_(radius) {
        for (const auto& [game, body] : copy.pairs) {
            const auto* rb = reinterpret_cast<const lf::RigidBody*>(game->GetUserData().pointer);
            if (rb == nullptr || !rb->gameObject().CompareTag(lf::tag::kZombie)) continue;
            auto& a = agents_.emplace_back();
            a.body = body;
            a.corridor = std::make_unique<dtPathCorridor>();
            a.corridor->init(kMaxPath);
        }
    }
    size_t size() const { return agents_.size(); }
    // False when an agent could not be placed on the mesh or find a path.
    bool Start(const b2Vec2& target) {
        for (Agent& a : agents_) {
            const float p[3] = {a.body->GetPosition().x, 0.0f, a.body->GetPosition().y};
            dtPolyRef ref = 0;
            float nearest[3];
            if (dtStatusFailed(query_.findNearestPoly(p, lf::Navigation::kQueryExtents, &filter_, &ref, nearest)) || ref == 0)
                return false;
            a.corridor->reset(ref, nearest);
            if (!Search(a, target)) return false;
        }
        return true;
    }
    void Step(const b2Vec2& target, double now) {
        const float t[3] = {target.x, 0.0f, target.y};
        for (Agent& a : agents_) {
            const b2Vec2 at = a.body->GetPosition();
            const float p[3] = {at.x, 0.0f, at.y};
            dtPathCorridor& c = *a.corridor;
            c.movePosition(p, &query_, &filter_);
            c.moveTargetPosition(t, &query_, &filter_);
            const float* moved = c.getTarget();
            if (std::hypot(moved[0] - t[0], moved[2] - t[2]) > 0.1f && now >= a.nextSearch) {
                Search(a, target);
                a.nextSearch = now + 0.25;
            }
            float verts[kCorners * 3];
            unsigned char flags[kCorners];
            dtPolyRef polys[kCorners];
            int n = c.findCorners(verts, flags, polys, kCorners, &query_, &filter_);
            if (n > 1) {
                const int before = c.getPathCount();
                const dtPolyRef first = c.getFirstPoly();
                c.optimizePathVisibility(&verts[3], 30.0f * radius_ + 5.0f, &query_, &filter_);
                if (c.getPathCount() != before || c.getFirstPoly() != first)
                    n = c.findCorners(verts, flags, polys, kCorners, &query_, &filter_);
            }
            b2Vec2 v(0.0f, 0.0f);
            if (n > 0) {
                const b2Vec2 d(verts[0] - at.x, verts[2] - at.y);
                const float len = d.Length();
                if (len > 1e-4f) v = (speed_ / len) * d;
            }
            a.body->SetLinearVelocity(v);
        }
    }

private:
    struct Agent {
        b2Body* body = nullptr;
        std::unique_ptr<dtPathCorridor> corridor;
        double nextSearch = 0.0;
    };
    bool Search(Agent& a, const b2Vec2& target) {
        const float t[3] = {target.x, 0.0f, target.y};
        dtPolyRef endRef = 0;
        float end[3];
        query_.findNearestPoly(t, lf::Navigation::kQueryExtents, &filter_, &endRef, end);
        if (endRef == 0) return false;
        dtPolyRef path[kMaxPath];
        int n = 0;
        query_.findPath(a.corridor->getFirstPoly(), endRef, a.corridor->getPos(), end, &filter_, path, &n, kMaxPath);
        if (n == 0) return false;
        if (path[n - 1] != endRef) query_.closestPointOnPoly(path[n - 1], end, end, nullptr);
        a.corridor->setCorridor(end, path, n);
        return true;
    }
    dtNavMeshQuery& query_;
    const dtQueryFilter& filter_;
    float speed_;
    float radius_;
    std::vector<Agent> agents_;
};

// Each frame of the match against the bare libraries doing the same steps: the frame, then
// (outside both timers) the bare copy takes the game's poses, then the bare agents steer and the
// bare world steps as many times as the frame stepped. Growth from 100 to 1000 zombies of the two
// times is the per-zombie goal.
void BM_FrameVsBareLibraries(benchmark::State& state) {
    const int zombies = static_cast<int>(state.range(0));
    lf::bench::HeadlessMatch m;
    if (!m.Populate(kRound, zombies)) {
        state.SkipWithError(m.Problem().c_str());
        return;
    }
    lf::Physics& physics = *m.world.GetService<lf::Physics>();
    lf::Navigation* nav = m.world.GetService<lf::Navigation>();
    lf::GameObject* hero = m.world.FindWithTag(lf::tag::kPlayer);
    if (nav == nullptr || !nav->built() || hero == nullptr) {
        state.SkipWithError("no navmesh or no hero");
        return;
    }
    BareCopy bare(physics.box2dWorld(), physics.box2dContactFilter(), physics.box2dContactListener());
    BareAgents agents(*nav, bare, 1.5f, nav->buildDef().agentRadius);
    auto heroAt = [&] {
        const glm::vec3 p = hero->transform().position();
        return b2Vec2(p.x, p.z);
    };
    if (agents.size() != static_cast<size_t>(zombies) || !agents.Start(heroAt())) {
        state.SkipWithError("the bare agents could not all be placed on the mesh with a path");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double gameSeconds = 0.0, bareSeconds = 0.0, bareTime = 0.0;
    int64_t frames = 0, steps = 0;
    m.BeginChecks();
    for (auto _ : state) {
        const uint64_t steps0 = physics.stepCount();
        const auto g0 = Clock::now();
        m.Frame();
        gameSeconds += std::chrono::duration<double>(Clock::now() - g0).count();
        const int frameSteps = static_cast<int>(physics.stepCount() - steps0);
        steps += frameSteps;
        ++frames;
        if (frameSteps == 0) continue;
        bare.Follow();
        const b2Vec2 target = heroAt();
        const auto b0 = Clock::now();
        for (int i = 0; i < frameSteps; ++i) {
            bareTime += 0.02;
            agents.Step(target, bareTime);
            bare.world.Step(0.02f, physics.velocityIterations, physics.positionIterations);
        }
        bareSeconds += std::chrono::duration<double>(Clock::now() - b0).count();
    }
    if (!m.EndChecks(frames, zombies) || steps == 0) {
        state.SkipWithError(m.Problem().empty() ? "no physics step" : m.Problem().c_str());
        return;
    }
    state.counters["game_frame_ms"] = gameSeconds / static_cast<double>(frames) * 1e3;
    state.counters["bare_frame_ms"] = bareSeconds / static_cast<double>(frames) * 1e3;
    state.counters["ratio"] = gameSeconds / bareSeconds;
    state.counters["steps_per_frame"] = static_cast<double>(steps) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameVsBareLibraries)
    ->ArgName("zombies")
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

std::string FrameName(int zombies, int lights) {
    return "BM_MatchFrame/zombies:" + std::to_string(zombies) + "/lights:" + std::to_string(lights) +
           "/iterations:600";
}

std::string StepName(int zombies) {
    return "BM_PhysicsStepVsBare/zombies:" + std::to_string(zombies) + "/iterations:1000";
}
std::string BareName(int zombies) {
    return "BM_FrameVsBareLibraries/zombies:" + std::to_string(zombies) + "/iterations:600";
}

void PrintTable(const lf::bench::MedianReporter& r) {
    std::printf("\nScaling (medians)          ms/frame   us/zombie   mallocs/frame   (audio thread)\n");
    auto row = [&](const char* what, int zombies, int lights) {
        const std::string name = FrameName(zombies, lights);
        if (!r.Has(name)) return;
        const double ms = r.Time(name);
        std::printf("%-26s %8.3f   %9.2f   %13.2f   %14.2f\n", what, ms, ms * 1000.0 / zombies,
                    r.Counter(name, "mallocs_per_frame"), r.Counter(name, "audio_thread_mallocs_per_frame"));
    };
    row("20 zombies", 20, 0);
    row("100 zombies", 100, 0);
    row("300 zombies", 300, 0);
    row("1000 zombies", 1000, 0);
    row("100 zombies, 8 lights", 100, 8);
    row("100 zombies, 32 lights", 100, 32);

    std::printf("\nGame against the bare libraries (medians, same run)\n");
    std::printf("zombies   frame ms   bare Box2D+Detour ms   ratio   step us   bare step us   step ratio   contacts game/bare\n");
    for (int z : {100, 300, 1000}) {
        const std::string f = BareName(z), s = StepName(z);
        if (!r.Has(f) && !r.Has(s)) continue;
        std::printf("%7d   %8.3f   %20.3f   %5.2f   %7.1f   %12.1f   %10.2f   %8.0f/%.0f\n", z,
                    r.Counter(f, "game_frame_ms"), r.Counter(f, "bare_frame_ms"), r.Counter(f, "ratio"),
                    r.Counter(s, "game_step_us"), r.Counter(s, "bare_step_us"), r.Counter(s, "ratio"),
                    r.Counter(s, "contacts_game"), r.Counter(s, "contacts_bare"));
    }

    std::printf("\n");
    if (r.Has(StepName(100)))
        std::printf("%-66s %6.2f  (goal <= 1.1)\n", "physics step, 100 zombies / bare b2World::Step",
                    r.Counter(StepName(100), "ratio"));
    if (r.Has(StepName(1000)))
        std::printf("%-66s %6.2f  (goal <= 1.2)\n", "physics step, 1000 zombies / bare b2World::Step",
                    r.Counter(StepName(1000), "ratio"));
    if (r.Has(BareName(100)) && r.Has(BareName(1000))) {
        const double game = r.Counter(BareName(1000), "game_frame_ms") / 10.0 / r.Counter(BareName(100), "game_frame_ms");
        const double bare = r.Counter(BareName(1000), "bare_frame_ms") / 10.0 / r.Counter(BareName(100), "bare_frame_ms");
        std::printf("%-66s %6.2f\n", "cost per zombie 1000 / 100, game", game);
        std::printf("%-66s %6.2f\n", "cost per zombie 1000 / 100, bare Box2D + Detour", bare);
        std::printf("%-66s %6.2f  (goal <= 1.1)\n", "growth, game / bare libraries", game / bare);
    }
    const std::string l8 = FrameName(100, 8);
    if (r.Has(l8)) std::printf("%-66s %6.3f  (goal <= 0.8 ms)\n", "frame, 100 zombies, 8 extra lights", r.Time(l8));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    lf::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintTable(reporter);
    benchmark::Shutdown();
    return 0;
}

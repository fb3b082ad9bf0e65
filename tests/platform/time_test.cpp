/*
 * Steps a world's clock by hand and checks fixed physics ticks, pausing and scaling of game time,
 * seeded random numbers and timed sequences. TickCounter records what the clock shows inside a
 * tick, and Sequencer logs a line after each wait, so a test can tell how far time has carried
 * them. Unless a test passes another length, a frame lasts 1/60 of a second, and the expected
 * counts rest on that.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "support/test_world.h"

namespace lf::testing {
namespace {

class TickCounter : public Behaviour {
public:
    int physicsTicks = 0;
    int frameTicks = 0;
    std::vector<float> timesInTick;
    std::vector<float> deltasInTick;
    void OnPhysicsTick() override {
        ++physicsTicks;
        // Inside a physics tick the clock reads the tick's own time and step, not the frame's, so
        // the values land on 0.02, 0.04 and so on.
        timesInTick.push_back(world().clock.time());
        deltasInTick.push_back(world().clock.deltaTime());
    }
    void OnTick() override { ++frameTicks; }
};

TEST(Clock, FixedStepsFollowGameTimeAndReadTheFixedTime) {
    TestWorld tw;
    auto& counter = tw->CreateObject("o").AddComponent<TickCounter>();
    tw.StepFrames(60);  // one second at 60 frames per second
    EXPECT_EQ(counter.frameTicks, 60);
    // One second holds 50 steps of 0.02 s. With 60 frames, some frames therefore run no physics
    // tick at all.
    EXPECT_EQ(counter.physicsTicks, 50);
    EXPECT_NEAR(tw->clock.time(), 1.0f, 1e-5f);
    for (size_t i = 0; i < counter.timesInTick.size(); ++i) {
        EXPECT_NEAR(counter.timesInTick[i], 0.02f * static_cast<float>(i + 1), 1e-5f);
        EXPECT_FLOAT_EQ(counter.deltasInTick[i], 0.02f);
    }
    EXPECT_EQ(tw->clock.frameCount(), 60);
}

TEST(Clock, ScaleZeroPausesGameTimeButNotRealTime) {
    TestWorld tw;
    auto& counter = tw->CreateObject("o").AddComponent<TickCounter>();
    tw.StepFrames(30);
    const float gameBefore = tw->clock.time();
    const int ticksBefore = counter.physicsTicks;
    tw->clock.timeScale = 0.0f;
    tw.StepFrames(60);
    EXPECT_FLOAT_EQ(tw->clock.time(), gameBefore);
    EXPECT_EQ(counter.physicsTicks, ticksBefore);
    EXPECT_EQ(counter.frameTicks, 90) << "frames still tick while paused";
    // 30 running and 60 paused frames make 90 / 60 = 1.5 real seconds, while game time stays at
    // 0.5.
    EXPECT_NEAR(tw->clock.realtimeSinceStartup(), 1.5f, 1e-4f);
    EXPECT_FLOAT_EQ(tw->clock.deltaTime(), 0.0f);
    EXPECT_NEAR(tw->clock.unscaledDeltaTime(), 1.0f / 60.0f, 1e-6f);

    tw->clock.timeScale = 2.0f;
    tw.StepFrames(30);  // half a real second is a whole game second
    EXPECT_NEAR(tw->clock.time(), gameBefore + 1.0f, 1e-4f);
    // Scaling adds ticks instead of lengthening them: 30 / 60 s at double speed is 1 game second,
    // again 50 steps of 0.02 s.
    EXPECT_EQ(counter.physicsTicks, ticksBefore + 50);
}

TEST(Clock, ASlowFrameRunsABoundedNumberOfTicks) {
    TestWorld tw;
    auto& counter = tw->CreateObject("o").AddComponent<TickCounter>();
    // Unbounded, this would need 5 / 0.02 = 250 ticks. The frame's time is cut to kMaxDeltaTime
    // and the rest is dropped, not caught up later.
    tw.StepFrames(1, 5.0);  // a five-second hitch
    EXPECT_EQ(counter.physicsTicks, Clock::kMaxTicksPerFrame);
    EXPECT_NEAR(tw->clock.time(), Clock::kMaxDeltaTime, 1e-6);
}

TEST(Random, SameSeedSameNumbersAndRangesHold) {
    Random a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        // Both generators must make the same calls in the same order; one extra draw from either
        // would put them out of step.
        const int ia = a.Range(3, 7);
        EXPECT_EQ(ia, b.Range(3, 7));
        EXPECT_GE(ia, 3);
        // The upper end is left out for integers, while the float range below may reach it.
        EXPECT_LT(ia, 7);
        const float fa = a.Range(-1.0f, 1.0f);
        EXPECT_EQ(fa, b.Range(-1.0f, 1.0f));
        EXPECT_GE(fa, -1.0f);
        EXPECT_LE(fa, 1.0f);
    }
    // An empty range gives its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
    // Every value of a small integer range comes up.
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(a.Range(0, 4));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
}

// --- timed sequences

class Sequencer : public Behaviour {
public:
    std::vector<std::string> steps;
    // Each co_await hands control back to the world, which resumes the sequence when the wait is
    // over. The waits use different clocks: the first stands still at time scale 0, the second
    // does not.
    Sequence GameTimeSteps() {
        steps.push_back("begin");
        co_await WaitSeconds{1.0f};
        steps.push_back("after 1 s game");
        co_await WaitRealSeconds{0.5f};
        steps.push_back("after 0.5 s real");
        co_await NextFrame{};
        steps.push_back("next frame");
    }
    Sequence SelfStopping() {
        steps.push_back("stopping");
        co_await NextFrame{};
        // Deactivation does not cut the running step short; it takes effect at the next co_await,
        // so the last line is never added.
        gameObject().SetActive(false);
        steps.push_back("still finishing this step");
        co_await NextFrame{};
        steps.push_back("never");
    }
};

TEST(Sequences, WaitOnGameTimeThenRealTimeThenNextFrame) {
    TestWorld tw;
    auto& s = tw->CreateObject("o").AddComponent<Sequencer>();
    s.StartSequence(s.GameTimeSteps());
    EXPECT_THAT(s.steps, ::testing::ElementsAre("begin")) << "runs at once up to the first wait";

    tw->clock.timeScale = 0.0f;
    tw.StepSeconds(3.0);
    EXPECT_EQ(s.steps.size(), 1u) << "game-time waits hold while paused";
    tw->clock.timeScale = 1.0f;
    // 59 frames come to 59/60 s, just short of the wait; the next one completes it. The three
    // paused seconds before counted for nothing.
    tw.StepFrames(59);
    EXPECT_EQ(s.steps.size(), 1u);
    tw.StepFrames(1);
    EXPECT_EQ(s.steps.size(), 2u) << "resumes in the frame game time reaches 1 s";

    tw->clock.timeScale = 0.0f;  // real-time waits run on while paused
    // 29 / 60 is about 0.483 s, below the half second; the thirtieth frame reaches it.
    tw.StepFrames(29);
    EXPECT_EQ(s.steps.size(), 2u);
    tw.StepFrames(1);
    EXPECT_EQ(s.steps.size(), 3u);
    tw.StepFrames(1);
    EXPECT_THAT(s.steps.back(), "next frame");
    EXPECT_EQ(tw->sequences.RunningCount(), 0u);
}

TEST(Sequences, StopWhenTheObjectIsDeactivatedOrDestroyed) {
    TestWorld tw;
    GameObject& o = tw->CreateObject("o");
    auto& s = o.AddComponent<Sequencer>();
    s.StartSequence(s.GameTimeSteps());
    o.SetActive(false);
    EXPECT_EQ(tw->sequences.RunningCount(), 0u);
    o.SetActive(true);
    // Long enough for every wait in the sequence, had it been resumed.
    tw.StepSeconds(2.0);
    EXPECT_EQ(s.steps.size(), 1u) << "a stopped sequence does not come back";

    s.StartSequence(s.SelfStopping());
    tw.StepFrames(3);
    EXPECT_EQ(s.steps.back(), "still finishing this step");

    // SelfStopping left the object inactive, so it has to be activated again before the next case.
    o.SetActive(true);
    s.StartSequence(s.GameTimeSteps());
    tw->Destroy(&o);
    tw.StepFrames(1);
    EXPECT_EQ(tw->sequences.RunningCount(), 0u);
}

TEST(Sequences, DisablingTheBehaviourAloneKeepsThemRunning) {
    TestWorld tw;
    auto& s = tw->CreateObject("o").AddComponent<Sequencer>();
    s.StartSequence(s.GameTimeSteps());
    s.SetEnabled(false);
    // 1.1 s passes the first wait but not the half second after it, which gives exactly two steps.
    tw.StepSeconds(1.1);
    EXPECT_EQ(s.steps.size(), 2u);
}

}  // namespace
}  // namespace lf::testing

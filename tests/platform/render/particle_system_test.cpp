// Particle effects: bursts and continuous emission, lives, colour and size over life, play and
// stop, unscaled time for interface effects.

#include <gtest/gtest.h>

#include "platform/render/particle_system.h"
#include "render_scene.h"

namespace lf::testing {
namespace {

// Runs particle effects for known lengths of time and compares the live count, and in places the
// pixels, with values worked out by hand. Make creates an effect with no continuous emission and
// lives of half a second, then lets the test's own setup override that before the object wakes.
// Some tests let the world's clock drive the effect, while those that need one exact particle turn
// off playOnAwake and call Emit themselves.
class ParticleSystemTest : public RenderScene {
protected:
    // A flat effect at the origin, set up inside a build so it wakes up configured.
    template <class F>
    ParticleSystem& Make(F&& setup) {
        // The scope closes when Make returns, after setup has run, so settings that matter at
        // waking, such as playOnAwake, are already in place.
        World::BuildScope build(tw.world());
        GameObject& o = tw->CreateObject("Effect");
        o.transform().SetLocalEulerAngles({90, 0, 0});
        auto& ps = o.AddComponent<ParticleSystem>();
        // With no steady emission, a test that adds only bursts can expect exact counts.
        ps.rateOverTime = 0;
        ps.startLifetimeMin = ps.startLifetimeMax = 0.5f;
        setup(ps);
        return ps;
    }
};

TEST_F(ParticleSystemTest, BurstsFireAtTheirTimeAndParticlesDieAfterTheirLifetime) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.looping = false;
        p.duration = 1.0f;
        p.bursts = {{0.0f, 12}, {0.3f, 5}};
    });
    tw.StepFrames(1);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 12);
    tw.StepSeconds(0.3);  // t = 0.3: the second burst
    EXPECT_EQ(ps.particleCount(), 17);
    // About 0.55 seconds in, the 12 particles born at 0 have passed their 0.5 seconds, but the 5
    // born at 0.3 live until 0.8.
    tw.StepSeconds(0.25);  // the first burst's half-second lives are over
    EXPECT_EQ(ps.particleCount(), 5);
    // This goes past both the one-second duration and the last particle's death, and the effect
    // counts as playing until both are over.
    tw.StepSeconds(1.0);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());  // one cycle, not looping: done
}

TEST_F(ParticleSystemTest, ContinuousEmissionFollowsTheRateUpToTheCap) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.rateOverTime = 60;
        // Lives of 10 seconds outlast the test, so no particle dies and only the cap can hold the
        // count down: 60 a second for 3 seconds would make 180.
        p.startLifetimeMin = p.startLifetimeMax = 10;
        p.maxParticles = 100;
    });
    tw.StepSeconds(1.0);
    EXPECT_NEAR(ps.particleCount(), 60, 2);
    tw.StepSeconds(2.0);
    EXPECT_EQ(ps.particleCount(), 100);
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndLetsParticlesFinishUnlessCleared) {
    ParticleSystem& ps = Make([](ParticleSystem& p) { p.rateOverTime = 100; });
    tw.StepSeconds(0.2);
    ASSERT_GT(ps.particleCount(), 10);
    ps.Stop();
    const int alive = ps.particleCount();
    tw.StepFrames(1);
    EXPECT_LE(ps.particleCount(), alive);
    EXPECT_TRUE(ps.isPlaying());  // the last ones still fly
    // Longer than the 0.5 second life, so even a particle born just before Stop is gone.
    tw.StepSeconds(0.6);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    ps.Play();
    tw.StepSeconds(0.1);
    EXPECT_GT(ps.particleCount(), 0);
    // Passing true removes the living particles at once, with no further step needed.
    ps.Stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, ColourSizeAndPositionFollowTheLife) {
    ParticleSystem& ps = Make([](ParticleSystem& p) { p.playOnAwake = false; });
    ps.spreadAngle = 0;  // straight along local +Y: world +Z when lying flat
    ps.startSpeedMin = ps.startSpeedMax = 2;
    ps.startLifetimeMin = ps.startLifetimeMax = 1;
    ps.startSizeMin = ps.startSizeMax = 0.5f;
    ps.sizeOverLifetimeEnd = 0;
    ps.colorOverLifetimeEnd = Color{1, 0, 0, 0};
    tw.StepFrames(1);
    ps.Emit(1);
    // Half of the one-second life: at speed 2 the particle has moved 1 unit, its size is halfway
    // from 0.5 to 0, and green and alpha are halfway to 0.
    ps.Simulate(0.5f);
    ASSERT_EQ(ps.particleCount(), 1);
    const auto& p = ps.particles()[0];
    EXPECT_NEAR(p.position.y, 1.0f, 1e-4);
    EXPECT_NEAR(ps.ParticleSize(p), 0.25f, 1e-4);
    const Color c = ps.ParticleColor(p);
    EXPECT_NEAR(c.g, 0.5f, 1e-4);
    EXPECT_NEAR(c.a, 0.5f, 1e-4);
    // Drawn in the world one unit up the screen from the object.
    ps.startColor = Color::White();
    renderer->RenderFrame();
    EXPECT_EQ(renderer->stats().particles, 1);
    EXPECT_GT(Brightness(PixelAtWorld(0, 1)), 20);
    EXPECT_EQ(Brightness(PixelAtWorld(0, -1)), 0);
}

TEST_F(ParticleSystemTest, UnscaledEffectsKeepMovingWhileTheGameIsPaused) {
    ParticleSystem& scaled = Make([](ParticleSystem& p) { p.rateOverTime = 30; });
    ParticleSystem& unscaled = Make([](ParticleSystem& p) {
        p.rateOverTime = 30;
        p.useUnscaledTime = true;
    });
    // Time is frozen before the first step, so the scaled effect never emits, while the other
    // makes about 30 x 0.5 = 15.
    tw->clock.timeScale = 0;
    tw.StepSeconds(0.5);
    EXPECT_EQ(scaled.particleCount(), 0);
    EXPECT_GT(unscaled.particleCount(), 10);
}

TEST_F(ParticleSystemTest, InterfaceEffectDrawsInScreenSpace) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.drawInWorld = false;
        p.useUnscaledTime = true;
        p.playOnAwake = false;
    });
    ps.spreadAngle = 0;
    // Without speed the particle stays at the point given to DrawScreen, so pixel (200, 150) is
    // lit and one 60 pixels to its right is not.
    ps.startSpeedMin = ps.startSpeedMax = 0;
    ps.startSizeMin = ps.startSizeMax = 1;
    tw.StepFrames(1);
    ps.Emit(1);
    struct Pass : RenderPass {
        ParticleSystem* ps;
        void DrawPass(Painter& p, RenderStage) override { ps->DrawScreen(p, {200, 150}, 40); }
    } pass;
    pass.ps = &ps;
    renderer->AddPass(&pass, RenderStage::Interface);
    renderer->RenderFrame();
    // The pass is a local object that the renderer knows by address, so it is taken out before the
    // test ends and destroys it.
    renderer->RemovePass(&pass);
    EXPECT_EQ(renderer->stats().particles, 0);  // not in the world
    EXPECT_GT(Brightness(renderer->ReadPixel(200, 150)), 100);
    EXPECT_EQ(Brightness(renderer->ReadPixel(260, 150)), 0);
}

}  // namespace
}  // namespace lf::testing

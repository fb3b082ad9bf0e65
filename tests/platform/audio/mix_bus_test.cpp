// The mixer's last step on plain buffers: music voices added at their own level, the effects
// limited only when the sum would pass the ceiling, and what reaches full scale counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/mix_bus.h"

namespace lf::testing {
namespace {

constexpr int kRate = 22050;

// `frames` stereo frames of a constant level on both sides.
std::vector<float> Level(int frames, float value) { return std::vector<float>(static_cast<size_t>(2 * frames), value); }

float Peak(const std::vector<float>& s) {
    float p = 0.0f;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

TEST(MixBus, LimitsTheEffectsOnlyWhenTheSumWouldPassTheCeiling) {
    const std::vector<float> music = Level(64, 0.5f);
    const struct {
        const char* what;
        float effects;    // the effects' sum, before the limiter
        float musicGain;  // 0: no music
        float expect;     // every output sample
    } cases[] = {
        {"quiet effects pass as they are", 0.3f, 0.0f, 0.3f},
        {"quiet effects over music pass as they are", 0.3f, 1.0f, 0.8f},
        {"loud effects alone stop at the ceiling", 1.6f, 0.0f, MixBus::kCeiling},
        {"loud effects over music stop at the ceiling together", 0.9f, 1.0f, MixBus::kCeiling},
        {"negative peaks likewise", -1.4f, 0.0f, -MixBus::kCeiling},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MixBus bus(kRate);
        if (c.musicGain > 0.0f) bus.StartVoice(0, &music, music.data(), 64, true, c.musicGain);
        std::vector<float> out = Level(32, c.effects);
        bus.Process(out.data(), 32);
        for (float v : out) EXPECT_NEAR(v, c.expect, 1e-4f);
        EXPECT_EQ(bus.clippedSamples(), 0u);
        const bool over = std::fabs(c.effects + 0.5f * c.musicGain) > 1.0f;
        EXPECT_EQ(bus.unlimitedClips(), over ? 64u : 0u) << "what the sum alone would have clipped";
    }
}

TEST(MixBus, TheEffectsComeBackAfterAPeakAndTheMusicIsNeverTurnedDown) {
    MixBus bus(kRate);
    const std::vector<float> music = Level(kRate, 0.4f);
    bus.StartVoice(0, &music, music.data(), kRate, true, 1.0f);
    std::vector<float> burst = Level(256, 1.5f);
    bus.Process(burst.data(), 256);
    EXPECT_LE(Peak(burst), MixBus::kCeiling + 1e-5f);
    EXPECT_GT(bus.limitedFrames(), 0u);
    // Right after the burst a quiet effect is still held down a little, later not at all.
    std::vector<float> quiet = Level(1, 0.2f);
    bus.Process(quiet.data(), 1);
    EXPECT_LT(quiet[0], 0.4f + 0.2f - 0.01f);
    EXPECT_GT(quiet[0], 0.4f) << "the music itself stays";
    std::vector<float> later = Level(kRate / 2, 0.2f);  // half a second: three release times
    bus.Process(later.data(), kRate / 2);
    EXPECT_NEAR(later.back(), 0.6f, 0.01f);
    EXPECT_EQ(bus.clippedSamples(), 0u);
}

TEST(MixBus, MusicVoicesLoopOrEnd) {
    const std::vector<float> clip = {0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f};  // three frames
    const struct {
        bool loop;
        std::vector<float> left;  // the left side of five frames of output
        bool playsAfter;
    } cases[] = {
        {true, {0.1f, 0.2f, 0.3f, 0.1f, 0.2f}, true},
        {false, {0.1f, 0.2f, 0.3f, 0.0f, 0.0f}, false},
    };
    for (const auto& c : cases) {
        MixBus bus(kRate);
        EXPECT_EQ(bus.FreeVoice(), 0);
        bus.StartVoice(0, &clip, clip.data(), 3, c.loop, 1.0f);
        EXPECT_EQ(bus.FreeVoice(), 1) << "the other voice";
        std::vector<float> out = Level(5, 0.0f);
        bus.Process(out.data(), 5);
        for (size_t f = 0; f < 5; ++f) EXPECT_NEAR(out[2 * f], c.left[f], 1e-6f) << f;
        EXPECT_EQ(bus.VoicePlays(0, &clip), c.playsAfter);
        bus.StopVoice(0);
        EXPECT_FALSE(bus.VoicePlays(0, &clip));
    }
}

}  // namespace
}  // namespace lf::testing

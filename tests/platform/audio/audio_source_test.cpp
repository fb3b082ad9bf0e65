/*
 * Exercises sound playback from the component down to the mixer, on a silent device that still
 * runs in real time. Most tests write their own tones into a temporary folder and point the audio
 * service at it before anything is played; one uses the shipped clips instead. Playback advances
 * outside the test's control, so tests that need an effect to end or the limiter to act poll with
 * short delays. The panning and limiter tests look past the service into the mixer's channels,
 * buffers and counters.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

// A mono 16-bit WAV of a tone, quiet unless `amplitude` says otherwise.
void WriteTone(const std::filesystem::path& file, float seconds, int amplitude = 3000) {
    const uint32_t rate = 22050;
    // The fraction is cut off: 2.0 s gives 44100 samples, 0.05 s gives 1102.
    const uint32_t samples = static_cast<uint32_t>(seconds * static_cast<float>(rate));
    std::ofstream out(file, std::ios::binary);
    // Both helpers write the machine's own byte order, which is what WAV expects on a
    // little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 36 bytes of headers plus two bytes per sample,
    // so 36 + 88200 = 88236 for a two-second tone.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    // The format block is 16 bytes long: PCM, one channel, the rate, 44100 bytes per second, two
    // bytes per frame, 16 bits per sample. The byte rate and frame size must agree with the
    // channel count and sample width.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    // A step of 0.06 radians per sample at 22050 Hz makes a tone of about 211 Hz.
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(amplitude * std::sin(static_cast<float>(i) * 0.06f))));
}

TEST(AudioSource, PlaysAndStopsAClipOnTheSilentDevice) {
    TestWorld tw;
    TempDir sounds;
    Audio& audio = *tw->GetService<Audio>();
    ASSERT_TRUE(audio.deviceOpen());
    EXPECT_TRUE(audio.silent());
    audio.SetSoundDirectory(sounds.path());
    WriteTone(sounds.path() / "menu_music.wav", 2.0f);
    WriteTone(sounds.path() / "click.wav", 0.05f);

    GameObject& controller = tw->CreateObject("Controller");
    AudioSource& music = controller.AddComponent<AudioSource>();
    music.clip = "menu_music";
    music.loop = true;
    music.Play();
    EXPECT_TRUE(music.isPlaying());
    music.Stop();
    EXPECT_FALSE(music.isPlaying());

    // Playing again after Stop must work on the same component, and gives the deactivation below
    // something to stop.
    music.Play();
    controller.SetActive(false);  // leaving the menu stops its music
    EXPECT_FALSE(music.isPlaying());

    // A short clip finishes by itself.
    GameObject& button = tw->CreateObject("Button");
    AudioSource& click = button.AddComponent<AudioSource>();
    click.clip = "click";
    click.Play();
    EXPECT_TRUE(click.isPlaying());
    // Polls for up to about a second, far longer than the 0.05 s clip needs, and leaves as soon as
    // the clip ends.
    for (int i = 0; i < 100 && click.isPlaying(); ++i) SDL_Delay(10);
    EXPECT_FALSE(click.isPlaying());

    // A missing clip is one error naming the file and plays nothing.
    click.clip = "nothing";
    click.Play();
    // The second Play of the same missing clip must not log again; the count below expects one
    // message for both calls.
    click.Play();
    EXPECT_FALSE(click.isPlaying());
    EXPECT_EQ(tw->log.Count("The sound " + (sounds.path() / "nothing").string() + ".ogg (or .wav) is missing."), 1);
}

TEST(AudioSource, ABrokenClipIsReportedAndSkipped) {
    TestWorld tw;
    TempDir sounds;
    Audio& audio = *tw->GetService<Audio>();
    audio.SetSoundDirectory(sounds.path());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Play reads it.
    std::ofstream(sounds.path() / "bad.wav") << "not a sound at all";
    GameObject& o = tw->CreateObject("Speaker");
    AudioSource& s = o.AddComponent<AudioSource>();
    s.clip = "bad";
    s.Play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(tw.LogContains("The sound " + (sounds.path() / "bad.wav").string() + " could not be read"));
}

}  // namespace
}  // namespace lf::testing

namespace lf::testing {
namespace {

TEST(AudioSource, TheShippedMenuMusicLoopsUntilStopped) {
    TestWorld tw;
    GameObject& controller = tw->CreateObject("Controller");
    AudioSource& music = controller.AddComponent<AudioSource>();
    // No sound directory is set here, so the clip has to come from the one the world starts with.
    music.clip = "menu_music";
    music.loop = true;
    music.Play();
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NE(tw->GetService<Audio>()->Clip("click"), nullptr);
    music.Stop();
    EXPECT_FALSE(music.isPlaying());
    // The missing and unreadable messages both begin with these words, so this rules out either
    // for the two clips.
    EXPECT_FALSE(tw.LogContains("The sound"));
}

}  // namespace
}  // namespace lf::testing

namespace lf::testing {
namespace {

// An effect panned right plays a copy whose right side is the louder, made once per position;
// a category's volume reaches the mixer's channel at once.
TEST(Audio, PannedEffectsAndCategoryVolumes) {
    TestWorld tw;
    TempDir sounds;
    Audio& audio = *tw->GetService<Audio>();
    ASSERT_TRUE(audio.deviceOpen());
    audio.SetSoundDirectory(sounds.path());
    WriteTone(sounds.path() / "tone.wav", 1.0f);
    // Returns the first busy effect channel, or -1 and null when none is. The busy check comes
    // first because the mixer can still name the last chunk of a channel that has finished. Each
    // section below stops its channels so that the next search finds its own effect.
    auto playing = [&]() -> std::pair<int, const Mix_Chunk*> {
        for (int c = Audio::kMusicChannels; c < Audio::kChannels; ++c)
            if (Mix_Playing(c) != 0) return {c, Mix_GetChunk(c)};
        return {-1, nullptr};
    };
    auto sideSums = [](const Mix_Chunk* chunk) {
        const auto* s = reinterpret_cast<const float*>(chunk->abuf);  // the mixer's float stereo
        double left = 0, right = 0;
        // The length is in bytes, so it is divided by the sample size; samples alternate left and
        // right.
        for (Uint32 k = 0; k + 1 < chunk->alen / sizeof(float); k += 2) {
            left += std::abs(s[k]);
            right += std::abs(s[k + 1]);
        }
        return std::pair{left, right};
    };

    audio.PlayEffect("tone", 1.0f, Audio::kMaxPan);
    const auto [channel, chunk] = playing();
    ASSERT_GE(channel, 0) << "effects play on the channels after the music's";
    EXPECT_NE(chunk, audio.Clip("tone")) << "a panned copy";
    const auto [left, right] = sideSums(chunk);
    EXPECT_GT(right, left * 5);
    // A second copy while the first plays: each channel keeps its own.
    audio.PlayEffect("tone", 1.0f, -Audio::kMaxPan);
    int other = -1;
    // The search starts after the first channel, since playing() would return that one again.
    for (int c = channel + 1; c < Audio::kChannels && other < 0; ++c)
        if (Mix_Playing(c) != 0) other = c;
    ASSERT_GE(other, 0);
    EXPECT_NE(Mix_GetChunk(other), chunk);
    const auto [otherLeft, otherRight] = sideSums(Mix_GetChunk(other));
    EXPECT_GT(otherLeft, otherRight * 5);
    // Exact equality is right here: the same buffer summed in the same order gives the same
    // doubles unless someone wrote to it.
    EXPECT_EQ(sideSums(chunk), std::pair(left, right)) << "the first copy is left as it was";
    audio.Stop(other);
    audio.Stop(channel);

    audio.PlayEffect("tone", 1.0f, 0.0f);
    const auto [middle, centred] = playing();
    EXPECT_EQ(centred, audio.Clip("tone")) << "the clip itself in the middle";
    // The volume is changed while the effect plays, so the channel itself must be updated, not
    // just later plays.
    audio.SetCategoryVolume(SoundCategory::Effects, 0.5f);
    EXPECT_EQ(audio.mixerVolume(middle), MIX_MAX_VOLUME / 2);
    audio.SetCategoryVolume(SoundCategory::Music, 0.1f);
    EXPECT_EQ(audio.mixerVolume(middle), MIX_MAX_VOLUME / 2) << "music's volume leaves effects alone";
    audio.Stop(middle);

    // Higher plays a shorter copy, lower a longer one; pitches between the steps play at the
    // nearest.
    const Uint32 length = audio.Clip("tone")->alen;
    struct Case {
        float pitch;
        int step;
    };
    // Step 2 is the unchanged pitch, and 0 and 4 are the ends of the range. Pitches outside are
    // held to the ends, so 0.5 gives 0 and 2.0 gives 4, while 0.985 falls back to 2 and 1.03 goes
    // up to 3.
    for (const Case c : {Case{0.5f, 0}, Case{1.0f - Audio::kPitchRange, 0}, Case{0.985f, 2}, Case{1.0f, 2},
                         Case{1.03f, 3}, Case{1.0f + Audio::kPitchRange, 4}, Case{2.0f, 4}}) {
        SCOPED_TRACE(c.pitch);
        EXPECT_EQ(Audio::PitchStep(c.pitch), c.step);
    }
    audio.PlayEffect("tone", 1.0f, 0.0f, 1.0f + Audio::kPitchRange);
    const auto [highChannel, high] = playing();
    ASSERT_NE(high, nullptr);
    EXPECT_NE(high, audio.Clip("tone"));
    // A clip played faster by a factor has its length divided by that factor; the tolerance leaves
    // room for rounding to whole frames.
    EXPECT_NEAR(static_cast<double>(high->alen) / length, 1.0 / (1.0 + Audio::kPitchRange), 0.002);
    const auto [highLeft, highRight] = sideSums(high);
    EXPECT_NEAR(highLeft, highRight, highLeft * 0.01) << "in the middle";
    audio.Stop(highChannel);
    // Nine tenths of the way up is nearest to the top step, so the copy must be exactly as long as
    // the one before.
    audio.PlayEffect("tone", 1.0f, 0.0f, 1.0f + Audio::kPitchRange * 0.9f);
    EXPECT_EQ(playing().second->alen, high->alen) << "the nearest step's copy";
    audio.Stop(playing().first);
    audio.PlayEffect("tone", 1.0f, Audio::kMaxPan, 1.0f - Audio::kPitchRange);
    const auto [lowChannel, low] = playing();
    ASSERT_NE(low, nullptr);
    EXPECT_GT(low->alen, length);
    const auto [lowLeft, lowRight] = sideSums(low);
    EXPECT_GT(lowRight, lowLeft * 5) << "pitched and panned at once";
    audio.Stop(lowChannel);
}

// Many loud effects over the music at once: the sum the channels make would pass full scale many
// times over, and the limiter keeps every sample of the device's output below it.
TEST(Audio, ThePileUpOfLoudEffectsNeverClipsTheOutput) {
    TestWorld tw;
    TempDir sounds;
    Audio& audio = *tw->GetService<Audio>();
    ASSERT_TRUE(audio.deviceOpen());
    audio.SetSoundDirectory(sounds.path());
    // A peak of 30000 is about 0.92 of 16-bit full scale, so two such tones in step already exceed
    // it.
    WriteTone(sounds.path() / "loud.wav", 0.5f, 30000);
    WriteTone(sounds.path() / "music.wav", 2.0f, 20000);
    audio.Play(audio.Clip("music"), true, 1.0f, SoundCategory::Music);
    for (int i = 0; i < 12; ++i) audio.PlayEffect("loud", 1.0f, 0.0f);
    // Mixing happens on the audio device's side, so this waits up to about a second for the
    // limiter's first action, then lets more blocks pass before the counters are read.
    for (int i = 0; i < 100 && audio.limitedFrames() == 0; ++i) SDL_Delay(10);
    SDL_Delay(100);
    EXPECT_GT(audio.unlimitedClips(), 0u) << "the sum alone would clip";
    EXPECT_GT(audio.limitedFrames(), 0u);
    EXPECT_EQ(audio.clippedSamples(), 0u);
}

}  // namespace
}  // namespace lf::testing

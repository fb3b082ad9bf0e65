/*
 * Loads clips by name, plays them as music or effects, and keeps their volumes in step with the
 * category settings. The first clip whose file is found opens the device, with the dummy driver as
 * fallback, and each lookup result is cached, failures included. Music goes to the voices of the
 * MixBus, while effects go to the mixer's unreserved channels, if needed as a resampled and panned
 * copy held by the channel. Both kinds share one channel numbering and one state array, so the
 * channel number alone tells later calls which side to address. Samples must outlive whatever is
 * playing them, which sets the order of teardown.
 */
#include "platform/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string_view>

#include "platform/log.h"

namespace lf {

namespace {

// While the device is tried, the sound libraries under SDL (ALSA, PulseAudio clients) print
// their own complaints straight to stderr; the game reports a missing device in one line of its
// own, so their lines are sent to /dev/null for that moment.
class QuietStderr {
public:
    // The descriptor is swapped, not the stream, because the libraries write to it directly. This
    // affects the whole process, so the object should live only briefly. If either dup or open
    // fails, stderr stays as it was.
    QuietStderr() {
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) {
            std::fflush(stderr);
            dup2(null, STDERR_FILENO);
        }
        // dup2 made its own duplicate, so this descriptor is no longer needed.
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        // Text buffered during the quiet spell is flushed while stderr still points at /dev/null;
        // after the swap it would show up on the terminal.
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

bool OpenDevice() {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Float samples: the channels' sum is not cut at full scale before the limiter sees it (the
    // device converts to whatever the hardware takes). The game's sounds are made at 22050 Hz,
    // so a higher rate would only double the memory the clips take; 512 frames keep 23 ms.
    if (Mix_OpenAudio(22050, AUDIO_F32SYS, 2, 512) != 0) {
        // Undoes the successful SDL_InitSubSystem above, so a second attempt starts with the
        // subsystem down and reads the driver hint again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// Rounds to the nearest mixer step: with MIX_MAX_VOLUME at 128, 0.3 gives 38.4 and so 38, and
// anything above 1 gives 128.
int ToMixerVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// A WAV starts "RIFF....WAVE", an Ogg file "OggS": checked before the decoders probe the bytes.
bool HasSoundHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[12] = {};
    in.read(head, sizeof(head));
    if (in.gcount() < 4) return false;
    const std::string_view h(head, static_cast<size_t>(in.gcount()));
    return (h.size() >= 12 && h.substr(0, 4) == "RIFF" && h.substr(8, 4) == "WAVE") || h.substr(0, 4) == "OggS";
}

}  // namespace

Audio::Audio(Log& log, std::filesystem::path soundDir, bool headless)
    : log_(log), dir_(std::move(soundDir)), headless_(headless) {}

bool Audio::deviceOpen() { return Open(); }

bool Audio::Open() {
    if (tried_) return open_;
    // Set before the attempt, so a failure is remembered as well: later calls return at once and
    // the warnings are not repeated.
    tried_ = true;
    // SDL reads this hint when the audio subsystem starts, so it has to be set before OpenDevice.
    if (headless_) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    open_ = OpenDevice();
    if (!open_ && !headless_) {
        log_.Warning(std::string("No sound device could be opened (") + SDL_GetError() +
                     "); the game plays without sound.");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        open_ = OpenDevice();
    }
    if (!open_) {
        log_.Warning(std::string("Even the silent sound device could not be opened (") + SDL_GetError() + ").");
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    silent_ = driver != nullptr && std::string_view(driver) == "dummy";
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kMusicChannels);  // channels 0..kMusicChannels-1: music only
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    // Music voices and Variant read clip samples as interleaved stereo floats, so any other device
    // format would make them misread the memory.
    if (format != AUDIO_F32SYS || channels != 2) {
        log_.Warning("The sound device did not take float stereo samples; the game plays without sound.");
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open_ = false;
        return false;
    }
    // The bus is created with the rate the device really runs at, and before the callback is
    // registered, because the callback is given its address.
    bus_ = std::make_unique<MixBus>(rate);
    Mix_SetPostMix(&MixBus::PostMix, bus_.get());
    return true;
}

Audio::~Audio() {
    FreeClips();
    if (open_) {
        // The callback is detached before the device closes and before bus_ is destroyed, which
        // happens after this body ends, so the audio thread cannot call into a dead bus.
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// Playback on both sides stops before any chunk is freed. Pointers handed out earlier by Clip
// dangle after this call.
void Audio::FreeClips() {
    if (open_) Mix_HaltChannel(-1);
    if (bus_) bus_->StopAll();  // before the samples it reads go
    for (auto& [name, clip] : clips_)
        if (clip.chunk != nullptr) Mix_FreeChunk(clip.chunk);
    clips_.clear();
}

// Cached failures are dropped along with the clips, so a name missing in the old directory is
// looked up again in the new one.
void Audio::SetSoundDirectory(std::filesystem::path dir) {
    FreeClips();
    dir_ = std::move(dir);
}

Mix_Chunk* Audio::Clip(std::string_view name) {
    LoadedClip* clip = Entry(name);
    return clip != nullptr ? clip->chunk : nullptr;
}

// A plain delete matches the `new Mix_Chunk` used for copies. Their samples belong to the
// channel's vector, so Mix_FreeChunk is not used. The body sits here because the header only
// declares the type.
void Audio::ChunkDelete::operator()(Mix_Chunk* chunk) const { delete chunk; }

// Sizes are in frames, and each frame takes two floats. A clip of 22050 frames at the lowest
// pitch, 0.94, needs 23457 frames, or 46914 floats per channel.
void Audio::Preload(std::span<const std::string_view> names, bool pitchedAndPanned) {
    size_t frames = 0;
    for (std::string_view name : names)
        if (const LoadedClip* clip = Entry(name); clip != nullptr && clip->chunk != nullptr)
            frames = std::max(frames, VariantFrames(*clip->chunk, 0));  // the lowest pitch: longest
    if (!open_ || !pitchedAndPanned) return;
    for (int c = kMusicChannels; c < kChannels; ++c) {
        ChannelState& state = channels_[static_cast<size_t>(c)];
        // A busy channel is skipped because resizing could move samples the mixer is reading;
        // Variant enlarges its buffer later if that is needed.
        if (Mix_Playing(c) == 0 && state.samples.size() < 2 * frames) state.samples.resize(2 * frames);
        if (!state.copy) state.copy.reset(new Mix_Chunk{});
    }
}

// Never returns null; a clip that failed has a null chunk. The returned pointer stays valid while
// other clips are added, since map nodes do not move, and ends with FreeClips.
Audio::LoadedClip* Audio::Entry(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end()) return &it->second;
    Mix_Chunk* chunk = nullptr;
    std::filesystem::path file;
    // If both files exist, the Ogg one is used.
    for (const char* ext : {".ogg", ".wav"}) {
        const std::filesystem::path candidate = dir_ / (std::string(name) + ext);
        if (std::filesystem::exists(candidate)) {
            file = candidate;
            break;
        }
    }
    if (!file.empty()) Open();
    if (file.empty()) {
        log_.Error("The sound " + (dir_ / std::string(name)).string() + ".ogg (or .wav) is missing.");
    } else if (!HasSoundHeader(file)) {
        log_.Error("The sound " + file.string() + " could not be read (it is not a WAV or Ogg file).");
    } else if (open_) {
        // The mixer converts the clip to the device's format while loading, which is why its bytes
        // can later be read as stereo floats.
        chunk = Mix_LoadWAV(file.string().c_str());
        if (chunk == nullptr)
            log_.Error("The sound " + file.string() + " could not be read (" + Mix_GetError() + ").");
    }
    LoadedClip& entry = clips_[std::string(name)];
    entry.chunk = chunk;
    return &entry;
}

// The returned number is what Stop and IsPlaying expect. Music gets 0 or 1 from the bus, effects
// get 2 to 31 from the mixer.
int Audio::Play(Mix_Chunk* clip, bool loop, float volume, SoundCategory category) {
    if (!open_ || clip == nullptr) return -1;
    int channel = -1;
    if (category == SoundCategory::Music) {
        // Music plays on the bus's own voices (the mixer's channels 0..kMusicChannels-1 stay
        // reserved and silent), so the effects' limiter can leave it alone.
        channel = bus_->FreeVoice();
        if (channel < 0) return -1;
        // Category and volume are stored first because MusicGain reads them for the starting gain.
        channels_[static_cast<size_t>(channel)].category = category;
        channels_[static_cast<size_t>(channel)].volume = std::clamp(volume, 0.0f, 1.0f);
        bus_->StartVoice(channel, clip, reinterpret_cast<const float*>(clip->abuf), clip->alen / (2 * sizeof(float)),
                         loop, MusicGain(channel));
        return channel;
    }
    return StartEffect(Mix_PlayChannel(-1, clip, loop ? -1 : 0), volume);  // the unreserved channels only
}

// Also takes the -1 of a failed Mix_PlayChannel, which the range check passes on. The volume is
// set on each start, because a channel keeps the one from its previous sound.
int Audio::StartEffect(int channel, float volume) {
    if (channel < kMusicChannels || channel >= kChannels) return -1;
    ChannelState& state = channels_[static_cast<size_t>(channel)];
    state.category = SoundCategory::Effects;
    state.volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume(channel);
    return channel;
}

// A playing effect is never cut short to make room; with all of them busy the result is -1.
int Audio::FreeEffectChannel() const {
    for (int c = kMusicChannels; c < kChannels; ++c)
        if (Mix_Playing(c) == 0) return c;
    return -1;
}

float Audio::MusicGain(int channel) const {
    const ChannelState& c = channels_[static_cast<size_t>(channel)];
    return c.volume * volumes_[Index(c.category)];
}

// Needs an open device, since bus_ is null without one. A clip at 0.5 in a category at 0.5 gives a
// gain of 0.25 on a music voice, or 32 of 128 on a mixer channel.
void Audio::ApplyVolume(int channel) {
    const ChannelState& c = channels_[static_cast<size_t>(channel)];
    if (channel < kMusicChannels)
        bus_->SetVoiceGain(channel, MusicGain(channel));
    else
        Mix_Volume(channel, ToMixerVolume(c.volume * volumes_[Index(c.category)]));
}

void Audio::SetCategoryVolume(SoundCategory category, float volume) {
    // Stored even without a device, so a setting made before the first sound applies once clips
    // start.
    volumes_[Index(category)] = std::clamp(volume, 0.0f, 1.0f);
    if (!open_) return;
    for (int c = 0; c < kChannels; ++c)
        if (channels_[static_cast<size_t>(c)].category == category) ApplyVolume(c);
}

int Audio::mixerVolume(int channel) const {
    if (!open_ || channel < 0 || channel >= kChannels) return -1;
    if (channel < kMusicChannels) return ToMixerVolume(bus_->voiceGain(channel));
    // Passing -1 reads the volume without changing it.
    return Mix_Volume(channel, -1);
}

// With five steps the middle is 2. A pitch of 1.02 gives t = 0.33, which scales to 0.67 and rounds
// to 1, so step 3, which StepPitch plays at 1.03. Pitches outside the range land on step 0 or 4.
int Audio::PitchStep(float pitch) {
    constexpr int kMiddle = kPitchSteps / 2;
    const float t = std::clamp((pitch - 1.0f) / kPitchRange, -1.0f, 1.0f);
    return kMiddle + static_cast<int>(std::lround(t * static_cast<float>(kMiddle)));
}

float Audio::StepPitch(int step) {
    constexpr int kMiddle = kPitchSteps / 2;
    return 1.0f + kPitchRange * static_cast<float>(step - kMiddle) / static_cast<float>(kMiddle);
}

// Counts the output positions that still fall on or before the last input frame. For 1000 frames
// at pitch 1.06, 999 / 1.06 is 942.45, so 943 frames, the last one read at 998.52.
size_t Audio::VariantFrames(const Mix_Chunk& clip, int pitchStep) {
    const Uint32 inFrames = clip.alen / (2 * sizeof(float));
    if (inFrames < 2) return inFrames;
    return static_cast<size_t>(static_cast<double>(inFrames - 1) / StepPitch(pitchStep)) + 1;
}

// The channel must be silent, as its buffer is overwritten and may move. With both steps in the
// middle, or fewer than two frames, the clip itself is returned and nothing is copied.
Mix_Chunk* Audio::Variant(Mix_Chunk& clip, int pitchStep, int panStep, int channel) {
    constexpr int kPanMiddle = kPanSteps / 2;
    constexpr int kPitchMiddle = kPitchSteps / 2;
    constexpr Uint32 kFrameBytes = 2 * sizeof(float);
    const Uint32 inFrames = clip.alen / kFrameBytes;
    if ((panStep == kPanMiddle && pitchStep == kPitchMiddle) || inFrames < 2) return &clip;
    const float pan = kMaxPan * static_cast<float>(panStep - kPanMiddle) / static_cast<float>(kPanMiddle);
    // Panning only lowers the far side and leaves the near side at full level, so it cannot push
    // samples higher.
    const float left = std::min(1.0f, 1.0f - pan), right = std::min(1.0f, 1.0f + pan);
    // Faster or slower: the recording read at `pitch` frames per frame, between two neighbours.
    const double pitch = StepPitch(pitchStep);
    const size_t outFrames = VariantFrames(clip, pitchStep);
    ChannelState& state = channels_[static_cast<size_t>(channel)];
    if (state.samples.size() < 2 * outFrames) state.samples.resize(2 * outFrames);  // a clip not preloaded
    if (!state.copy) state.copy.reset(new Mix_Chunk{});
    const auto* in = reinterpret_cast<const float*>(clip.abuf);
    float* out = state.samples.data();
    for (size_t f = 0; f < outFrames; ++f) {
        // Linear interpolation: at pitch 0.94, output frame 10 reads position 9.4, which is 60% of
        // frame 9 and 40% of frame 10. The limits here and on `n` keep both reads inside the clip.
        const double at = std::min(static_cast<double>(f) * pitch, static_cast<double>(inFrames - 1));
        const auto k = static_cast<Uint32>(at);
        const auto w = static_cast<float>(at - static_cast<double>(k));
        const Uint32 n = std::min(k + 1, inFrames - 1);
        out[2 * f] = (in[2 * k] * (1.0f - w) + in[2 * n] * w) * left;
        out[2 * f + 1] = (in[2 * k + 1] * (1.0f - w) + in[2 * n + 1] * w) * right;
    }
    // Ours, not the mixer's: `allocated` 0 tells it not to free the samples.
    *state.copy = Mix_Chunk{0, reinterpret_cast<Uint8*>(out), static_cast<Uint32>(outFrames * kFrameBytes),
                            static_cast<Uint8>(MIX_MAX_VOLUME)};
    return state.copy.get();
}

void Audio::PlayEffect(std::string_view name, float volume, float pan, float pitch) {
    // Comes before the test of open_, because this lookup is what may open the device.
    LoadedClip* clip = Entry(name);
    if (clip == nullptr || clip->chunk == nullptr || !open_) return;
    // The channel is picked before the copy is made, since Variant writes into that channel's
    // buffer, and the same number then goes to Mix_PlayChannel.
    const int channel = FreeEffectChannel();
    if (channel < 0) return;
    constexpr int kMiddle = kPanSteps / 2;
    const float p = std::clamp(pan, -kMaxPan, kMaxPan) / kMaxPan;
    // With seven positions the middle is 3, so a pan of one third of kMaxPan to the right gives
    // step 4, and the full pan gives 6.
    const int step = kMiddle + static_cast<int>(std::lround(p * static_cast<float>(kMiddle)));
    Mix_Chunk* chunk = Variant(*clip->chunk, PitchStep(pitch), step, channel);
    StartEffect(Mix_PlayChannel(channel, chunk, 0), volume);
}

void Audio::Stop(int channel) {
    if (!open_ || channel < 0) return;
    if (channel < kMusicChannels)
        bus_->StopVoice(channel);
    else
        Mix_HaltChannel(channel);
}

// The clip is compared because a channel may have been reused for another sound. An effect started
// from a pitched or panned copy does not match its original clip here.
bool Audio::IsPlaying(int channel, const Mix_Chunk* clip) const {
    if (!open_ || channel < 0) return false;
    if (channel < kMusicChannels) return bus_->VoicePlays(channel, clip);
    return Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == clip;
}

}  // namespace lf

#pragma once
// The sound device and the loaded clips. Clips are assets/sounds/<name>.ogg or .wav, loaded on
// first use and kept; a missing or broken one is logged once as one error naming the file.
//
// Headless runs (and any machine whose sound device cannot be opened) play into SDL's silent
// "dummy" device: clips load, play and finish on time, nothing is heard. The device opens when
// the first clip is asked for, so worlds that never sound cost nothing.

#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/service.h"

namespace lf {

class Log;

class Audio final : public Service {
public:
    static constexpr int kChannels = 32;

    Audio(Log& log, std::filesystem::path soundDir, bool headless);
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Opens the device if it is not open yet; whether it is.
    bool deviceOpen();
    // Playing into the dummy device.
    bool silent() const { return silent_; }

    // The clip of that name, or null (missing, broken or no device).
    Mix_Chunk* Clip(std::string_view name);

    // Starts a clip on a free channel; -1 when it cannot be played.
    int Play(Mix_Chunk* clip, bool loop, float volume);
    void Stop(int channel);
    bool IsPlaying(int channel, const Mix_Chunk* clip) const;

    void SetSoundDirectory(std::filesystem::path dir);

private:
    void FreeClips();
    bool Open();
    Log& log_;
    std::filesystem::path dir_;
    bool headless_;
    bool tried_ = false;
    bool open_ = false;
    bool silent_ = false;
    std::map<std::string, Mix_Chunk*, std::less<>> clips_;  // null: failed, reported
};

}  // namespace lf

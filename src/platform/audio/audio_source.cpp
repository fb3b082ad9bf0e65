/*
 * Plays one clip for its object through the world's Audio service, remembering the channel and
 * chunk it was given. Starting again first stops the previous playback, and deactivation stops it
 * too.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio.h"
#include "platform/world.h"

namespace lf {

void AudioSource::Play() {
    Audio* audio = world().GetService<Audio>();
    if (audio == nullptr || clip.empty()) return;
    Stop();
    chunk_ = audio->Clip(clip);
    channel_ = audio->Play(chunk_, loop, volume, category);
}

void AudioSource::Stop() {
    if (channel_ < 0) return;
    // The channel is halted only if it still plays this source's chunk; otherwise another sound
    // that took it over would be cut.
    if (Audio* audio = world().GetService<Audio>(); audio != nullptr && audio->IsPlaying(channel_, chunk_))
        audio->Stop(channel_);
    channel_ = -1;
}

bool AudioSource::isPlaying() const {
    const Audio* audio = world().GetService<Audio>();
    return audio != nullptr && audio->IsPlaying(channel_, chunk_);
}

void AudioSource::OnActivate() {
    if (playOnAwake) Play();
}

void AudioSource::OnDeactivate() { Stop(); }

}  // namespace lf

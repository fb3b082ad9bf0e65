#pragma once
// Plays a clip (assets/sounds/<clip>) on its object: the menu music, effects. It stops when its
// object is switched off or destroyed.

#include <string>

#include "platform/audio/sound_sink.h"
#include "platform/component.h"

struct Mix_Chunk;  // the sound library's loaded clip, opaque here

namespace lf {

class AudioSource : public Component {
public:
    std::string clip;
    bool loop = false;
    float volume = 1.0f;
    SoundCategory category = SoundCategory::Effects;  // whose volume setting applies
    bool playOnAwake = false;  // starts whenever the object becomes active

    void Play();
    void Stop();
    bool isPlaying() const;

    void OnActivate() override;
    void OnDeactivate() override;

private:
    int channel_ = -1;
    Mix_Chunk* chunk_ = nullptr;
};

}  // namespace lf

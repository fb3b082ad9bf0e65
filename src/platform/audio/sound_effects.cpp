/*
 * Turns a request to play a clip into at most one PlayEffect call on the sink. World sounds first
 * get volume and pan from PlaceInView, while interface sounds go straight to Start. Start drops a
 * sound before drawing its variation, so dropped sounds do not shift the random sequence.
 */
#include "platform/audio/sound_effects.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/world.h"

namespace lf {

SoundSink* SoundEffects::sink() const { return sink_ != nullptr ? sink_ : world_.GetService<Audio>(); }

SoundEffects::Placement SoundEffects::PlaceInView(glm::vec3 where) const {
    const Renderer* renderer = world_.GetService<Renderer>();
    const Camera* camera = renderer != nullptr ? renderer->mainCamera() : nullptr;
    if (camera == nullptr) return {};
    const glm::vec3 centre = camera->transform().position();
    const glm::ivec2 screen = renderer->screenSize();
    const float aspect = screen.y > 0 ? static_cast<float>(screen.x) / static_cast<float>(screen.y) : 16.0f / 9.0f;
    // A size of zero would make reach zero, and the fade divides by it.
    const float halfHeight = std::max(0.01f, camera->orthographicSize);
    const float halfWidth = halfHeight * aspect;
    const glm::vec2 offset{where.x - centre.x, where.z - centre.z};
    const float reach = kFadeScreens * halfWidth;
    // With halfWidth 10, reach is 30: a sound 15 to the right has near 0.5, volume 0.25 and pan
    // 0.75.
    const float near = std::clamp(1.0f - glm::length(offset) / reach, 0.0f, 1.0f);
    Placement p;
    p.volume = near * near;  // falls gently near the centre and fast towards the edge of hearing
    p.pan = std::clamp(offset.x / (2.0f * halfWidth), -kMaxPan, kMaxPan);
    return p;
}

// Asking also counts: a false reply has used up one start. With starts at 0.00 and 0.03 s, one at
// 0.05 is refused and one at 0.10 opens a new window.
bool SoundEffects::Throttled(std::string_view clip) {
    const float now = world_.clock.realtimeSinceStartup();
    Recent* slot = nullptr;
    Recent* oldest = &recent_[0];
    for (Recent& r : recent_) {
        if (r.clip == clip) {
            slot = &r;
            break;
        }
        // The scan goes on past free slots because the clip may sit further along. In a full table
        // the clip with the earliest window gives up its slot and its count.
        if (r.clip.empty() || r.windowStart < oldest->windowStart) oldest = &r;
    }
    if (slot == nullptr) {
        *oldest = {clip, now, 0};
        slot = oldest;
    }
    if (now - slot->windowStart >= kThrottleWindow) {
        slot->windowStart = now;
        slot->starts = 0;
    }
    if (slot->starts >= kStartsPerWindow) return true;
    ++slot->starts;
    return false;
}

void SoundEffects::Start(std::string_view clip, float volume, float pan, bool varied) {
    if (volume <= 0.01f) return;  // out of hearing: costs no channel and no throttle slot
    SoundSink* out = sink();
    // The sink is tested first so that a sound with nowhere to go uses up no start.
    if (out == nullptr || Throttled(clip)) return;
    float pitch = 1.0f;
    if (varied) {
        // Volume is drawn before pitch; swapping the two would change the sounds a given seed
        // produces.
        volume *= variation_.Range(1.0f - kVolumeSpread, 1.0f);
        pitch = variation_.Range(1.0f - kPitchSpread, 1.0f + kPitchSpread);
    }
    out->PlayEffect(clip, volume * kEffectVolume, pan, pitch);
}

void SoundEffects::PlayAt(std::string_view clip, glm::vec3 where) {
    const Placement p = PlaceInView(where);
    Start(clip, p.volume, p.pan, /*varied=*/true);
}

void SoundEffects::Play(std::string_view clip) { Start(clip, 1.0f, 0.0f, /*varied=*/false); }

void PlaySoundAt(World& world, std::string_view clip, glm::vec3 where) {
    if (SoundEffects* s = world.GetService<SoundEffects>()) s->PlayAt(clip, where);
}

void PlaySound(World& world, std::string_view clip) {
    if (SoundEffects* s = world.GetService<SoundEffects>()) s->Play(clip);
}

}  // namespace lf

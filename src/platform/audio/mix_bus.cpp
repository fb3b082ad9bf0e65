/*
 * Lays up to two music voices over a buffer that already holds the effects and writes the result
 * back in place. Process holds lock_ for a whole buffer, so a voice call may wait for the current
 * one and is heard from the next on. Process alone moves gain_, which carries over between buffers
 * so that the effects' return runs on without a jump.
 */
#include "platform/audio/mix_bus.h"

#include <algorithm>
#include <cmath>

namespace lf {

// At 48000 frames per second this is 1 - exp(-1 / 7200), about 0.00014, so the gap to full gain
// shrinks to about 37% in 0.15 s. The lower bound on rate avoids dividing by zero.
MixBus::MixBus(int rate)
    : release_(1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(std::max(rate, 1))))) {}

// Null samples or zero frames leave the slot silent, so Process reads a playing voice without
// checking either.
void MixBus::StartVoice(int voice, const void* clip, const float* samples, uint32_t frames, bool loop, float gain) {
    if (voice < 0 || voice >= kVoices) return;
    std::lock_guard<std::mutex> hold(lock_);
    voices_[static_cast<size_t>(voice)] = {clip, samples, frames, 0, loop, samples != nullptr && frames > 0, gain};
}

void MixBus::StopVoice(int voice) {
    if (voice < 0 || voice >= kVoices) return;
    std::lock_guard<std::mutex> hold(lock_);
    voices_[static_cast<size_t>(voice)].playing = false;
}

void MixBus::StopAll() {
    std::lock_guard<std::mutex> hold(lock_);
    for (Voice& v : voices_) v.playing = false;
}

void MixBus::SetVoiceGain(int voice, float gain) {
    if (voice < 0 || voice >= kVoices) return;
    std::lock_guard<std::mutex> hold(lock_);
    voices_[static_cast<size_t>(voice)].gain = gain;
}

float MixBus::voiceGain(int voice) const {
    if (voice < 0 || voice >= kVoices) return 0.0f;
    std::lock_guard<std::mutex> hold(lock_);
    return voices_[static_cast<size_t>(voice)].gain;
}

bool MixBus::VoicePlays(int voice, const void* clip) const {
    if (voice < 0 || voice >= kVoices) return false;
    std::lock_guard<std::mutex> hold(lock_);
    const Voice& v = voices_[static_cast<size_t>(voice)];
    return v.playing && v.clip == clip;
}

// Reserves nothing: the same index comes back until StartVoice fills it.
int MixBus::FreeVoice() const {
    std::lock_guard<std::mutex> hold(lock_);
    for (int i = 0; i < kVoices; ++i)
        if (!voices_[static_cast<size_t>(i)].playing) return i;
    return -1;
}

void MixBus::Process(float* stream, int frames) {
    std::lock_guard<std::mutex> hold(lock_);
    uint64_t clipped = 0, limited = 0, unlimited = 0;
    for (int f = 0; f < frames; ++f) {
        float* out = stream + 2 * f;
        float music[2] = {0.0f, 0.0f};
        for (Voice& v : voices_) {
            if (!v.playing) continue;
            music[0] += v.samples[2 * v.position] * v.gain;
            music[1] += v.samples[2 * v.position + 1] * v.gain;
            // Wrapping right after the last frame keeps position below frames for the next read.
            if (++v.position >= v.frames) {
                v.position = 0;
                v.playing = v.loop;
            }
        }
        // The effects come back towards full gain, then go down at once as far as this frame
        // needs for effects and music together to stay within the ceiling.
        for (int side = 0; side < 2; ++side)
            if (std::fabs(out[side] + music[side]) > 1.0f) ++unlimited;
        gain_ += (1.0f - gain_) * release_;
        bool held = false;
        for (int side = 0; side < 2; ++side) {
            const float e = out[side], m = music[side];
            // Silent effects are skipped, since no gain changes them and room / e would divide by
            // zero.
            if (std::fabs(e * gain_ + m) <= kCeiling || e == 0.0f) continue;
            const float room = (e > 0.0f ? kCeiling : -kCeiling) - m;  // what the effects may add
            // With e = 0.8, m = 0.5 and gain_ = 1, room is 0.48 and the gain drops to 0.6, which
            // gives 0.98. The upper bound keeps the right side from undoing a cut made for the
            // left.
            gain_ = std::clamp(room / e, 0.0f, gain_);
            held = true;
        }
        if (held) ++limited;
        for (int side = 0; side < 2; ++side) {
            const float s = out[side] * gain_ + music[side];
            if (std::fabs(s) > 1.0f) ++clipped;  // only music louder than full scale by itself
            out[side] = std::clamp(s, -1.0f, 1.0f);
        }
    }
    if (clipped > 0) clipped_.fetch_add(clipped, std::memory_order_relaxed);
    if (limited > 0) limited_.fetch_add(limited, std::memory_order_relaxed);
    if (unlimited > 0) unlimited_.fetch_add(unlimited, std::memory_order_relaxed);
}

void MixBus::PostMix(void* self, uint8_t* stream, int len) {
    static_cast<MixBus*>(self)->Process(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

}  // namespace lf

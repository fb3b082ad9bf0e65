#pragma once
// Low health: while the own hero lives below kThreshold of its maximum health, a red glow
// pulses at the screen's edges and a heartbeat sounds with each pulse. It watches the HUD's
// health mirror (`hp`, `maxhp`; a compare per frame), beats on game time, so a pause stops it,
// and stops at once when health rises again, the hero dies or the match ends.

#include "platform/world.h"

namespace lf {

class CanvasGroup;
class InputManager;

class LowHealthPulse : public Behaviour {
public:
    Ref<InputManager> hud;
    static constexpr float kThreshold = 0.25f;    // of the maximum health
    static constexpr float kBeatSeconds = 0.85f;  // one heartbeat, game time
    static constexpr float kLowAlpha = 0.35f;     // the glow between beats
    static constexpr float kPeakAlpha = 0.9f;     // the glow on a beat

    bool pulsing() const { return pulsing_; }
    int beats() const { return beats_; }  // heartbeats sounded this match
    // The glow's strength `t` seconds after a beat.
    static float AlphaAfterBeat(float t);

    void OnStart() override;
    void OnTick() override;

private:
    Ref<CanvasGroup> group_;
    bool pulsing_ = false;
    float nextBeat_ = 0.0f;
    float lastBeat_ = 0.0f;
    int beats_ = 0;
    float shownAlpha_ = -1.0f;
};

}  // namespace lf

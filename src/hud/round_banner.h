#pragma once
// The "Round N" banner: shown for a moment at the start of every round, over the play field and
// under the popups. It catches no pointer and stops nothing; it reads the round controller's
// round number (a plain int compare per frame) and fades in, holds and fades out on real time.

#include "match/spawner_script.h"
#include "platform/ui/canvas.h"
#include "platform/world.h"

namespace lf {

class CanvasGroup;
class SpawnerScript;

class RoundBanner : public Behaviour {
public:
    Ref<GameObject> spawner;  // the round controller's object
    Ref<GameObject> text;     // a Label: "Round N"
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr float kHoldSeconds = 1.6f;

    // The banner's opacity now (0 when hidden).
    float alpha() const;

    void OnStart() override;
    void OnTick() override;

private:
    Ref<SpawnerScript> rounds_;
    Ref<CanvasGroup> group_;
    float shownAlpha_ = -1.0f;
    int shownRound_ = 0;
    float shownAt_ = -1000.0f;  // real time the last banner appeared
};

}  // namespace lf

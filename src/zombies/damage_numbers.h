#pragma once
// Floating damage numbers: every accepted hit on a zombie shows the damage it took as a number
// that rises from the zombie and fades. The numbers are a fixed pool of labels on a screen
// canvas, made once when the match starts; a hit takes a free one (or the oldest) and writes its
// text into the label's reused buffer, so nothing is allocated while a match runs. Damage over
// time (burning, poison) shows smaller and dimmer than blows; a fatal hit shows in gold.
//
// The option "Options.DamageNumbers" (on when absent) is read at each hit, so the Options switch
// applies at once. A zombie finds the pool as the scene object named kObjectName.

#include <array>

#include <glm/glm.hpp>

#include "platform/world.h"

namespace lf {

class Label;

class DamageNumbers : public Behaviour {
public:
    static constexpr const char* kObjectName = "DamageNumbers";
    static constexpr int kCount = 32;
    static constexpr float kSeconds = 0.8f;  // game time a number floats
    static constexpr float kRise = 60.0f;    // canvas units risen over its life
    static constexpr int kBlowSize = 30;
    static constexpr int kTickSize = 22;
    static constexpr float kLargest = 999999.0f;  // a larger hit shows this

    enum class Kind { Blow, Tick, Fatal };

    // A hit of `damage` on something at `where` in the world.
    void Show(glm::vec3 where, float damage, Kind kind);

    int shownCount() const;
    // The label of number `index` (tests).
    Label* label(size_t index) const;

    void OnStart() override;
    void OnTick() override;

private:
    struct Number {
        Ref<GameObject> object;
        Label* label = nullptr;
        glm::vec3 where{0.0f};
        glm::vec2 drift{0.0f};  // canvas units sideways, so numbers of one zombie do not stack
        float startedAt = -1000.0f;
        float baseAlpha = 1.0f;
    };
    std::array<Number, kCount> numbers_{};
    int next_ = 0;  // the slot tried first: the oldest, as they are taken in turn
};

}  // namespace lf

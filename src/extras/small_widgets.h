#pragma once
// Small settings widgets: the quality toggle, a slider's value caption and the patch note; and
// the behaviours that scenes may carry but that do nothing of their own.

#include <string>

#include "platform/world.h"

namespace lf {

class Slider;
class Label;

// A quality-level toggle: on exactly when the current quality level is `level`.
class togglestart : public Behaviour {
public:
    int level = 0;
    void OnStart() override;
};

// Shows a slider's value as a whole number (truncated: 2.9 shows 2, -2.9 shows -2).
class sliderText : public Behaviour {
public:
    Ref<GameObject> sliderOBJ;
    void OnStart() override;
    void ValueChanged();

private:
    Ref<Slider> slider;
    Ref<Label> label;
};

// The patch-note label. The announcement under the heading is a setting.
class TextLoad : public Behaviour {
public:
    static constexpr const char* kHeading = "Patch 1.5.7 :";
    std::string announcement = "El juego se ha actualizado a una nueva version del motor.";
    void OnStart() override;
};

class AISNIPPLET : public Behaviour {};
class NOTE : public Behaviour {};
class Qualitysetter : public Behaviour {};

}  // namespace lf

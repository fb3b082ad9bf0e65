#pragma once
// Frame-rate overlay, one per game run: a second one created later (its scene loaded again)
// removes itself, and the first keeps the screen size it read when it was created.

#include "platform/color.h"
#include "platform/service.h"
#include "platform/world.h"

namespace lf {

// What all overlays of one world share.
struct FpsOverlayState final : Service {
    bool created = false;
    int swidth = 0;
    int sheight = 0;
};

class FPSDisplay : public Behaviour {
public:
    Color TextCol{1, 1, 1, 1};

    void OnCreate() override;
    void OnTick() override;

    // The overlay's text as it is drawn this frame.
    const std::string& text() const { return text_; }
    float smoothedDeltaTime() const { return deltaTime; }
    float measuredFps() const { return fps; }

private:
    FpsOverlayState* State();
    bool owner_ = false;  // this is the overlay that shows
    float deltaTime = 0.0f;
    float timeleft = 0.1f;
    float updateInterval = 0.1f;
    int frames = 0;
    float fps = 0.0f;
    float accum = 0.0f;
    std::string text_;
};

}  // namespace lf

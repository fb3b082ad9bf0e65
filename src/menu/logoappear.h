#pragma once
// The logo scene: fades the logo image in, holds it, fades it out, then loads build index 1.
// Each fade step covers frame time / rate of the remaining distance (an exponential approach).

#include "platform/color.h"
#include "platform/world.h"

namespace lf {

class Image;

class logoappear : public Behaviour {
public:
    Color inviColor{1, 1, 1, 0};
    Color showColor{1, 1, 1, 1};
    float timeToShow = 1.0f;  // fade-in rate (seconds)
    float timeWait = 1.0f;    // hold
    float timeToHide = 1.0f;  // fade-out rate (seconds)

    void OnStart() override;
    void OnTick() override;

private:
    Image* LogoImage() const;
    bool fadeado = false;
    bool waiteado = false;
    bool shown = false;  // the fade-in is over; the hold starts the next frame
    float waitTime = 0.0f;
    bool skipped = false;  // the next scene is on its way (a press, or the end of the fade)
};

}  // namespace lf

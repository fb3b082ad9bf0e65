#pragma once
// The red hit overlay (tag "DmgTexture", an Image the hero switches on while it flashes): at start
// it covers the whole screen. `pixelInset` keeps the screen rectangle it was given, centred on
// the screen's middle: x = -(width / 2), y = -(height / 2) in whole pixels.

#include "platform/world.h"

namespace lf {

class damageTexture : public Behaviour {
public:
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    PixelRect pixelInset;

    void OnStart() override;
};

}  // namespace lf

#pragma once
// AdaptiveLight: picks the ray count of the light on its object from the graphics quality level,
// once at start. Lights that raise events (`EVENT`) get the lower counts: their rays are cast
// again whenever anything in range moves.

#include "platform/component.h"

namespace lf {

class AdaptiveLight : public Behaviour {
public:
    bool EVENT = false;  // scene value: this light raises beam events

    void OnStart() override;

    // The ray count for quality level `q`, or 0 when the level leaves the light as it is.
    static int DetailFor(int q, bool events);
};

}  // namespace lf

#pragma once
// Marks, at the edge of the screen, every window that zombies are breaking out of sight: a
// marker sits where the line from the screen's centre to the window leaves the screen, and goes
// when the window is in view or no zombie has worn its boards for a moment.
//
// One marker per window, made when the match starts; per frame a compare of each window's board
// life and a camera test, nothing else.

#include <vector>

#include "platform/world.h"

namespace lf {

class VentanaScript;

class WindowAlerts : public Behaviour {
public:
    std::string markerSprite = "hud/window_alert";
    float markerSize = 64.0f;    // canvas units
    float edgeMargin = 56.0f;    // canvas units from the screen edge to the marker's centre
    float topMargin = 170.0f;    // at the top: below the bars and counters
    static constexpr float kAttackMemorySeconds = 1.0f;  // game time

    // Markers currently shown (tests).
    int shownCount() const;
    // The marker of window `index` (in the order found), or null.
    GameObject* marker(size_t index) const;

    void OnStart() override;
    void OnTick() override;

private:
    struct Watched {
        Ref<VentanaScript> window;
        Ref<GameObject> marker;
        float lastLife = 1.0f;
        float attackedAt = -1000.0f;
    };
    std::vector<Watched> windows_;
};

}  // namespace lf

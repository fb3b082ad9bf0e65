#pragma once
// Marks, at the edge of the screen, the zombies close to the own hero that the view does not
// show: within kReach metres of the hero and out of sight, the nearest kMaxMarkers of them each
// get a marker where the line from the screen's centre to the zombie leaves the screen (the same
// place a window under attack is marked). Nearer zombies' markers are more opaque.
//
// The markers are made when the match starts; per frame the zombie pool's objects are walked
// once (a distance and a camera test each), nothing allocated.

#include <array>
#include <string>
#include <vector>

#include "platform/world.h"

namespace lf {

class Image;
class InputManager;
class SpawnerScript;

class ZombieMarkers : public Behaviour {
public:
    Ref<InputManager> hud;       // the own hero is its `player`
    Ref<SpawnerScript> spawner;  // its zombie pool holds every zombie of the match
    std::string markerSprite = "hud/zombie_alert";
    float markerSize = 52.0f;              // canvas units
    float edgeMargin = 40.0f;              // canvas units from the screen edge to the marker's centre
    float topMargin = 160.0f;              // at the top: below the bars and counters
    static constexpr float kReach = 6.0f;  // metres from the hero
    static constexpr int kMaxMarkers = 8;

    // Markers shown now (tests).
    int shownCount() const;
    GameObject* marker(size_t index) const;

    void OnStart() override;
    void OnTick() override;

private:
    struct Near {
        GameObject* zombie;
        float distance;
    };
    std::array<Ref<GameObject>, kMaxMarkers> markers_{};
    std::vector<Near> near_;  // reserved for the whole pool at start
};

}  // namespace lf

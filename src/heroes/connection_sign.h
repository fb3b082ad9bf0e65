#pragma once
// "Connection lost" over a teammate's hero whose samples stopped: a small label on a dark
// backing on the world-space canvas tagged "mapCanvas", above the teammate's health bar. Made
// once with the bar (nothing is made while it shows or hides), placed by its owner every frame
// it shows, and destroyed with the owner.

#include <glm/glm.hpp>

#include "platform/game_object.h"

namespace lf {

class World;

class ConnectionSign {
public:
    static constexpr const char* kText = "Connection lost";
    // Canvas units (one a metre) of the sign's bottom above the hero: over its health bar and the
    // name tag above that (PlayerNameTag, 1.25 m up, about 0.3 m either way).
    static constexpr float kAbove = 1.6f;

    void Create(World& world, GameObject& canvas);
    GameObject* object() const { return sign_.get(); }
    // Shows or hides the sign (only a change touches the object).
    void Show(bool shown);
    bool shown() const { return shown_; }
    // Over a hero standing at `position` (world X and Z).
    void PlaceOver(glm::vec3 position);
    void Destroy(World& world);

private:
    Ref<GameObject> sign_;
    bool shown_ = false;
};

}  // namespace lf

#pragma once
// How much room there is around each spot of the floor: for a grid of cells over the navigation
// floor, the radius of the largest circle around the cell's middle that touches no wall or prop
// (capped). The autopilot keeps to roomy spots so that it is not pinned in a gap between a table
// and a wall. Doors vanish as the rounds go, so the map is measured again when asked to.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace lf {

class World;
class Collider;
class Physics;

class ClearanceMap {
public:
    static constexpr float kCell = 0.5f;
    static constexpr float kMax = 4.0f;

    // Measures the floor of the scene's navigation mesh, spread over frames so that none stalls:
    // Begin, then Continue a few rows at a time until it returns true. Rows not yet measured keep
    // their last room (open floor on a new map); an empty map (no floor) reads kMax.
    void Begin(World& world, uint32_t blockingLayers);
    bool Continue(World& world, int rows);
    bool measuring() const { return nextRow_ < height_; }
    // The room at `p` (X, Z), 0 inside a wall, kMax in the open or off the measured floor.
    float At(glm::vec2 p) const;
    // The middle of the roomiest floor within `radius` of `p` (the centre of the cells with
    // nearly the most room); `p` itself on an empty map.
    glm::vec2 RoomiestNear(glm::vec2 p, float radius) const;

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }
    glm::vec2 Centre(int x, int y) const { return origin_ + (glm::vec2(x, y) + 0.5f) * kCell; }

    glm::vec2 origin_{0.0f};
    int width_ = 0, height_ = 0;
    float RoomAround(Physics& physics, glm::vec2 middle);

    std::vector<float> room_;
    uint32_t layers_ = 0;
    int nextRow_ = 0;
    std::vector<Collider*> hits_;
};

}  // namespace lf

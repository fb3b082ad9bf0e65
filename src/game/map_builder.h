#pragma once
// Builds a checked map (map_data.h) into scene objects: the floor, walls and props with their
// colliders, doors with their hint triggers and carving obstacles, windows with their boards,
// spawn points, round-gated lights and the heroes' start, then the navigation mesh once every
// collider is in the physics world.

#include <glm/glm.hpp>

namespace lf {

class GameObject;
class World;
struct MapData;

namespace map_object {
inline constexpr const char* kRoot = "Map";
}  // namespace map_object

// Drawing order of the map's pictures; the heroes and zombies draw between props and walls.
namespace map_sorting {
inline constexpr int kFloor = -100;
inline constexpr int kDecor = -50;
inline constexpr int kProps = 5;
inline constexpr int kWindowSill = 18;
inline constexpr int kWalls = 20;
inline constexpr int kBoards = 21;
}  // namespace map_sorting

struct BuiltMap {
    GameObject* root = nullptr;
    glm::vec3 heroStart{0.0f};
};

// Call inside a build (a scene builder): the objects' lifecycle starts when the build ends, and
// the navigation mesh is built right after, from the map's bounds and its static colliders.
BuiltMap BuildMap(World& world, const MapData& map);

}  // namespace lf

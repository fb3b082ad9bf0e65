#pragma once
// What a light asks of the physics: the shadow casters near it and ray casts against them.
//
// Lights talk to the two physics worlds through this small interface so that their mesh builders
// can be driven by the engine's physics in the game and by exact hand-made geometry in tests.
// `EngineLightQueries` (light_queries.cpp) is the real one; `LightRegistry::queries()` hands out
// the one a World uses.
//
// Which colliders cast shadows (the rule every implementation keeps):
//   - solid colliders on the light's layers do; trigger colliders (spell areas, door zones) do
//     not, and they are not reported to beam events either;
//   - a ray that starts inside a collider does not hit that collider, so a hero's own body does
//     not black out the hero's aiming light. It is still found by the area queries (and so takes
//     part in change detection).

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace lf {

class Component;
class GameObject;

// A 3D ray hit. `object` is the scene object of the hit collider's rigid body when it has one,
// else the collider's own object. Transient: do not store.
struct LightRayHit {
    glm::vec3 point{0.0f};
    float distance = 0.0f;
    GameObject* object = nullptr;
};

// A 2D ray hit in the world XY plane. No hit reports the point (0, 0) and a null object.
struct LightRayHit2D {
    glm::vec2 point{0.0f};
    GameObject* object = nullptr;
};

class LightQueries {
public:
    virtual ~LightQueries() = default;

    // 3D colliders overlapping the sphere, on `layerMask`, appended to `out` (the collider
    // components themselves; their transforms give the colliders' signatures).
    virtual void OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask,
                               std::vector<Component*>& out) = 0;
    // 2D colliders overlapping the axis-aligned rectangle with the two opposite corners.
    virtual void OverlapArea(glm::vec2 cornerA, glm::vec2 cornerB, uint32_t layerMask,
                             std::vector<Component*>& out) = 0;
    // First 3D hit within `maxDistance` along `direction` (any length; the ray is `maxDistance`
    // long in world units).
    virtual bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                         uint32_t layerMask, LightRayHit& hit) = 0;
    // First 2D hit; `direction` need not be unit length.
    virtual LightRayHit2D Raycast2D(glm::vec2 origin, glm::vec2 direction, float distance,
                                    uint32_t layerMask) = 0;

    // Announcements of the 3D rays of one rebuild, so that an implementation may prepare for
    // them; the results of Raycast must not change. `colliders` are the 3D colliders the light
    // found with the same mask in the sphere (`queryCenter`, `queryRadius`).
    //
    // A fan: rays from `origin`, none longer than `range` (the query sphere is around `origin`
    // with radius `range`).
    virtual void BeginFan(glm::vec3 /*origin*/, float /*range*/, uint32_t /*layerMask*/,
                          const std::vector<Component*>& /*colliders*/) {}
    // A beam: parallel rays along `direction`, each from a point of the segment `start`..`end`,
    // none longer than `length`.
    virtual void BeginBeam(glm::vec3 /*start*/, glm::vec3 /*end*/, glm::vec3 /*direction*/, float /*length*/,
                           uint32_t /*layerMask*/, const std::vector<Component*>& /*colliders*/,
                           glm::vec3 /*queryCenter*/, float /*queryRadius*/) {}
    // The announced rays are done.
    virtual void EndRays() {}
};

}  // namespace lf

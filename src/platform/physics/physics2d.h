#pragma once
// The 2D physics of the world XY plane: a Box2D world of its own holding the Collider2Ds, for
// ray casts and rectangle overlaps (the lights cast shadows from these). Box2D's (x, y) is the
// world (x, y); units are world units.
//
// Rays that start inside a collider do not hit it, as in the play-field physics. Queries see
// the colliders where their objects are at the time of the query's frame (transforms are read
// once per frame and once per physics step).

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/collider2d.h"
#include "platform/service.h"

class b2World;

namespace lf {

class World;

struct RaycastHit2D {
    glm::vec2 point{0.0f};   // (0, 0) when nothing is hit
    glm::vec2 normal{0.0f};
    float distance = 0.0f;   // from the origin
    Collider2D* collider = nullptr;  // null when nothing is hit
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D : public Service {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr float kMaxRayDistance = 10000.0f;

    explicit Physics2D(World& world);
    ~Physics2D() override;
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    // First hit from `origin` along `dir` (any non-zero length) within `distance`.
    RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 dir, float distance, uint32_t layerMask = kAllLayers);
    // Colliders overlapping the axis-aligned rectangle with the two corners (any two opposite
    // corners), in creation order. Clears and fills `out`; returns its size.
    int OverlapArea(glm::vec2 cornerA, glm::vec2 cornerB, uint32_t layerMask, std::vector<Collider2D*>& out);

    bool queriesHitTriggers = true;

    void OnPhysicsStep() override { ++stepCount_; }
    void OnSceneUnloaded() override;

    b2World& box2dWorld() { return *b2_; }
    size_t colliderCount() const { return colliders_.size(); }

    // --- called by Collider2D
    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);

private:
    void SyncIfStale();
    void Build(Collider2D& collider);
    void ComputeKey(const Collider2D& collider, float key[12]) const;

    World& world_;
    std::unique_ptr<b2World> b2_;
    std::vector<Collider2D*> colliders_;
    int64_t syncedFrame_ = -1;
    uint64_t stepCount_ = 0;
    uint64_t syncedStep_ = ~uint64_t{0};
};

}  // namespace lf

#pragma once
// Walks its object over the navigation mesh by steering the object's RigidBody (required).
//
// Each physics step (before the physics step) the agent follows a corridor of mesh polygons to
// its destination: it accelerates its own walking velocity towards the next corner at
// `acceleration`, slows down to stop at `stoppingDistance` from the destination, and hands the
// body that walking velocity plus whatever the game gave the body itself (velocity changes,
// impulses, forces, SetVelocity). That extra part is the body's own: a push knocks the agent
// back and dies out with the body's drag (give agents a drag), while the walking goes on. Walls
// and other bodies stop it as any body. Setting the destination every tick is cheap: the target
// slides along the corridor and a new path is searched only when the target leaves it (at most
// every 0.25 s), when the mesh changes (a door opens) or when the agent is knocked off its path.
//
// With updateRotation the object turns about world Y (at angularSpeed) so its local +Z faces the
// walking direction.

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/object.h"

class dtPathCorridor;

namespace lf {

class Navigation;
class RigidBody;

class PathAgent : public Behaviour {
public:
    float speed = 3.5f;          // m/s
    float acceleration = 8.0f;   // m/s²
    float stoppingDistance = 0.0f;  // m, along the path
    float angularSpeed = 120.0f;  // degrees/s
    bool updateRotation = true;
    bool isStopped = false;  // brakes to a halt (the path is kept)

    PathAgent();
    ~PathAgent() override;

    // False when there is no mesh or `target` is not near it; the agent then stands.
    bool SetDestination(glm::vec3 target);
    // The destination as placed on the mesh (Y of the requested one).
    glm::vec3 destination() const { return destination_; }
    // Along the path from the agent's position; +infinity when there is no path.
    float remainingDistance() const;
    bool hasPath() const { return hasPath_; }
    // The walking velocity the agent gives its body (without pushes).
    glm::vec3 desiredVelocity() const { return walk_; }
    void ResetPath();
    // Moves the agent (and its body) to `position` on the mesh; false when it is off the mesh.
    bool Warp(glm::vec3 position);

    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class Navigation;
    void Step(Navigation& nav, float h);
    // Cache hints for the steering loop (they read nothing that may be gone): the agent itself,
    // then, once it is at hand, what its step reads next.
    static void PrefetchAgent(const PathAgent* agent);
    void PrefetchParts() const;
    bool Place(Navigation& nav, const glm::vec3& at);
    bool Replan(Navigation& nav);
    void UpdateRemaining(Navigation& nav);
    // The next corners of the path (x, y, z each); updates remaining_.
    int Corners(Navigation& nav, float* verts, unsigned char* flags);

    Navigation* navigation_ = nullptr;
    Ref<RigidBody> body_;
    const RigidBody* bodyHint_ = nullptr;  // body_ as last resolved; only ever prefetched
    std::unique_ptr<dtPathCorridor> corridor_;
    glm::vec3 requested_{0.0f};
    glm::vec3 destination_{0.0f};
    glm::vec3 walk_{0.0f};   // the agent's own walking velocity (X, Z)
    glm::vec3 extra_{0.0f};  // the body's velocity from the game (pushes), decaying with drag
    float remaining_ = 0.0f;
    double nextReplan_ = 0.0;
    double nextTopology_ = 0.0;
    uint32_t meshVersion_ = 0;
    bool destinationSet_ = false;
    bool onMesh_ = false;
    bool hasPath_ = false;
    bool replanWanted_ = false;
};

}  // namespace lf

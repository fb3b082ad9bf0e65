#pragma once
// A simulated body on the play field. It moves its object on X and Z (the object's Y is kept) and
// turns it about the world Y axis. Colliders on its object and on its descendants (down to the
// next rigid body) are its shape.
//
// The body exists in the physics world while the component is active. Values set while it is
// inactive (velocity, kinematic) are kept and used at activation: pools configure bodies that way.
//
// Drag: every step, before the solver, velocity *= max(0, 1 - drag * h) (h = 0.02 s). A body given
// the impulse I every step settles at the speed (1 - drag*h) / (drag*h) * I / mass.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/component.h"
#include "platform/physics/physics_types.h"

class b2Body;

namespace lf {

class Collider;
class Physics;

class RigidBody : public Component {
public:
    float mass = 1.0f;          // kg; read every step
    float drag = 0.0f;          // linear drag, 1/s; read every step
    float angularDrag = 0.05f;  // 1/s; read every step
    bool freezeRotation = false;  // read every step
    // Sweeps fast bodies (arrows) against other moving bodies too, not only walls.
    bool continuousCollision = false;

    ~RigidBody() override;

    // Kinematic bodies move only when told (MovePosition or their transform); they push dynamic
    // bodies and ignore forces and velocities. Switching to kinematic stops the body.
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);

    // World velocity on X-Z (Y is always 0), m/s.
    glm::vec3 velocity() const;
    void SetVelocity(glm::vec3 v);
    // Degrees per second about the world Y axis (right-handed: positive turns +X towards -Z).
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    // On a body steered by a PathAgent, Force and Acceleration act at once rather than over the
    // step (the velocity after the step is the same).
    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    // Kinematic: moves to `position` (X, Z) during the next step, pushing what is in the way
    // (moves longer than 1.8 m in one step teleport). Dynamic: teleports there.
    void MovePosition(glm::vec3 position);

    // The body's simulated position (Y is the object's); setting it teleports the body (X, Z).
    glm::vec3 position() const;
    void SetPosition(glm::vec3 position);
    // The body's turn about world Y in degrees (the object's yaw); setting it keeps any tilt.
    float yaw() const;
    void SetYaw(float degrees);

    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class Physics;
    friend class PathAgent;
    // The path agent's own walking velocity; not counted as a change by the game.
    void SetVelocityFromAgent(glm::vec3 v);

    Physics* physics_ = nullptr;
    b2Body* body_ = nullptr;
    size_t index_ = 0;  // in Physics::bodies_

    bool kinematic_ = false;
    glm::vec3 velocity_{0.0f};  // kept while there is no body
    float angularVelocity_ = 0.0f;
    glm::vec3 pendingForce_{0.0f};

    // Pose written to / read from the transform at the last sync.
    glm::vec3 syncedPosition_{0.0f};
    glm::quat syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float syncedAngle_ = 0.0f;  // Box2D angle at the last sync
    // A round body (Physics::IsRound) whose object only turned keeps its Box2D angle: the angle
    // moves none of its shape. syncedRotation_ is then the object's facing, and the body's angle
    // is brought up to it (Physics::CatchUpFacing) before anything that reads it.
    bool facingBehind_ = false;
    // The broad-phase proxy of a round body's fixture, found once (Physics::ProxyOf); forgotten
    // whenever the body's fixtures are rebuilt.
    const void* roundFixture_ = nullptr;
    int roundProxy_ = -1;
    // The last facing whose angle was worked out, that angle, and the cosine of half the turn
    // from it within which the angle surely stays in its power of two (> 1: none).
    glm::quat gridFrom_{1.0f, 0.0f, 0.0f, 0.0f};
    float gridAngle_ = 0.0f;
    double gridCos_ = 2.0;
    float appliedMass_ = -1.0f;
    bool appliedFreeze_ = false;
    bool moveTargetSet_ = false;
    bool massDirty_ = true;

    // Velocity changes by the game since a path agent last read them (see PathAgent).
    bool steeredByAgent_ = false;
    glm::vec3 externalDv_{0.0f};
    bool externalSet_ = false;
    glm::vec3 externalSetValue_{0.0f};
};

}  // namespace lf

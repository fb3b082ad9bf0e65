#pragma once
// Position, rotation and scale of a scene object relative to its parent.
//
// Conventions: Y is up and the play field is the X-Z plane. Rotations are right-handed. Euler
// angles are in degrees and applied z first, then x, then y (q = Ry * Rx * Rz), so a flat sprite at
// (90, yaw, 0) has its local +X ("right") along (cos(-yaw), 0, sin(-yaw)).
//
// World values are computed on demand from the parent chain; hierarchies in the game are shallow.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace lf {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    // Local values, relative to the parent.
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    glm::vec3 localEulerAngles() const { return EulerFromQuat(localRotation); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { localRotation = QuatFromEuler(degrees); }

    // World values.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
    glm::vec3 lossyScale() const;

    // Unit axes of this object in world space.
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const {
        return glm::inverse(rotation()) * world;
    }

    void Translate(const glm::vec3& worldDelta) { SetPosition(position() + worldDelta); }
    // Rotates by Euler angles (degrees) about the object's own axes.
    void Rotate(const glm::vec3& degrees) { localRotation = localRotation * QuatFromEuler(degrees); }

    static glm::quat QuatFromEuler(const glm::vec3& degrees);
    // Angles in [0, 360), the inverse of QuatFromEuler.
    static glm::vec3 EulerFromQuat(const glm::quat& q);

private:
    GameObject& owner_;
};

}  // namespace lf

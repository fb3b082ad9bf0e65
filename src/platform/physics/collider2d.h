#pragma once
// Colliders of the second, separate physics world: flat shapes in the world XY plane, used by the
// lights. They are static shapes that follow their object's transform (read before each query
// frame); they push nothing and raise no contact callbacks.

#include <glm/glm.hpp>

#include "platform/component.h"

class b2Body;
class b2Fixture;

namespace lf {

class Physics2D;

class Collider2D : public Component {
public:
    ~Collider2D() override;

    // Queries see triggers too (Physics2D::queriesHitTriggers); kept for the game's data.
    bool isTrigger = false;

    void OnActivate() override;
    void OnDeactivate() override;

protected:
    enum class Kind { Box, Circle };
    explicit Collider2D(Kind kind) : kind_(kind) {}

private:
    friend class Physics2D;
    Kind kind_;
    Physics2D* physics_ = nullptr;
    b2Body* body_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    size_t index_ = 0;
    float shapeKey_[12] = {};
};

// A rectangle in the object's local XY plane.
class BoxCollider2D : public Collider2D {
public:
    BoxCollider2D() : Collider2D(Kind::Box) {}
    glm::vec2 offset{0.0f};
    glm::vec2 size{1.0f};
};

// A circle in the object's local XY plane; radius × the larger of the X and Y scales.
class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D() : Collider2D(Kind::Circle) {}
    glm::vec2 offset{0.0f};
    float radius = 0.5f;
};

}  // namespace lf

/*
 * Carries velocities, forces and moves between the game and a Box2D body, and keeps them in
 * members while there is no body. World X and Z become Box2D's x and y, and angles change sign and
 * unit. On a body steered by an agent, the game's velocity changes are also recorded apart from
 * the agent's own. Teleports write only the transform, which the physics sync later copies to the
 * body.
 */
#include "platform/physics/rigid_body.h"

#include <cmath>

#include <box2d/box2d.h>

#include "platform/game_object.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_internal.h"
#include "platform/world.h"

namespace lf {

namespace {
constexpr float kStep = static_cast<float>(Clock::kFixedDeltaTime);
}

RigidBody::~RigidBody() {
    if (physics_ != nullptr && body_ != nullptr) physics_->RemoveBody(*this);
}

void RigidBody::OnActivate() {
    Physics* physics = world().GetService<Physics>();
    if (physics != nullptr) physics->AddBody(*this);
}

void RigidBody::OnDeactivate() {
    if (physics_ != nullptr) physics_->RemoveBody(*this);
}

void RigidBody::SetKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    // Clears stored motion and force too, so none of it comes back when the body turns dynamic
    // again.
    if (kinematic) {
        velocity_ = glm::vec3(0.0f);
        angularVelocity_ = 0.0f;
        pendingForce_ = glm::vec3(0.0f);
    }
    if (physics_ != nullptr && body_ != nullptr) physics_->BodyKinematicChanged(*this);
}

glm::vec3 RigidBody::velocity() const {
    if (body_ == nullptr) return velocity_;
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, 0.0f, v.y};
}

void RigidBody::SetVelocity(glm::vec3 v) {
    if (kinematic_) return;
    if (steeredByAgent_) {
        // A set velocity replaces the changes gathered so far; later AddForce calls add to
        // externalDv_ anew.
        externalSet_ = true;
        externalSetValue_ = {v.x, 0.0f, v.z};
        externalDv_ = glm::vec3(0.0f);
    }
    SetVelocityFromAgent(v);
}

void RigidBody::SetVelocityFromAgent(glm::vec3 v) {
    velocity_ = {v.x, 0.0f, v.z};
    if (body_ != nullptr) {
        body_->SetLinearVelocity({v.x, v.z});
        body_->SetAwake(true);
    }
}

float RigidBody::angularVelocity() const {
    if (body_ == nullptr) return angularVelocity_;
    // Box2D turns x towards y, which is world Z, while a positive turn about Y carries +X towards
    // -Z, hence the minus.
    return -glm::degrees(body_->GetAngularVelocity());
}

void RigidBody::SetAngularVelocity(float degreesPerSecond) {
    if (kinematic_) return;
    angularVelocity_ = degreesPerSecond;
    if (body_ != nullptr) body_->SetAngularVelocity(-glm::radians(degreesPerSecond));
}

void RigidBody::AddForce(glm::vec3 force, ForceMode mode) {
    if (kinematic_) return;
    const float m = std::max(mass, 1e-4f);
    const b2Vec2 f(force.x, force.z);
    if (steeredByAgent_ && (mode == ForceMode::Force || mode == ForceMode::Acceleration)) {
        // Turns the force into the speed it would give over one step: 100 on a mass of 2 gives 100
        // / 2 * 0.02 = 1 m/s. The nested call then records it in externalDv_.
        const float perStep = (mode == ForceMode::Force ? 1.0f / m : 1.0f) * kStep;
        AddForce(perStep * force, ForceMode::VelocityChange);
        return;
    }
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration: {
            // Box2D divides by the mass, so an acceleration is multiplied by it first.
            const float scale = mode == ForceMode::Acceleration ? m : 1.0f;
            if (body_ != nullptr)
                body_->ApplyForceToCenter(scale * f, true);
            else
                pendingForce_ += scale * glm::vec3(force.x, 0.0f, force.z);
            break;
        }
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: {
            const float scale = mode == ForceMode::Impulse ? 1.0f / m : 1.0f;
            const glm::vec3 dv = scale * glm::vec3(force.x, 0.0f, force.z);
            if (steeredByAgent_) externalDv_ += dv;
            // SetVelocity here would record a set and wipe externalDv_.
            SetVelocityFromAgent(velocity() + dv);
            break;
        }
    }
}

void RigidBody::MovePosition(glm::vec3 position) {
    if (body_ == nullptr || !kinematic_) {
        SetPosition(position);
        return;
    }
    const b2Vec2 target(position.x, position.z);
    // Box2D moves a body at most b2_maxTranslation per step; farther moves are teleports.
    if ((target - body_->GetPosition()).Length() > 0.9f * b2_maxTranslation) {
        SetPosition(position);
        return;
    }
    // The speed that covers the gap in exactly one step: 0.1 m needs 5 m/s.
    body_->SetLinearVelocity((1.0f / kStep) * (target - body_->GetPosition()));
    body_->SetAwake(true);
    moveTargetSet_ = true;
}

void RigidBody::SetPosition(glm::vec3 position) {
    transform().SetPosition({position.x, transform().position().y, position.z});
}

float RigidBody::yaw() const {
    if (body_ == nullptr) return Transform::EulerFromQuat(transform().rotation()).y;
    // While facingBehind_ is set the body's angle is out of date, so the synced facing is used.
    const float angle = facingBehind_ ? physics_detail::AngleOf(syncedRotation_) : body_->GetAngle();
    float d = std::fmod(-glm::degrees(angle), 360.0f);
    // fmod keeps the sign: a Box2D angle of 90 degrees gives -90, returned as 270.
    return d < 0.0f ? d + 360.0f : d;
}

void RigidBody::SetYaw(float degrees) {
    Transform& t = transform();
    const glm::quat q = t.rotation();
    // Turning by the difference about world Y, applied on the left of q, leaves the tilt alone:
    // from 30 to 90 it turns 60.
    const float turn = degrees - Transform::EulerFromQuat(q).y;
    t.SetRotation(glm::normalize(glm::angleAxis(glm::radians(turn), glm::vec3(0, 1, 0)) * q));
}

glm::vec3 RigidBody::position() const {
    if (body_ == nullptr) return transform().position();
    const b2Vec2 p = body_->GetPosition();
    return {p.x, syncedPosition_.y, p.y};
}

}  // namespace lf

#include "platform/physics/collider.h"

#include <box2d/box2d.h>

#include "platform/game_object.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/world.h"

namespace lf {

Collider::~Collider() {
    if (physics_ != nullptr && inWorld_) physics_->RemoveCollider(*this);
}

void Collider::OnActivate() {
    Physics* physics = world().GetService<Physics>();
    if (physics != nullptr) physics->AddCollider(*this);
}

void Collider::OnDeactivate() {
    if (physics_ != nullptr) physics_->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    if (physics_ != nullptr && inWorld_) physics_->ColliderTriggerChanged(*this);
}

GameObject& Collider::reportedObject() const {
    return body_ != nullptr ? body_->gameObject() : gameObject();
}

bool Collider::GetBounds(glm::vec3& min, glm::vec3& max) const {
    if (fixtureCount_ == 0) return false;
    b2AABB box;
    box.lowerBound.SetZero();
    box.upperBound.SetZero();
    for (int i = 0; i < fixtureCount_; ++i) {
        b2AABB one;
        fixtures_[i]->GetShape()->ComputeAABB(&one, fixtures_[i]->GetBody()->GetTransform(), 0);
        if (i == 0)
            box = one;
        else
            box.Combine(one);
    }
    const float y = transform().position().y;
    min = {box.lowerBound.x, y, box.lowerBound.y};
    max = {box.upperBound.x, y, box.upperBound.y};
    return true;
}

}  // namespace lf

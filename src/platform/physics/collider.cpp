/*
 * Flattens a collider onto the X-Z plane as at most three convex parts, and answers bounds, point
 * and segment tests. Activation hands the collider to Physics, which picks its body and turns the
 * footprint's world-space parts into Box2D fixtures. The tests read those fixtures, so they see
 * the shape as last built, while ComputeFootprint reads the transform and shape fields afresh.
 * With no fixtures each test returns false.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "platform/game_object.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/world.h"

namespace lf {

namespace {

constexpr float kMinExtent = 0.01f;  // thinner shapes are widened to this (Box2D welds closer points)

// Convex hull of up to 8 points (monotone chain, counter-clockwise); 0 when degenerate.
int Hull(glm::vec2* pts, int n, glm::vec2* hull) {
    // The chain needs points ordered by x, then y; the caller's array is reordered in place.
    std::sort(pts, pts + n, [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Positive when o, a, b turn left. The passes below pop the middle point otherwise, which also
    // drops duplicates and points along a straight edge.
    auto cross = [](const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // Eight points push at most 8 entries in the first pass and 7 in the second.
    glm::vec2 tmp[17];
    int k = 0;
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && cross(tmp[k - 2], tmp[k - 1], pts[i]) <= 1e-9f) --k;
        tmp[k++] = pts[i];
    }
    // Walks back along the other side; t stops it from popping the finished first chain. It ends
    // on pts[0] again, hence k - 1 below.
    for (int i = n - 2, t = k + 1; i >= 0; --i) {
        while (k >= t && cross(tmp[k - 2], tmp[k - 1], pts[i]) <= 1e-9f) --k;
        tmp[k++] = pts[i];
    }
    const int count = std::min(k - 1, 8);
    if (count < 3) return 0;
    float area = 0.0f;
    for (int i = 0; i < count; ++i) {
        hull[i] = tmp[i];
        const glm::vec2& a = tmp[i];
        const glm::vec2& b = tmp[(i + 1) % count];
        area += a.x * b.y - a.y * b.x;
    }
    // The sum is twice the enclosed area, positive for counter-clockwise order. hull may already
    // be written when 0 is returned, so callers must go by the count.
    return area > 1e-6f ? count : 0;
}

}  // namespace

int Collider::ComputeFootprint(FootprintPart parts[3]) const {
    const glm::mat4 m = transform().localToWorldMatrix();
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            if (!std::isfinite(m[col][row])) return 0;  // a broken transform has no footprint
    auto toPlane = [&](const glm::vec3& local) {
        const glm::vec4 w = m * glm::vec4(local, 1.0f);
        return glm::vec2(w.x, w.z);
    };
    const glm::vec3 scale(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
    const float maxScale = std::max({scale.x, scale.y, scale.z});
    int n = 0;
    // A degenerate hull does not advance n, so the next part reuses its slot.
    auto addPolygon = [&](glm::vec2* pts, int count) {
        FootprintPart& p = parts[n];
        p = FootprintPart{};
        p.count = Hull(pts, count, p.points);
        if (p.count > 0) ++n;
    };
    auto addCircle = [&](glm::vec2 at, float r) {
        FootprintPart& p = parts[n++];
        p = FootprintPart{};
        p.circle = true;
        p.center = at;
        p.radius = std::max(r, kMinExtent * 0.5f);
    };
    switch (kind_) {
        case Kind::Box: {
            const auto& b = static_cast<const BoxCollider&>(*this);
            // Negative sizes count as positive. With size 1 and scale 0.001 the world half extent
            // would be 0.0005, so half becomes 0.005 / 0.001 = 5, giving 0.005 again. A zero scale
            // is skipped, as it cannot be divided by.
            glm::vec3 half = glm::max(glm::abs(b.size), glm::vec3(kMinExtent)) * 0.5f;
            // A box too thin after scaling is widened too.
            for (int axis = 0; axis < 3; ++axis)
                if (scale[axis] > 0.0f && half[axis] * scale[axis] < kMinExtent * 0.5f)
                    half[axis] = kMinExtent * 0.5f / scale[axis];
            glm::vec2 pts[8];
            // The bits of i pick the signs: 5 is +x, -y, +z.
            for (int i = 0; i < 8; ++i)
                pts[i] = toPlane(b.center + glm::vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                                      (i & 4) ? half.z : -half.z));
            addPolygon(pts, 8);
            break;
        }
        case Kind::Sphere: {
            const auto& s = static_cast<const SphereCollider&>(*this);
            addCircle(toPlane(s.center), std::abs(s.radius) * maxScale);
            break;
        }
        case Kind::Capsule: {
            const auto& s = static_cast<const CapsuleCollider&>(*this);
            const float r = std::abs(s.radius) * maxScale;
            glm::vec3 axis(0.0f);
            axis[std::clamp(s.direction, 0, 2)] = 1.0f;
            // Distance from the centre to each cap's centre, in local units: height 2 and radius
            // 0.5 give 0.5. A height below twice the radius gives 0, hence a plain circle.
            const float half = std::max(std::abs(s.height) * 0.5f - std::abs(s.radius), 0.0f);
            const glm::vec2 p0 = toPlane(s.center - axis * half);
            const glm::vec2 p1 = toPlane(s.center + axis * half);
            const glm::vec2 d = p1 - p0;
            const float len = glm::length(d);
            // Seen end-on the axis has almost no length on the plane, and dividing by len below
            // would break down.
            if (len < kMinExtent) {
                addCircle(0.5f * (p0 + p1), r);
            } else {
                // Perpendicular to the axis and r long: d = (2, 0) with r = 0.5 gives (0, 0.5).
                // The bar and its two caps fill all three parts.
                const glm::vec2 side = (r / len) * glm::vec2(-d.y, d.x);
                glm::vec2 pts[4] = {p0 + side, p1 + side, p1 - side, p0 - side};
                addPolygon(pts, 4);
                addCircle(p0, r);
                addCircle(p1, r);
            }
            break;
        }
    }
    return n;
}

// After a deactivation inWorld_ is already false, and a destroyed Physics has cleared physics_, so
// neither case calls into the service.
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

// Outside the world only the flag changes; BuildFixtures reads it later.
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
        // The first box replaces the zero one; combining with that would stretch the bounds to the
        // world origin.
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

bool Collider::ContainsPoint(glm::vec2 xz) const {
    const b2Vec2 p(xz.x, xz.y);
    for (int i = 0; i < fixtureCount_; ++i)
        if (fixtures_[i]->TestPoint(p)) return true;
    return false;
}

bool Collider::RaycastSegment(glm::vec2 from, glm::vec2 to, float maxFraction, float& fraction) const {
    b2RayCastInput in;
    in.p1.Set(from.x, from.y);
    in.p2.Set(to.x, to.y);
    in.maxFraction = maxFraction;
    bool hit = false;
    for (int i = 0; i < fixtureCount_; ++i) {
        b2RayCastOutput out;
        // Each hit shortens the segment for the remaining shapes, so hits at 0.6 and then 0.4
        // leave 0.4. On a miss the caller's fraction stays untouched.
        if (fixtures_[i]->RayCast(&out, in, 0) && (!hit || out.fraction < fraction)) {
            fraction = out.fraction;
            hit = true;
            in.maxFraction = fraction;
        }
    }
    return hit;
}

}  // namespace lf

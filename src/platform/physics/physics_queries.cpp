/*
 * Answers ray casts and circle overlaps on the play field through Box2D, whose x and y stand for
 * world X and Z. Each query syncs stale fixtures, rejects unusable input, then gives Box2D a
 * callback that filters fixtures by layer and trigger and gathers their colliders. Box2D reports
 * single fixtures in tree order, so the list queries end by sorting and dropping repeated
 * colliders.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include <box2d/box2d.h>

#include "platform/game_object.h"
#include "platform/physics/physics_internal.h"
#include "platform/world.h"

namespace lf {

using namespace physics_detail;

namespace {

// Box2D gives no hit on a shape that holds the ray's origin, but another shape of the same
// collider could still be struck from within, so all its shapes are tested.
bool StartsInside(const Collider& c, const b2Vec2& p) {
    for (int i = 0; i < c.fixtureCount(); ++i)
        if (c.fixture(i)->TestPoint(p)) return true;
    return false;
}
bool Accepts(b2Fixture* f, uint32_t mask, bool hitTriggers) {
    // Bit n of the mask admits layer n: mask 8 lets in layer 3, since 8 >> 3 is 1.
    if (((mask >> QueryLayerOf(f)) & 1u) == 0) return false;
    return hitTriggers || !f->IsSensor();
}

class ClosestRay final : public b2RayCastCallback {
public:
    ClosestRay(uint32_t mask, bool triggers, b2Vec2 origin) : mask_(mask), triggers_(triggers), origin_(origin) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& /*point*/, const b2Vec2& normal, float fraction) override {
        // -1 tells Box2D to skip this fixture and leave the ray's length as it is.
        if (!Accepts(f, mask_, triggers_)) return -1.0f;
        Collider* c = ColliderOf(f);
        if (c->fixtureCount() > 1 && StartsInside(*c, origin_)) return -1.0f;
        collider = c;
        this->normal = normal;
        this->fraction = fraction;
        // Cuts the ray at this hit, so later reports can't be farther and the last one stored is
        // the closest.
        return fraction;
    }
    Collider* collider = nullptr;
    b2Vec2 normal{0.0f, 0.0f};
    float fraction = 1.0f;

private:
    uint32_t mask_;
    bool triggers_;
    b2Vec2 origin_;
};

class AllRay final : public b2RayCastCallback {
public:
    AllRay(uint32_t mask, bool triggers, b2Vec2 origin, glm::vec3 o3, glm::vec3 d3, float length,
           std::vector<RaycastHit>& out)
        : mask_(mask), triggers_(triggers), origin_(origin), o3_(o3), d3_(d3), length_(length), out_(out) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& /*point*/, const b2Vec2& normal, float fraction) override {
        if (!Accepts(f, mask_, triggers_)) return -1.0f;
        Collider* c = ColliderOf(f);
        if (c->fixtureCount() > 1 && StartsInside(*c, origin_)) return -1.0f;
        RaycastHit h;
        h.distance = fraction * length_;
        h.point = o3_ + d3_ * h.distance;
        h.normal = {normal.x, 0.0f, normal.y};
        h.collider = c;
        h.gameObject = &c->reportedObject();
        out_.push_back(h);
        // 1 keeps the ray at full length, so fixtures behind this one are reported too.
        return 1.0f;
    }

private:
    uint32_t mask_;
    bool triggers_;
    b2Vec2 origin_;
    glm::vec3 o3_, d3_;
    float length_;
    std::vector<RaycastHit>& out_;
};

class CircleQuery final : public b2QueryCallback {
public:
    CircleQuery(uint32_t mask, bool triggers, const b2CircleShape& circle, const b2Transform& xf,
                std::vector<Collider*>& out)
        : mask_(mask), triggers_(triggers), circle_(circle), xf_(xf), out_(out) {}
    bool ReportFixture(b2Fixture* f) override {
        if (!Accepts(f, mask_, triggers_)) return true;
        // The tree holds enlarged bounds, so a candidate may miss the circle; this tests the exact
        // shapes. A collider is pushed once for each of its shapes that touches.
        if (b2TestOverlap(&circle_, 0, f->GetShape(), 0, xf_, f->GetBody()->GetTransform()))
            out_.push_back(ColliderOf(f));
        return true;
    }

private:
    uint32_t mask_;
    bool triggers_;
    const b2CircleShape& circle_;
    const b2Transform& xf_;
    std::vector<Collider*>& out_;
};
}  // namespace

// --- queries

bool Physics::Raycast(glm::vec3 origin, glm::vec3 dir, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    SyncIfStale();
    const float len = glm::length(dir);
    const float dist = std::min(maxDistance, kMaxRayDistance);
    // The negated comparisons also turn away NaN, which len <= 0 would let through.
    if (!(len > 0.0f) || !(dist > 0.0f) || !Finite(origin)) return false;
    const glm::vec3 d = dir / len;
    const b2Vec2 dxz(d.x, d.z);
    // A ray almost straight up or down has next to no length on the plane, and Box2D needs one
    // longer than zero.
    if (dxz.LengthSquared() < 1e-12f) return false;
    const b2Vec2 p1(origin.x, origin.z);
    ClosestRay cb(layerMask, queriesHitTriggers, p1);
    b2_->RayCast(&cb, p1, p1 + dist * dxz);
    if (cb.collider == nullptr) return false;
    // The flat ray and the 3D ray share one fraction. With dir (3, 4, 0) and dist 10, d is (0.6,
    // 0.8, 0) and the flat ray spans 6; a wall 3 away gives fraction 0.5, distance 5 and a point 4
    // higher.
    hit.distance = cb.fraction * dist;
    hit.point = origin + d * hit.distance;
    hit.normal = {cb.normal.x, 0.0f, cb.normal.y};
    hit.collider = cb.collider;
    hit.gameObject = &cb.collider->reportedObject();
    return true;
}

int Physics::RaycastAll(glm::vec3 origin, glm::vec3 dir, float maxDistance, uint32_t layerMask,
                        std::vector<RaycastHit>& out) {
    out.clear();
    SyncIfStale();
    const float len = glm::length(dir);
    const float dist = std::min(maxDistance, kMaxRayDistance);
    if (!(len > 0.0f) || !(dist > 0.0f) || !Finite(origin)) return 0;
    const glm::vec3 d = dir / len;
    const b2Vec2 dxz(d.x, d.z);
    if (dxz.LengthSquared() < 1e-12f) return 0;
    const b2Vec2 p1(origin.x, origin.z);
    AllRay cb(layerMask, queriesHitTriggers, p1, origin, d, dist, out);
    b2_->RayCast(&cb, p1, p1 + dist * dxz);
    // Equal distances fall back to the serial, so the order doesn't hang on Box2D's tree.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance || (a.distance == b.distance && a.collider->serial() < b.collider->serial());
    });
    // One hit per collider (a capsule lying down is three shapes): keep the nearest.
    size_t kept = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        bool seen = false;
        // Sorted hits on A, B, A become A, B; kept never passes i, so no unread hit is
        // overwritten.
        for (size_t k = 0; k < kept && !seen; ++k) seen = out[k].collider == out[i].collider;
        if (!seen) out[kept++] = out[i];
    }
    out.resize(kept);
    return static_cast<int>(out.size());
}

int Physics::OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask, std::vector<Collider*>& out) {
    out.clear();
    // Room for every collider at once: a reused list then grows once, not each time a crowd
    // packs tighter into the circle.
    if (out.capacity() < colliders_.size()) out.reserve(2 * colliders_.size());
    SyncIfStale();
    if (!(radius >= 0.0f) || !std::isfinite(radius) || !Finite(center)) return 0;
    b2CircleShape circle;
    circle.m_p = {0.0f, 0.0f};
    circle.m_radius = radius;
    b2Transform xf;
    xf.Set(ToB2(center), 0.0f);
    CircleQuery cb(layerMask, queriesHitTriggers, circle, xf, out);
    b2AABB box;
    box.lowerBound = ToB2(center) - b2Vec2(radius, radius);
    box.upperBound = ToB2(center) + b2Vec2(radius, radius);
    b2_->QueryAABB(&cb, box);
    // Puts the repeats of one collider side by side, as std::unique needs, and gives a stable
    // order.
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return static_cast<int>(out.size());
}

}  // namespace lf


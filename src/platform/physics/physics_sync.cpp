#include "platform/physics/physics.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>

#include <box2d/box2d.h>

#include "platform/game_object.h"
#include "platform/physics/physics_internal.h"
#include "platform/world.h"

namespace lf {

using namespace physics_detail;

void Physics::ComputeShapeKey(const Collider& c, const b2Body& target, float key[20]) const {
    ComputePoseKey(c, target, key);
    PutShapeNumbers(c, key + kPoseKeySize);
}

void Physics::ComputePoseKey(const Collider& c, const b2Body& target, float key[kPoseKeySize]) const {
    const glm::mat4 m = c.transform().localToWorldMatrix();
    const b2Transform& xf = target.GetTransform();
    const b2Vec2 o = b2MulT(xf, b2Vec2(m[3].x, m[3].z));
    int k = 0;
    key[k++] = o.x;
    key[k++] = o.y;
    for (int axis = 0; axis < 3; ++axis) {
        const b2Vec2 e = b2MulT(xf.q, b2Vec2(m[axis].x, m[axis].z));
        key[k++] = e.x;
        key[k++] = e.y;
        key[k++] = glm::length(glm::vec3(m[axis]));
    }
}

void Physics::PutShapeNumbers(const Collider& c, float key[kShapeNumbers]) {
    int k = 0;
    auto put3 = [&](const glm::vec3& v) {
        key[k++] = v.x;
        key[k++] = v.y;
        key[k++] = v.z;
    };
    switch (c.kind_) {
        case Collider::Kind::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            put3(b.center);
            put3(b.size);
            break;
        }
        case Collider::Kind::Sphere: {
            const auto& s = static_cast<const SphereCollider&>(c);
            put3(s.center);
            key[k++] = s.radius;
            break;
        }
        case Collider::Kind::Capsule: {
            const auto& s = static_cast<const CapsuleCollider&>(c);
            put3(s.center);
            key[k++] = s.radius;
            key[k++] = s.height;
            key[k++] = static_cast<float>(s.direction);
            break;
        }
    }
    key[k++] = c.friction;
    key[k++] = c.bounciness;
    while (k < kShapeNumbers) key[k++] = 0.0f;
}

namespace {

using Snapshot = ColliderSyncSnapshot;

// The local pose of the collider's object and of each parent up to the root; false when the chain
// is deeper than a snapshot holds.
bool CaptureChain(const Collider& c, Snapshot& s) {
    static_assert(sizeof(glm::vec3) == 3 * sizeof(float) && sizeof(glm::quat) == 4 * sizeof(float));
    int depth = 0;
    for (const Transform* t = &c.transform(); t != nullptr; t = t->parent()) {
        if (depth == Snapshot::kDepth) return false;
        s.chain[depth] = t;
        float* out = s.locals[depth];
        std::memcpy(out, &t->localPosition, sizeof(glm::vec3));
        std::memcpy(out + 3, &t->localRotation, sizeof(glm::quat));
        std::memcpy(out + 7, &t->localScale, sizeof(glm::vec3));
        ++depth;
    }
    s.depth = depth;
    return true;
}

void CaptureTarget(const b2Body& target, Snapshot& s) {
    static_assert(sizeof(b2Transform) == sizeof(s.target));
    std::memcpy(s.target, &target.GetTransform(), sizeof(s.target));
}

bool SameTargetAndShape(const Snapshot& a, const Snapshot& b) {
    return std::memcmp(a.target, b.target, sizeof(a.target)) == 0 && std::memcmp(a.shape, b.shape, sizeof(a.shape)) == 0;
}

// Whether `n` floats at a and b are the same bits (inline, for the few numbers of each check).
bool SameBits(const float* a, const float* b, int n) {
    uint32_t diff = 0;
    for (int i = 0; i < n; ++i) diff |= std::bit_cast<uint32_t>(a[i]) ^ std::bit_cast<uint32_t>(b[i]);
    return diff == 0;
}

// Whether the collider's transforms are bit for bit those of snapshot `s` (read in place, no
// snapshot taken); false when the chain is deeper than a snapshot holds.
bool ChainUnchanged(const Collider& c, const Snapshot& s) {
    int depth = 0;
    for (const Transform* t = &c.transform(); t != nullptr; t = t->parent()) {
        if (depth == s.depth || s.chain[depth] != t) return false;
        const float* seen = s.locals[depth];
        if (!SameBits(seen, &t->localPosition.x, 3) || !SameBits(seen + 3, &t->localRotation.x, 4) ||
            !SameBits(seen + 7, &t->localScale.x, 3))
            return false;
        ++depth;
    }
    return depth == s.depth;
}

// A collider on its body's own object, a root turned only about Y, moves with the body as one:
// the step writes the body's pose to the object and the sync writes the object's pose to the
// body, so the collider's pose in the body's frame stays where it was, give or take what the two
// syncs let through (2e-5 in position, a few 1e-6 in angle per unit of scale). Such a collider
// skips the full check while the last one found its pose within kRideSlack of the fixtures' and
// its scale is at most kRideMaxScale: twice that drift plus the slack stays below the rebuild
// tolerance (1e-4), so the full check would keep the fixtures too.
constexpr float kRideSlack = 2e-6f;
constexpr float kRideMaxScale = 2.0f;

// Whether two angles are floats of one sign and one power of two: a small turn added to either
// is rounded to the same steps, so the turn read back after the step is the same.
bool SameGrid(float a, float b) {
    return std::isfinite(a) && (std::bit_cast<uint32_t>(a) >> 23) == (std::bit_cast<uint32_t>(b) >> 23);
}

bool TurnsOnlyAboutY(const Transform& t) { return t.localRotation.x == 0.0f && t.localRotation.z == 0.0f; }

}  // namespace
// --- sync

void Physics::SyncIfStale() {
    if (syncedFrame_ == world_.clock.frameCount() && syncedStep_ == stepCount_) return;
    SyncAll();
}

void Physics::SyncAll() {
    for (RigidBody* rb : bodies_) SyncBody(*rb);
    for (size_t i = 0; i < colliders_.size(); ++i) SyncCollider(*colliders_[i]);
    for (RigidBody* rb : bodies_)
        if (rb->massDirty_ || rb->appliedMass_ != rb->mass) ApplyMass(*rb);
    syncedFrame_ = world_.clock.frameCount();
    syncedStep_ = stepCount_;
}

void Physics::SyncBody(RigidBody& rb) {
    const Transform& t = rb.transform();
    const glm::vec3 p = t.position();
    const glm::quat q = t.rotation();
    // A broken transform (not a number) never reaches Box2D: the body stays where it was.
    if (Finite(p) && (!Near(p, rb.syncedPosition_) || !Near(q, rb.syncedRotation_))) {
        const bool turnOnly = Near(p, rb.syncedPosition_);
        const b2Vec2 at = rb.body_->GetPosition();
        if (turnOnly && at.x == p.x && at.y == p.z && FacingOnAngleGrid(rb, q) && TurnChangesOnlyAngle(rb)) {
            // A walking zombie turns every step. Its circle neither moves nor changes its bounds,
            // so the Box2D update (a new rotation, the fixture's bounds, a search for new
            // contacts) is skipped: the body is where Box2D has it to the bit, and its proxy
            // stays, as that update would leave them. The angle Box2D keeps is on the same
            // float grid as the facing, so the small turns the solver gives the body read back
            // as the same turns (to the bit, but for rare rounding ties).
            // The step's turn is measured from here, as from the angle the update would set.
            rb.syncedRotation_ = q;
            rb.syncedAngle_ = rb.body_->GetAngle();
            rb.facingBehind_ = true;
        } else {
            const bool keepAngle = Near(q, rb.syncedRotation_);
            float angle = keepAngle ? rb.body_->GetAngle() : AngleOf(q);
            if (!std::isfinite(angle)) angle = rb.body_->GetAngle();
            rb.body_->SetTransform(ToB2(p), angle);
            rb.body_->SetAwake(true);
            rb.syncedPosition_ = p;
            rb.syncedRotation_ = q;
            rb.syncedAngle_ = angle;
            rb.facingBehind_ = rb.facingBehind_ && keepAngle;
        }
    }
    if (rb.continuousCollision != rb.body_->IsBullet()) rb.body_->SetBullet(rb.continuousCollision);
    if (rb.freezeRotation != rb.appliedFreeze_) {
        rb.body_->SetFixedRotation(rb.freezeRotation);
        rb.appliedFreeze_ = rb.freezeRotation;
        rb.massDirty_ = true;
    }
}

namespace {

// Finds the broad-phase proxy of one fixture among those its bounds touch.
struct ProxyFinder {
    const b2BroadPhase& broadPhase;
    const b2Fixture* fixture;
    int found = -1;
    bool QueryCallback(int32 id) {
        if (static_cast<const b2FixtureProxy*>(broadPhase.GetUserData(id))->fixture != fixture) return true;
        found = id;
        return false;
    }
};

}  // namespace

int Physics::ProxyOf(RigidBody& rb, const b2Fixture& f) {
    if (rb.roundFixture_ == &f && rb.roundProxy_ >= 0) return rb.roundProxy_;
    ProxyFinder finder{b2_->GetContactManager().m_broadPhase, &f};
    finder.broadPhase.Query(&finder, f.GetAABB(0));
    rb.roundFixture_ = &f;
    rb.roundProxy_ = finder.found;
    return finder.found;
}

bool Physics::TurnChangesOnlyAngle(RigidBody& rb) {
    const b2Body& body = *rb.body_;
    const b2Fixture* f = body.GetFixtureList();
    if (f == nullptr || f->GetNext() != nullptr || f->GetType() != b2Shape::e_circle) return false;
    const b2Vec2& centre = static_cast<const b2CircleShape*>(f->GetShape())->m_p;
    if (centre.x != 0.0f || centre.y != 0.0f) return false;
    const int proxy = ProxyOf(rb, *f);
    if (proxy < 0) return false;
    // What Box2D's update would do with the proxy: a move of no distance re-inserts it when its
    // fat bounds no longer hold the shape, or hold it with more than four extensions to spare
    // (the bounds of a body that moved fast and has slowed down). The same numbers, computed in
    // the same order.
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, body.GetTransform(), 0);
    const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
    b2AABB huge;
    huge.lowerBound = (box.lowerBound - r) - 4.0f * r;
    huge.upperBound = (box.upperBound + r) + 4.0f * r;
    const b2AABB& tree = b2_->GetContactManager().m_broadPhase.GetFatAABB(proxy);
    return tree.Contains(box) && huge.Contains(tree);
}

namespace {

// How far an angle (Box2D's, in (-2pi, 0]) is from leaving its power of two, or from the wrap
// between 0 and 360 degrees of a yaw; 0 when too near to tell.
double GridRoom(float angle) {
    const double m = std::abs(static_cast<double>(angle));
    if (!(m > 1e-3)) return 0.0;
    const double lower = std::ldexp(1.0, std::ilogb(m));
    const double wrap = 2.0 * 3.14159265358979323846 - 1e-4 * 3.14159265358979323846 / 180.0;
    return std::max(0.0, std::min({m - lower, 2.0 * lower - m, wrap - m}));
}

}  // namespace

bool Physics::FacingOnAngleGrid(RigidBody& rb, const glm::quat& q) const {
    const float angle = rb.body_->GetAngle();
    // Turned only about Y, within a quarter of the room its last exact facing had: the facing's
    // angle is in the same power of two as that one, with no need to work it out.
    if (q.x == 0.0f && q.z == 0.0f && rb.gridCos_ <= 1.0 && SameGrid(rb.gridAngle_, angle)) {
        const glm::quat& r = rb.gridFrom_;
        const double dot = static_cast<double>(q.w) * r.w + static_cast<double>(q.y) * r.y;
        const double norms = std::sqrt((static_cast<double>(q.w) * q.w + static_cast<double>(q.y) * q.y) *
                                       (static_cast<double>(r.w) * r.w + static_cast<double>(r.y) * r.y));
        if (std::abs(dot) > rb.gridCos_ * norms) return true;
    }
    const float facing = AngleOf(q);
    const double room = q.x == 0.0f && q.z == 0.0f ? GridRoom(facing) : 0.0;
    rb.gridFrom_ = q;
    rb.gridAngle_ = facing;
    rb.gridCos_ = room > 0.0 ? std::cos(0.125 * room) : 2.0;  // half the turn: a quarter of the room
    return SameGrid(facing, angle);
}

void Physics::CatchUpFacing(RigidBody& rb) {
    if (!rb.facingBehind_ || rb.body_ == nullptr) return;
    rb.facingBehind_ = false;
    const float angle = AngleOf(rb.syncedRotation_);
    if (!std::isfinite(angle)) return;
    rb.body_->SetTransform(rb.body_->GetPosition(), angle);
    rb.syncedAngle_ = angle;
}

bool Physics::RidesItsBody(const Collider& c) const {
    if (c.body_ == nullptr || &c.gameObject() != &c.body_->gameObject()) return false;
    const Transform& t = c.transform();
    return t.parent() == nullptr && TurnsOnlyAboutY(t) && c.seen_.depth == 1 && c.seen_.chain[0] == &t &&
           SameBits(c.seen_.locals[0] + 7, &t.localScale.x, 3);
}

void Physics::SyncCollider(Collider& c) {
    if (c.needsAttach_) {
        AttachCollider(c);
        return;
    }
    GameObject& obj = c.gameObject();
    // Bit for bit the same transforms, body pose and shape numbers as at the last check give the
    // same answer as then: nothing to do. So does a collider riding its body (above). Only a
    // change (or a chain too deep to remember) pays for world matrices and the shape key.
    if (c.fixtureCount_ > 0 && c.seenValid_) {
        float shape[kShapeNumbers];
        PutShapeNumbers(c, shape);
        const b2Body* target = TargetBody(c);
        if (target != nullptr && SameBits(shape, c.seen_.shape, kShapeNumbers)) {
            if (c.seenRiding_ && RidesItsBody(c)) {
                SyncLayer(c);
                return;
            }
            const b2Transform& xf = target->GetTransform();
            const float pose[4] = {xf.p.x, xf.p.y, xf.q.s, xf.q.c};
            if (SameBits(pose, c.seen_.target, 4) && ChainUnchanged(c, c.seen_)) {
                SyncLayer(c);
                return;
            }
        }
    }
    // The full check reads the body's pose: give it the object's facing first.
    if (c.body_ != nullptr) CatchUpFacing(*c.body_);
    const bool sameChain = c.seenValid_ && ChainUnchanged(c, c.seen_);
    Snapshot now;
    const bool captured = CaptureChain(c, now);
    if (c.staticBody_ != nullptr && !sameChain) {
        const glm::vec3 p = obj.transform().position();
        const glm::quat q = obj.transform().rotation();
        if (Finite(p) && (!Near(p, c.syncedPosition_) || !Near(q, c.syncedRotation_))) {
            float angle = AngleOf(q);
            if (!std::isfinite(angle)) angle = c.staticBody_->GetAngle();
            c.staticBody_->SetTransform(ToB2(p), angle);
            c.syncedPosition_ = p;
            c.syncedRotation_ = q;
            c.syncedAngle_ = angle;
        }
    }
    b2Body* target = TargetBody(c);
    if (target == nullptr) {
        BuildFixtures(c);
        return;
    }
    CaptureTarget(*target, now);
    PutShapeNumbers(c, now.shape);
    if (!sameChain || !SameTargetAndShape(now, c.seen_) || c.fixtureCount_ == 0) {
        float key[20];
        ComputePoseKey(c, *target, key);
        std::memcpy(key + kPoseKeySize, now.shape, sizeof(now.shape));
        float drift = 0.0f;
        bool finite = true;
        for (int i = 0; i < 20; ++i) {
            drift = std::max(drift, std::abs(key[i] - c.shapeKey_[i]));
            finite = finite && std::isfinite(key[i]);
        }
        bool changed = false;
        for (int i = 0; i < 20 && !changed; ++i) changed = std::abs(key[i] - c.shapeKey_[i]) > 1e-4f;
        if (changed || c.fixtureCount_ == 0) {
            BuildFixtures(c);
            return;
        }
        c.seen_ = now;
        c.seenValid_ = captured;
        const glm::vec3& scale = c.transform().localScale;
        const float largest = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
        c.seenRiding_ = captured && finite && drift <= kRideSlack &&
                        largest <= kRideMaxScale && RidesItsBody(c);
    }
    SyncLayer(c);
}

void Physics::SyncLayer(Collider& c) {
    const int layer = std::clamp(c.gameObject().layer, 0, kLayerCount - 1);
    if (layer != c.appliedLayer_) {
        c.appliedLayer_ = layer;
        for (int i = 0; i < c.fixtureCount_; ++i) {
            b2Filter f = c.fixtures_[i]->GetFilterData();
            f.categoryBits = static_cast<uint16_t>(layer);
            c.fixtures_[i]->SetFilterData(f);
        }
    }
}
}  // namespace lf

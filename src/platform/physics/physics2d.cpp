/*
 * Keeps one static Box2D body with at most one fixture for each active collider and answers ray
 * casts and rectangle overlaps against them. Activating a collider creates its body and shape,
 * deactivating or destroying it takes them away. Nothing here steps the Box2D world: shapes follow
 * their objects because each query first calls SyncIfStale, which compares every collider's stored
 * key with a fresh one and rebuilds those that differ. Hits lead back to their collider through
 * the pointer kept in the fixture's user data.
 */
#include "platform/physics/physics2d.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "platform/game_object.h"
#include "platform/world.h"

namespace lf {

namespace {

// Smallest full side of a box; a circle's radius is held to at least half of it.
constexpr float kMinExtent = 0.01f;

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// The mask on the layer number keeps the shift within 32 bits: layer 33 would test bit 1.
bool Accepts(b2Fixture* f, uint32_t mask, bool triggers) {
    Collider2D* c = ColliderOf(f);
    if (((mask >> (c->gameObject().layer & 31)) & 1u) == 0) return false;
    return triggers || !c->isTrigger;
}

class ClosestRay2D final : public b2RayCastCallback {
public:
    ClosestRay2D(uint32_t mask, bool triggers) : mask_(mask), triggers_(triggers) {}
    // Box2D reports fixtures in no set order. Returning -1 skips one and leaves the ray as it is;
    // returning the fraction cuts the ray there, so later reports can only be nearer and the last
    // one stored is the closest.
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (!Accepts(f, mask_, triggers_)) return -1.0f;
        fixture = f;
        this->point = point;
        this->normal = normal;
        this->fraction = fraction;
        return fraction;
    }
    b2Fixture* fixture = nullptr;
    b2Vec2 point{0.0f, 0.0f};
    b2Vec2 normal{0.0f, 0.0f};
    float fraction = 1.0f;

private:
    uint32_t mask_;
    bool triggers_;
};

class BoxQuery2D final : public b2QueryCallback {
public:
    BoxQuery2D(uint32_t mask, bool triggers, const b2PolygonShape& box, std::vector<Collider2D*>& out)
        : mask_(mask), triggers_(triggers), box_(box), out_(out) {
        xf_.SetIdentity();
    }
    bool ReportFixture(b2Fixture* f) override {
        if (!Accepts(f, mask_, triggers_)) return true;
        // The tree finds candidates by bounding box only, so a rotated box or a circle needs this
        // exact test.
        if (b2TestOverlap(&box_, 0, f->GetShape(), 0, xf_, f->GetBody()->GetTransform()))
            out_.push_back(ColliderOf(f));
        return true;
    }

private:
    uint32_t mask_;
    bool triggers_;
    const b2PolygonShape& box_;
    b2Transform xf_;
    std::vector<Collider2D*>& out_;
};

}  // namespace

// --- Collider2D

Collider2D::~Collider2D() {
    if (physics_ != nullptr && body_ != nullptr) physics_->Remove(*this);
}

void Collider2D::OnActivate() {
    if (Physics2D* p = world().GetService<Physics2D>()) p->Add(*this);
}

void Collider2D::OnDeactivate() {
    if (physics_ != nullptr) physics_->Remove(*this);
}

// --- Physics2D

Physics2D::Physics2D(World& world) : world_(world), b2_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))) {
    colliders_.reserve(256);
}

// Colliders may outlive the service: with their pointers cleared, their destructors and
// OnDeactivate no longer call into it.
Physics2D::~Physics2D() {
    for (Collider2D* c : colliders_) {
        c->physics_ = nullptr;
        c->body_ = nullptr;
        c->fixture_ = nullptr;
    }
}

void Physics2D::OnSceneUnloaded() {
    // Colliders still listed hold pointers to bodies of the current world, so it is replaced only
    // when none are left.
    if (colliders_.empty()) b2_ = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
}

void Physics2D::Add(Collider2D& c) {
    c.physics_ = this;
    c.index_ = colliders_.size();
    colliders_.push_back(&c);
    b2BodyDef def;
    def.type = b2_staticBody;
    c.body_ = b2_->CreateBody(&def);
    Build(c);
}

void Physics2D::Remove(Collider2D& c) {
    // Makes a second removal do nothing, as physics_ stays set after the first.
    if (c.body_ == nullptr) return;
    b2_->DestroyBody(c.body_);
    c.body_ = nullptr;
    c.fixture_ = nullptr;
    // The last collider fills the gap and learns its new index, so removal needs no search. When c
    // is itself the last, it is written over itself and then popped.
    colliders_[c.index_] = colliders_.back();
    colliders_[c.index_]->index_ = c.index_;
    colliders_.pop_back();
}

// Holds all that shapes the footprint: world position, the X and Y axes with their rotation and
// scale, then the shape's own numbers. A box fills 10 places and a circle 9; the rest are zeroed
// so that every comparison covers 12 set values.
void Physics2D::ComputeKey(const Collider2D& c, float key[12]) const {
    const glm::mat4 m = c.transform().localToWorldMatrix();
    int k = 0;
    key[k++] = m[3].x;
    key[k++] = m[3].y;
    key[k++] = m[0].x;
    key[k++] = m[0].y;
    key[k++] = m[1].x;
    key[k++] = m[1].y;
    if (c.kind_ == Collider2D::Kind::Box) {
        const auto& b = static_cast<const BoxCollider2D&>(c);
        key[k++] = b.offset.x;
        key[k++] = b.offset.y;
        key[k++] = b.size.x;
        key[k++] = b.size.y;
    } else {
        const auto& s = static_cast<const CircleCollider2D&>(c);
        key[k++] = s.offset.x;
        key[k++] = s.offset.y;
        key[k++] = s.radius;
    }
    while (k < 12) key[k++] = 0.0f;
}

// Shapes are built in world coordinates on a body at the origin: they never move by simulation.
void Physics2D::Build(Collider2D& c) {
    if (c.fixture_ != nullptr) {
        c.body_->DestroyFixture(c.fixture_);
        c.fixture_ = nullptr;
    }
    // Stored before the early return for flat boxes, so such a box is not tried again until its
    // numbers change.
    ComputeKey(c, c.shapeKey_);
    const glm::mat4 m = c.transform().localToWorldMatrix();
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            if (!std::isfinite(m[col][row])) return;  // a broken transform takes no part
    auto world = [&](glm::vec2 local) {
        const glm::vec4 w = m * glm::vec4(local, 0.0f, 1.0f);
        return b2Vec2(w.x, w.y);
    };
    b2FixtureDef fd;
    // Every fixture is a sensor, whatever the collider's isTrigger; Accepts reads that from the
    // collider itself.
    fd.isSensor = true;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    if (c.kind_ == Collider2D::Kind::Box) {
        const auto& b = static_cast<const BoxCollider2D&>(c);
        // A size of (0, 2) gives half extents of (0.005, 1); negative sizes count as positive.
        const glm::vec2 h = glm::max(glm::abs(b.size), glm::vec2(kMinExtent)) * 0.5f;
        b2Vec2 pts[4] = {world(b.offset + glm::vec2(-h.x, -h.y)), world(b.offset + glm::vec2(h.x, -h.y)),
                         world(b.offset + glm::vec2(h.x, h.y)), world(b.offset + glm::vec2(-h.x, h.y))};
        // A zero scale flattens the box; such a collider takes no part.
        const float area = std::abs(b2Cross(pts[1] - pts[0], pts[3] - pts[0]));
        if (!(area > 1e-6f)) return;
        b2PolygonShape shape;
        shape.Set(pts, 4);
        fd.shape = &shape;
        c.fixture_ = c.body_->CreateFixture(&fd);
    } else {
        const auto& s = static_cast<const CircleCollider2D&>(c);
        // A circle stays a circle under uneven scale and takes the larger axis: radius 0.5 scaled
        // by (2, 3) becomes 1.5.
        const float scale = std::max(glm::length(glm::vec2(m[0])), glm::length(glm::vec2(m[1])));
        b2CircleShape shape;
        shape.m_p = world(s.offset);
        shape.m_radius = std::max(std::abs(s.radius) * scale, kMinExtent * 0.5f);
        fd.shape = &shape;
        c.fixture_ = c.body_->CreateFixture(&fd);
    }
}

void Physics2D::SyncIfStale() {
    if (syncedFrame_ == world_.clock.frameCount() && syncedStep_ == stepCount_) return;
    syncedFrame_ = world_.clock.frameCount();
    syncedStep_ = stepCount_;
    for (Collider2D* c : colliders_) {
        float key[12];
        ComputeKey(*c, key);
        for (int i = 0; i < 12; ++i) {
            // Compared with the key of the last build, not of the last check, so slow drift adds
            // up until it passes the tolerance.
            if (std::abs(key[i] - c->shapeKey_[i]) > 1e-5f) {
                Build(*c);
                break;
            }
        }
    }
}

RaycastHit2D Physics2D::Raycast(glm::vec2 origin, glm::vec2 dir, float distance, uint32_t layerMask) {
    RaycastHit2D hit;
    SyncIfStale();
    const float len = glm::length(dir);
    const float dist = std::min(distance, kMaxRayDistance);
    // The negated comparisons also turn away NaN.
    if (!(len > 0.0f) || !(dist > 0.0f) || !std::isfinite(origin.x) || !std::isfinite(origin.y)) return hit;
    const b2Vec2 p1(origin.x, origin.y);
    // Dividing by the length makes any direction fit: (3, 4) with distance 10 is scaled by 2 to
    // (6, 8), and a hit at fraction 0.25 is 2.5 away.
    const b2Vec2 p2 = p1 + (dist / len) * b2Vec2(dir.x, dir.y);
    ClosestRay2D cb(layerMask, queriesHitTriggers);
    b2_->RayCast(&cb, p1, p2);
    if (cb.fixture == nullptr) return hit;
    hit.point = {cb.point.x, cb.point.y};
    hit.normal = {cb.normal.x, cb.normal.y};
    hit.distance = cb.fraction * dist;
    hit.collider = ColliderOf(cb.fixture);
    return hit;
}

int Physics2D::OverlapArea(glm::vec2 a, glm::vec2 b, uint32_t layerMask, std::vector<Collider2D*>& out) {
    out.clear();
    SyncIfStale();
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return 0;
    const glm::vec2 lo = glm::min(a, b);
    const glm::vec2 hi = glm::max(a, b);
    // Keeps the test box from collapsing when the corners share an x or a y.
    const glm::vec2 half = glm::max((hi - lo) * 0.5f, glm::vec2(kMinExtent * 0.5f));
    const glm::vec2 mid = (lo + hi) * 0.5f;
    b2PolygonShape box;
    box.SetAsBox(half.x, half.y, b2Vec2(mid.x, mid.y), 0.0f);
    BoxQuery2D cb(layerMask, queriesHitTriggers, box, out);
    b2AABB aabb;
    aabb.lowerBound = {lo.x, lo.y};
    aabb.upperBound = {hi.x, hi.y};
    b2_->QueryAABB(&cb, aabb);
    // The tree reports in its own order; sorting by serial gives creation order and puts equal
    // entries side by side, as unique needs.
    std::sort(out.begin(), out.end(), [](const Collider2D* x, const Collider2D* y) { return x->serial() < y->serial(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return static_cast<int>(out.size());
}

}  // namespace lf

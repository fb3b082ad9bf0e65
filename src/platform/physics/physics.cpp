#include "platform/physics/physics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include <box2d/box2d.h>

#include "platform/game_object.h"
#include "platform/world.h"

namespace lf {

namespace {

constexpr float kStep = static_cast<float>(Clock::kFixedDeltaTime);

b2Vec2 ToB2(const glm::vec3& p) { return {p.x, p.z}; }

// Box2D angle of an object's rotation: minus its yaw.
float AngleOf(const glm::quat& q) { return -glm::radians(Transform::EulerFromQuat(q).y); }

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Near(const glm::vec3& a, const glm::vec3& b) {
    return std::abs(a.x - b.x) < 1e-5f && std::abs(a.y - b.y) < 1e-5f && std::abs(a.z - b.z) < 1e-5f;
}
bool Near(const glm::quat& a, const glm::quat& b) {
    return std::abs(a.x - b.x) < 1e-6f && std::abs(a.y - b.y) < 1e-6f && std::abs(a.z - b.z) < 1e-6f &&
           std::abs(a.w - b.w) < 1e-6f;
}

Collider* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }
int LayerOf(const b2Fixture* f) { return f->GetFilterData().categoryBits; }
// Queries read the object's layer itself, so a change is seen at once.
int QueryLayerOf(b2Fixture* f) { return ColliderOf(f)->gameObject().layer & (Physics::kLayerCount - 1); }

bool StartsInside(const Collider& c, const b2Vec2& p) {
    for (int i = 0; i < c.fixtureCount(); ++i)
        if (c.fixture(i)->TestPoint(p)) return true;
    return false;
}

// The collision matrix decides; the layer is kept in the fixture's category field.
class LayerFilter final : public b2ContactFilter {
public:
    explicit LayerFilter(const std::array<uint32_t, Physics::kLayerCount>& m) : matrix_(m) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return ((matrix_[static_cast<size_t>(LayerOf(a))] >> LayerOf(b)) & 1u) != 0;
    }

private:
    const std::array<uint32_t, Physics::kLayerCount>& matrix_;
};

bool Accepts(b2Fixture* f, uint32_t mask, bool hitTriggers) {
    if (((mask >> QueryLayerOf(f)) & 1u) == 0) return false;
    return hitTriggers || !f->IsSensor();
}

class ClosestRay final : public b2RayCastCallback {
public:
    ClosestRay(uint32_t mask, bool triggers, b2Vec2 origin) : mask_(mask), triggers_(triggers), origin_(origin) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& /*point*/, const b2Vec2& normal, float fraction) override {
        if (!Accepts(f, mask_, triggers_)) return -1.0f;
        Collider* c = ColliderOf(f);
        if (c->fixtureCount() > 1 && StartsInside(*c, origin_)) return -1.0f;
        collider = c;
        this->normal = normal;
        this->fraction = fraction;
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

// --- service

Physics::Physics(World& world) : world_(world) {
    matrix_.fill(kAllLayers);
    filter_ = std::make_unique<LayerFilter>(matrix_);
    CreateWorld();
    bodies_.reserve(256);
    colliders_.reserve(512);
    pairs_.reserve(256);
    exitQueue_.reserve(64);
    nextPairs_.reserve(256);
    points_.reserve(1024);
    nextPoints_.reserve(1024);
    raw_.reserve(256);
    attachScratch_.reserve(32);
}

Physics::~Physics() {
    // Components that outlive the service (never in a World, whose objects go first) let go.
    for (RigidBody* b : bodies_) {
        b->body_ = nullptr;
        b->physics_ = nullptr;
    }
    for (Collider* c : colliders_) {
        c->physics_ = nullptr;
        c->inWorld_ = false;
        c->fixtureCount_ = 0;
        c->staticBody_ = nullptr;
        c->body_ = nullptr;
    }
}

void Physics::CreateWorld() {
    b2_ = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    b2_->SetContactFilter(filter_.get());
    // No sleeping: a resting hero must still meet a trigger that appears around it.
    b2_->SetAllowSleeping(false);
}

void Physics::RecreateWorldIfEmpty() {
    if (!bodies_.empty() || !colliders_.empty()) return;
    pairs_.clear();
    nextPairs_.clear();
    CreateWorld();
}

void Physics::OnSceneUnloaded() { RecreateWorldIfEmpty(); }

void Physics::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        world_.log.Error("Physics layers are 0 to 31; the collision setting was ignored.");
        return;
    }
    const uint32_t ba = 1u << a;
    const uint32_t bb = 1u << b;
    if (collide) {
        matrix_[static_cast<size_t>(a)] |= bb;
        matrix_[static_cast<size_t>(b)] |= ba;
    } else {
        matrix_[static_cast<size_t>(a)] &= ~bb;
        matrix_[static_cast<size_t>(b)] &= ~ba;
    }
    RefilterAll();
}

bool Physics::GetLayerCollision(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return ((matrix_[static_cast<size_t>(a)] >> b) & 1u) != 0;
}

void Physics::RefilterAll() {
    for (Collider* c : colliders_)
        for (int i = 0; i < c->fixtureCount_; ++i) c->fixtures_[i]->Refilter();
}

// --- bodies

void Physics::CreateB2Body(RigidBody& rb) {
    const Transform& t = rb.transform();
    const glm::vec3 p = t.position();
    const glm::quat q = t.rotation();
    b2BodyDef def;
    def.type = rb.kinematic_ ? b2_kinematicBody : b2_dynamicBody;
    def.position = Finite(p) ? ToB2(p) : b2Vec2(0.0f, 0.0f);
    def.angle = std::isfinite(AngleOf(q)) ? AngleOf(q) : 0.0f;
    if (!rb.kinematic_) {
        def.linearVelocity = {rb.velocity_.x, rb.velocity_.z};
        def.angularVelocity = -glm::radians(rb.angularVelocity_);
    }
    def.fixedRotation = rb.freezeRotation;
    def.bullet = rb.continuousCollision;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = b2_->CreateBody(&def);
    rb.syncedPosition_ = p;
    rb.syncedRotation_ = q;
    rb.syncedAngle_ = def.angle;
    rb.appliedFreeze_ = rb.freezeRotation;
    rb.massDirty_ = true;
    if (rb.pendingForce_ != glm::vec3(0.0f) && !rb.kinematic_) {
        rb.body_->ApplyForceToCenter(ToB2(rb.pendingForce_), true);
    }
    rb.pendingForce_ = glm::vec3(0.0f);
}

void Physics::AddBody(RigidBody& rb) {
    rb.physics_ = this;
    rb.index_ = bodies_.size();
    bodies_.push_back(&rb);
    CreateB2Body(rb);
    // Colliders below that were static or on a farther body now belong to this one.
    attachScratch_.clear();
    rb.gameObject().GetComponentsInChildren<Collider>(attachScratch_);
    for (Collider* c : attachScratch_) {
        if (!c->inWorld_ || c->body_ == &rb) continue;
        RigidBody* nearest = nullptr;
        for (GameObject* o = &c->gameObject(); o != nullptr && nearest == nullptr; o = o->parent())
            if (RigidBody* r = o->GetComponent<RigidBody>(); r != nullptr && r->body_ != nullptr) nearest = r;
        if (nearest == &rb) {
            DetachCollider(*c);
            AttachCollider(*c);
        }
    }
    ApplyMass(rb);
}

void Physics::RemoveBody(RigidBody& rb) {
    if (rb.body_ == nullptr) return;
    const b2Vec2 v = rb.body_->GetLinearVelocity();
    rb.velocity_ = {v.x, 0.0f, v.y};
    rb.angularVelocity_ = -glm::degrees(rb.body_->GetAngularVelocity());
    for (Collider* c : colliders_) {
        if (c->body_ != &rb) continue;
        EndContactsOf(c);
    }
    for (Collider* c : colliders_) {
        if (c->body_ != &rb) continue;
        for (int i = 0; i < c->fixtureCount_; ++i) c->fixtures_[i] = nullptr;  // go with the body
        c->fixtureCount_ = 0;
        c->body_ = nullptr;
        c->needsAttach_ = true;
    }
    b2_->DestroyBody(rb.body_);
    rb.body_ = nullptr;
    bodies_[rb.index_] = bodies_.back();
    bodies_[rb.index_]->index_ = rb.index_;
    bodies_.pop_back();
    FlushExits();
}

void Physics::BodyKinematicChanged(RigidBody& rb) {
    if (rb.body_ == nullptr) return;
    rb.body_->SetType(rb.kinematic_ ? b2_kinematicBody : b2_dynamicBody);
    if (rb.kinematic_) {
        rb.body_->SetLinearVelocity({0.0f, 0.0f});
        rb.body_->SetAngularVelocity(0.0f);
    }
    // SetType drops the body's contacts; rebuilt fixtures find them again within the next step,
    // so pairs in progress carry on instead of ending for one step.
    for (Collider* c : colliders_)
        if (c->body_ == &rb) BuildFixtures(*c);
    ApplyMass(rb);
}

void Physics::ApplyMass(RigidBody& rb) {
    rb.massDirty_ = false;
    rb.appliedMass_ = rb.mass;
    if (rb.body_ == nullptr || rb.body_->GetType() != b2_dynamicBody) return;
    rb.body_->ResetMassData();
    b2MassData md;
    rb.body_->GetMassData(&md);
    const float m = std::max(rb.mass, 1e-4f);
    if (md.mass > 0.0f) {
        md.I *= m / md.mass;
    } else {
        md.center = {0.0f, 0.0f};
        md.I = 0.125f * m;  // a disc of radius 0.5
    }
    md.mass = m;
    rb.body_->SetMassData(&md);
}

// --- colliders

void Physics::AddCollider(Collider& c) {
    c.physics_ = this;
    c.index_ = colliders_.size();
    colliders_.push_back(&c);
    c.inWorld_ = true;
    AttachCollider(c);
}

void Physics::RemoveCollider(Collider& c) {
    if (!c.inWorld_) return;
    EndContactsOf(&c);
    DetachCollider(c);
    c.inWorld_ = false;
    c.needsAttach_ = false;
    colliders_[c.index_] = colliders_.back();
    colliders_[c.index_]->index_ = c.index_;
    colliders_.pop_back();
    FlushExits();
}

void Physics::AttachCollider(Collider& c) {
    c.needsAttach_ = false;
    c.body_ = nullptr;
    for (GameObject* o = &c.gameObject(); o != nullptr; o = o->parent()) {
        if (RigidBody* r = o->GetComponent<RigidBody>(); r != nullptr && r->body_ != nullptr) {
            c.body_ = r;
            break;
        }
    }
    BuildFixtures(c);
}

void Physics::DetachCollider(Collider& c) {
    RigidBody* body = c.body_;
    DestroyFixtures(c);
    if (c.staticBody_ != nullptr) {
        b2_->DestroyBody(c.staticBody_);
        c.staticBody_ = nullptr;
    }
    c.body_ = nullptr;
    if (body != nullptr) ApplyMass(*body);
}

void Physics::DestroyFixtures(Collider& c) {
    for (int i = 0; i < c.fixtureCount_; ++i) {
        c.fixtures_[i]->GetBody()->DestroyFixture(c.fixtures_[i]);
        c.fixtures_[i] = nullptr;
    }
    c.fixtureCount_ = 0;
}

b2Body* Physics::TargetBody(const Collider& c) const {
    return c.body_ != nullptr ? c.body_->body_ : c.staticBody_;
}

void Physics::ComputeShapeKey(const Collider& c, const b2Body& target, float key[20]) const {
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
    while (k < 20) key[k++] = 0.0f;
}

void Physics::BuildFixtures(Collider& c) {
    DestroyFixtures(c);
    GameObject& obj = c.gameObject();
    if (c.body_ == nullptr && c.staticBody_ == nullptr) {
        glm::vec3 p = obj.transform().position();
        if (!Finite(p)) p = glm::vec3(0.0f);
        const glm::quat q = obj.transform().rotation();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToB2(p);
        def.angle = AngleOf(q);
        def.userData.pointer = 0;
        c.staticBody_ = b2_->CreateBody(&def);
        c.syncedPosition_ = p;
        c.syncedRotation_ = q;
        c.syncedAngle_ = def.angle;
    }
    b2Body* target = TargetBody(c);
    ComputeShapeKey(c, *target, c.shapeKey_);
    c.appliedLayer_ = std::clamp(obj.layer, 0, kLayerCount - 1);

    const b2Transform& xf = target->GetTransform();
    b2FixtureDef fd;
    fd.density = 1.0f;
    fd.friction = c.friction;
    fd.restitution = c.bounciness;
    fd.isSensor = c.trigger_;
    fd.filter.categoryBits = static_cast<uint16_t>(c.appliedLayer_);
    fd.filter.maskBits = 0xFFFF;
    fd.filter.groupIndex = 0;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);

    FootprintPart parts[3];
    const int count = c.ComputeFootprint(parts);
    for (int i = 0; i < count; ++i) {
        const FootprintPart& part = parts[i];
        if (part.circle) {
            b2CircleShape shape;
            shape.m_p = b2MulT(xf, b2Vec2(part.center.x, part.center.y));
            shape.m_radius = part.radius;
            fd.shape = &shape;
            c.fixtures_[c.fixtureCount_++] = target->CreateFixture(&fd);
        } else {
            b2Vec2 pts[b2_maxPolygonVertices];
            for (int k = 0; k < part.count; ++k) pts[k] = b2MulT(xf, b2Vec2(part.points[k].x, part.points[k].y));
            b2PolygonShape shape;
            shape.Set(pts, part.count);
            fd.shape = &shape;
            c.fixtures_[c.fixtureCount_++] = target->CreateFixture(&fd);
        }
    }
    if (c.body_ != nullptr) ApplyMass(*c.body_);
}

void Physics::ColliderTriggerChanged(Collider& c) {
    for (int i = 0; i < c.fixtureCount_; ++i) c.fixtures_[i]->SetSensor(c.trigger_);
}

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
        float angle = Near(q, rb.syncedRotation_) ? rb.body_->GetAngle() : AngleOf(q);
        if (!std::isfinite(angle)) angle = rb.body_->GetAngle();
        rb.body_->SetTransform(ToB2(p), angle);
        rb.body_->SetAwake(true);
        rb.syncedPosition_ = p;
        rb.syncedRotation_ = q;
        rb.syncedAngle_ = angle;
    }
    if (rb.continuousCollision != rb.body_->IsBullet()) rb.body_->SetBullet(rb.continuousCollision);
    if (rb.freezeRotation != rb.appliedFreeze_) {
        rb.body_->SetFixedRotation(rb.freezeRotation);
        rb.appliedFreeze_ = rb.freezeRotation;
        rb.massDirty_ = true;
    }
}

void Physics::SyncCollider(Collider& c) {
    if (c.needsAttach_) {
        AttachCollider(c);
        return;
    }
    GameObject& obj = c.gameObject();
    if (c.staticBody_ != nullptr) {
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
    float key[20];
    ComputeShapeKey(c, *target, key);
    bool changed = false;
    for (int i = 0; i < 20 && !changed; ++i) changed = std::abs(key[i] - c.shapeKey_[i]) > 1e-4f;
    if (changed || c.fixtureCount_ == 0) {
        BuildFixtures(c);
        return;
    }
    const int layer = std::clamp(obj.layer, 0, kLayerCount - 1);
    if (layer != c.appliedLayer_) {
        c.appliedLayer_ = layer;
        for (int i = 0; i < c.fixtureCount_; ++i) {
            b2Filter f = c.fixtures_[i]->GetFilterData();
            f.categoryBits = static_cast<uint16_t>(layer);
            c.fixtures_[i]->SetFilterData(f);
        }
    }
}

// --- the step

void Physics::ApplyDrag() {
    for (RigidBody* rb : bodies_) {
        b2Body* b = rb->body_;
        if (b->GetType() != b2_dynamicBody || !b->IsAwake()) continue;
        if (rb->drag > 0.0f) b->SetLinearVelocity(std::max(0.0f, 1.0f - rb->drag * kStep) * b->GetLinearVelocity());
        if (rb->angularDrag > 0.0f)
            b->SetAngularVelocity(std::max(0.0f, 1.0f - rb->angularDrag * kStep) * b->GetAngularVelocity());
    }
}

void Physics::WriteBack() {
    for (RigidBody* rb : bodies_) {
        b2Body* b = rb->body_;
        if (rb->moveTargetSet_) {
            b->SetLinearVelocity({0.0f, 0.0f});
            rb->moveTargetSet_ = false;
        }
        if (b->GetType() == b2_staticBody) continue;
        const b2Vec2 p = b->GetPosition();
        const float angle = b->GetAngle();
        Transform& t = rb->transform();
        const glm::vec3 pos(p.x, rb->syncedPosition_.y, p.y);
        if (!Near(pos, rb->syncedPosition_)) {
            t.SetPosition(pos);
            rb->syncedPosition_ = pos;
        }
        const float turn = angle - rb->syncedAngle_;
        if (std::abs(turn) > 1e-7f) {
            const glm::quat q = glm::normalize(glm::angleAxis(-turn, glm::vec3(0, 1, 0)) * rb->syncedRotation_);
            t.SetRotation(q);
            rb->syncedRotation_ = q;
            rb->syncedAngle_ = angle;
        }
    }
}

void Physics::OnPhysicsStep() {
    const auto start = std::chrono::steady_clock::now();
    SyncAll();
    ApplyDrag();
    b2_->Step(kStep, velocityIterations, positionIterations);
    // Box2D updates contacts at the start of a step; update them again so the callbacks describe
    // where the bodies ended this step, not where they started it.
    const_cast<b2ContactManager&>(b2_->GetContactManager()).Collide();
    WriteBack();
    ++stepCount_;
    syncedStep_ = stepCount_;
    syncedFrame_ = world_.clock.frameCount();
    CollectContacts();
    DeliverContacts();
    stepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Physics::CollectContacts() {
    raw_.clear();
    for (b2Contact* k = b2_->GetContactList(); k != nullptr; k = k->GetNext()) {
        if (!k->IsTouching() || !k->IsEnabled()) continue;
        Collider* ca = ColliderOf(k->GetFixtureA());
        Collider* cb = ColliderOf(k->GetFixtureB());
        const bool trigger = k->GetFixtureA()->IsSensor() || k->GetFixtureB()->IsSensor();
        const bool swap = ca->serial() > cb->serial();
        if (swap) std::swap(ca, cb);
        raw_.push_back({ca->serial(), cb->serial(), trigger, k, swap, ca, cb});
    }
    std::sort(raw_.begin(), raw_.end(), [](const RawContact& x, const RawContact& y) {
        if (x.serialA != y.serialA) return x.serialA < y.serialA;
        if (x.serialB != y.serialB) return x.serialB < y.serialB;
        return x.trigger < y.trigger;
    });

    nextPairs_.clear();
    nextPoints_.clear();
    auto objectY = [](const Collider* c) {
        return c->body_ != nullptr ? c->body_->syncedPosition_.y : c->syncedPosition_.y;
    };
    for (size_t i = 0; i < raw_.size();) {
        size_t j = i;
        while (j < raw_.size() && raw_[j].serialA == raw_[i].serialA && raw_[j].serialB == raw_[i].serialB &&
               raw_[j].trigger == raw_[i].trigger)
            ++j;
        Pair p{raw_[i].serialA, raw_[i].serialB, raw_[i].trigger, false, false, false, false,
               raw_[i].a,       raw_[i].b,       static_cast<uint32_t>(nextPoints_.size()), 0};
        if (!p.trigger) {
            const float ya = objectY(p.a);
            for (size_t r = i; r < j; ++r) {
                b2Contact* k = raw_[r].contact;
                b2WorldManifold wm;
                k->GetWorldManifold(&wm);
                // Box2D's normal points from fixture A to fixture B; ours from the other to this.
                const b2Vec2 n = raw_[r].swapped ? wm.normal : -wm.normal;
                for (int q = 0; q < k->GetManifold()->pointCount; ++q) {
                    ContactPoint cp;
                    cp.point = {wm.points[q].x, ya, wm.points[q].y};
                    cp.normal = {n.x, 0.0f, n.y};
                    cp.separation = wm.separations[q];
                    cp.thisCollider = p.a;
                    cp.otherCollider = p.b;
                    nextPoints_.push_back(cp);
                }
            }
            p.pointCount = static_cast<uint32_t>(nextPoints_.size()) - p.firstPoint;
            const float yb = objectY(p.b);
            for (uint32_t q = 0; q < p.pointCount; ++q) {
                ContactPoint cp = nextPoints_[p.firstPoint + q];
                cp.point.y = yb;
                cp.normal = -cp.normal;
                std::swap(cp.thisCollider, cp.otherCollider);
                nextPoints_.push_back(cp);
            }
        }
        nextPairs_.push_back(p);
        i = j;
    }
}

void Physics::DeliverContacts() {
    // Merge the previous list (pairs_) with the new one (nextPairs_); both are sorted by key.
    auto less = [](const Pair& x, const Pair& y) {
        if (x.serialA != y.serialA) return x.serialA < y.serialA;
        if (x.serialB != y.serialB) return x.serialB < y.serialB;
        return x.trigger < y.trigger;
    };
    size_t i = 0;
    size_t j = 0;
    bool anyExit = false;
    while (i < pairs_.size() || j < nextPairs_.size()) {
        if (j >= nextPairs_.size() || (i < pairs_.size() && less(pairs_[i], nextPairs_[j]))) {
            Pair& old = pairs_[i++];
            old.exiting = !old.dead && (old.knownA || old.knownB);
            anyExit = anyExit || old.exiting;
        } else if (i >= pairs_.size() || less(nextPairs_[j], pairs_[i])) {
            ++j;  // new: known stays false
        } else {
            Pair& old = pairs_[i++];
            Pair& now = nextPairs_[j++];
            now.knownA = old.knownA && !old.dead;
            now.knownB = old.knownB && !old.dead;
            old.exiting = false;
        }
    }
    // The new list becomes the state; the old one (with its points) stays readable for the exits.
    pairs_.swap(nextPairs_);
    points_.swap(nextPoints_);

    if (anyExit) {
        for (size_t k = 0; k < nextPairs_.size(); ++k) {
            if (!nextPairs_[k].exiting) continue;
            nextPairs_[k].exiting = false;
            if (nextPairs_[k].knownA) DeliverToSide(nextPairs_, k, nextPoints_, true, Phase::Exit);
            if (nextPairs_[k].knownB) DeliverToSide(nextPairs_, k, nextPoints_, false, Phase::Exit);
        }
    }
    // A side is marked as told before its callbacks run, so a pair that ends inside them sends
    // that side its exit (and the other side, not yet told, nothing).
    for (size_t k = 0; k < pairs_.size(); ++k) {
        if (pairs_[k].dead) continue;
        const Phase phaseA = pairs_[k].knownA ? Phase::Stay : Phase::Enter;
        pairs_[k].knownA = true;
        if (!DeliverToSide(pairs_, k, points_, true, phaseA)) continue;
        const Phase phaseB = pairs_[k].knownB ? Phase::Stay : Phase::Enter;
        pairs_[k].knownB = true;
        DeliverToSide(pairs_, k, points_, false, phaseB);
    }
}

bool Physics::DeliverToSide(const std::vector<Pair>& pairs, size_t index, const std::vector<ContactPoint>& points,
                            bool sideA, Phase phase) {
    const Pair& p = pairs[index];
    Collider* self = sideA ? p.a : p.b;
    Collider* other = sideA ? p.b : p.a;
    Collision col;
    col.collider = other;
    col.rigidbody = other->body_;
    col.gameObject = &other->gameObject();
    if (p.pointCount > 0)
        col.contacts = std::span<const ContactPoint>(points.data() + p.firstPoint + (sideA ? 0 : p.pointCount),
                                                     p.pointCount);
    const bool trigger = p.trigger;
    GameObject* targets[2] = {&self->gameObject(), self->body_ != nullptr ? &self->body_->gameObject() : nullptr};
    if (targets[1] == targets[0]) targets[1] = nullptr;
    for (GameObject* obj : targets) {
        if (obj == nullptr) continue;
        const auto& comps = obj->components();
        for (size_t c = 0; c < comps.size(); ++c) {
            if (!obj->activeInHierarchy()) break;
            auto* b = FastCast<Behaviour>(comps[c].get());
            if (b == nullptr || !b->isActiveAndEnabled()) continue;
            switch (phase) {
                case Phase::Enter:
                    trigger ? b->OnTriggerEnter(*other) : b->OnCollisionEnter(col);
                    break;
                case Phase::Stay:
                    trigger ? b->OnTriggerStay(*other) : b->OnCollisionStay(col);
                    break;
                case Phase::Exit:
                    trigger ? b->OnTriggerExit(*other) : b->OnCollisionExit(col);
                    break;
            }
            if (phase != Phase::Exit && pairs[index].dead) return false;
        }
    }
    return true;
}

void Physics::EndContactsOf(const Collider* c) {
    for (size_t k = 0; k < pairs_.size(); ++k) {
        Pair& p = pairs_[k];
        if (p.dead || (p.a != c && p.b != c)) continue;
        p.dead = true;
        if (p.knownA || p.knownB) exitQueue_.push_back(k);
    }
}

// Exits run once the physics state is consistent again; exits caused inside them join the queue.
void Physics::FlushExits() {
    if (flushingExits_) return;
    flushingExits_ = true;
    for (size_t i = 0; i < exitQueue_.size(); ++i) {
        const size_t k = exitQueue_[i];
        if (pairs_[k].knownA) DeliverToSide(pairs_, k, points_, true, Phase::Exit);
        if (pairs_[k].knownB) DeliverToSide(pairs_, k, points_, false, Phase::Exit);
    }
    exitQueue_.clear();
    flushingExits_ = false;
}

// --- queries

bool Physics::Raycast(glm::vec3 origin, glm::vec3 dir, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    SyncIfStale();
    const float len = glm::length(dir);
    const float dist = std::min(maxDistance, kMaxRayDistance);
    if (!(len > 0.0f) || !(dist > 0.0f) || !Finite(origin)) return false;
    const glm::vec3 d = dir / len;
    const b2Vec2 dxz(d.x, d.z);
    if (dxz.LengthSquared() < 1e-12f) return false;
    const b2Vec2 p1(origin.x, origin.z);
    ClosestRay cb(layerMask, queriesHitTriggers, p1);
    b2_->RayCast(&cb, p1, p1 + dist * dxz);
    if (cb.collider == nullptr) return false;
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
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance || (a.distance == b.distance && a.collider->serial() < b.collider->serial());
    });
    // One hit per collider (a capsule lying down is three shapes): keep the nearest.
    size_t kept = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        bool seen = false;
        for (size_t k = 0; k < kept && !seen; ++k) seen = out[k].collider == out[i].collider;
        if (!seen) out[kept++] = out[i];
    }
    out.resize(kept);
    return static_cast<int>(out.size());
}

int Physics::OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask, std::vector<Collider*>& out) {
    out.clear();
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
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return static_cast<int>(out.size());
}

}  // namespace lf

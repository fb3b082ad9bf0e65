#include "platform/physics/physics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include <box2d/box2d.h>

#include "platform/game_object.h"
#include "platform/physics/box2d_memory.h"
#include "platform/physics/physics_internal.h"
#include "platform/world.h"

namespace lf {

using namespace physics_detail;

namespace {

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

// After its solver, Box2D sweeps every dynamic body against static and kinematic ones so that a
// fast body cannot pass through a wall within a step. A contact the solver has just resolved
// starts that sweep already touching: the sweep stops at once and re-solves what the solver
// handled, and each such stop walks every contact in the world again. With a crowd leaning on
// walls and windows that was the largest part of a step, growing with the square of the crowd.
// Such resolved contacts of ordinary bodies are left out of this step's sweep (Box2D turns every
// contact back on when it next updates it); a body's first touch of a wall is still swept, and
// so is everything a continuous-collision body meets.
void LeaveOutOfSweep(b2Contact* contact) {
    const b2Body* a = contact->GetFixtureA()->GetBody();
    const b2Body* b = contact->GetFixtureB()->GetBody();
    if (a->IsBullet() || b->IsBullet()) return;
    contact->SetEnabled(false);
}

class SweepFilter final : public b2ContactListener {
public:
    void PostSolve(b2Contact* contact, const b2ContactImpulse*) override { LeaveOutOfSweep(contact); }
};
}  // namespace

// --- service

Physics::Physics(World& world) : world_(world) {
    matrix_.fill(kAllLayers);
    filter_ = std::make_unique<LayerFilter>(matrix_);
    sweepFilter_ = std::make_unique<SweepFilter>();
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
    // The world goes after the lists its listener keeps; it reports nothing more.
    b2_->SetContactListener(nullptr);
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
    b2_->SetContactListener(sweepFilter_.get());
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
    rb.facingBehind_ = false;
    rb.roundProxy_ = -1;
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
    // Room for the touching contacts a crowd this large can have (a round body packed among its
    // like touches six others, each contact shared, and a wall or two), should behaviours take
    // them all, made now rather than when the crowd first presses together mid-step; doubled so
    // bodies added one by one rarely move it.
    constexpr size_t kTouchingPerBody = 4;
    if (raw_.capacity() < kTouchingPerBody * bodies_.size()) {
        raw_.reserve(2 * kTouchingPerBody * bodies_.size());
        Box2dReserveForBodies(2 * bodies_.size());
    }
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
    c.seenValid_ = false;
    if (c.body_ != nullptr) c.body_->roundProxy_ = -1;
    c.seenRiding_ = false;
    for (int i = 0; i < c.fixtureCount_; ++i) {
        c.fixtures_[i]->GetBody()->DestroyFixture(c.fixtures_[i]);
        c.fixtures_[i] = nullptr;
    }
    c.fixtureCount_ = 0;
}

b2Body* Physics::TargetBody(const Collider& c) const {
    return c.body_ != nullptr ? c.body_->body_ : c.staticBody_;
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
    if (c.body_ != nullptr) CatchUpFacing(*c.body_);  // fixtures are placed by the body's pose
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
    UpdateTakenContacts();
    WriteBack();
    ++stepCount_;
    syncedStep_ = stepCount_;
    syncedFrame_ = world_.clock.frameCount();
    CollectContacts();
    DeliverContacts();
    stepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace lf

#pragma once
// The play-field physics service: the X-Z plane simulated by Box2D, one world per scene.
//
// Mapping: world (x, z) is Box2D's (x, y); a yaw of a degrees about +Y is a Box2D angle of
// -radians(a). No gravity. Units are metres, kilograms, seconds.
//
// Each physics step (World::OnPhysicsStep, after every behaviour's OnPhysicsTick):
//   1. transforms moved by game code are copied to the bodies, shape and layer changes applied
//   2. drag, then one Box2D step of 0.02 s
//   3. body poses are written back to the transforms (X and Z; rotation about world Y)
//   4. contacts are compared with the previous step: first all exits, then enters and stays,
//      pairs in creation order of their colliders. Stay is called every step after the enter
//      step while the pair touches.
// Callbacks may do anything: Box2D is never stepping while they run. A collider that stops taking
// part (disabled, object deactivated or destroyed, body gone) ends its contacts at once: the
// exit callbacks run inside the call that caused it, to behaviours whose object is still active.
// Later callbacks of the same step that involve it are dropped.
//
// Triggers: a pair is reported only when at least one side has a dynamic (non-kinematic) body.
// Static-static, static-kinematic and kinematic-kinematic pairs never touch.
//
// Queries see every collider in the world, triggers included (queriesHitTriggers). A ray that
// starts inside a collider does not hit that collider (a hero's own body does not block its
// aiming light). Results of multi-hit queries reuse the caller's vector: no allocation once it
// has grown.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigid_body.h"
#include "platform/service.h"

class b2World;
class b2Fixture;
class b2Body;
class b2Contact;
class b2ContactFilter;
class b2ContactListener;

namespace lf {

class World;

class Physics : public Service {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr int kLayerCount = 32;
    // Rays longer than this are cut to it (an infinite ray is fine to ask for).
    static constexpr float kMaxRayDistance = 10000.0f;

    explicit Physics(World& world);
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // First hit along the ray from `origin` in direction `dir` (any length but 0; a direction
    // without X-Z part hits nothing), within maxDistance, on the layers of layerMask.
    bool Raycast(glm::vec3 origin, glm::vec3 dir, RaycastHit& hit, float maxDistance,
                 uint32_t layerMask = kAllLayers);
    // Every collider the ray crosses (one hit each, nearest point), sorted by distance. Clears and
    // fills `out`; returns its size.
    int RaycastAll(glm::vec3 origin, glm::vec3 dir, float maxDistance, uint32_t layerMask,
                   std::vector<RaycastHit>& out);
    // Colliders whose footprint overlaps the circle of `radius` around center (on X-Z), in
    // creation order. Clears and fills `out`; returns its size.
    int OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask, std::vector<Collider*>& out);

    // The collision matrix (symmetric; all pairs collide at start). Contacts of pairs switched off
    // end at the next step.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const;

    bool queriesHitTriggers = true;
    int velocityIterations = 8;
    int positionIterations = 3;

    // --- Service
    void OnPhysicsStep() override;
    void OnSceneUnloaded() override;

    // The Box2D world (benchmarks compare against it). Valid until the next scene unload.
    b2World& box2dWorld() { return *b2_; }
    // The layer matrix as Box2D's contact filter, for a bare world that should collide alike.
    b2ContactFilter* box2dContactFilter() { return filter_.get(); }
    // What the world's Box2D step is told of contacts (it trims the sweep of resolved contacts):
    // the service's own world's listener, for a bare world that should step alike.
    b2ContactListener* box2dContactListener() { return sweepFilter_.get(); }
    // Bodies and colliders in the world now.
    size_t bodyCount() const { return bodies_.size(); }
    size_t colliderCount() const { return colliders_.size(); }
    // Steps done since the service was made, and the time they took in all (for the benchmarks
    // and the frame statistics).
    uint64_t stepCount() const { return stepCount_; }
    double stepSeconds() const { return stepSeconds_; }

    // --- called by RigidBody and Collider
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderTriggerChanged(Collider& collider);
    void BodyKinematicChanged(RigidBody& body);

private:
    struct Pair {
        uint64_t serialA, serialB;  // serialA < serialB
        bool trigger;
        bool knownA;   // side a has had the enter
        bool knownB;   // side b has had the enter
        bool dead;     // ended by a collider leaving; skip
        bool exiting;  // (previous step's list) no longer touching
        Collider* a;
        Collider* b;
        uint32_t firstPoint;  // points_[first, first+count) seen from a, then count seen from b
        uint32_t pointCount;
        // Whether a behaviour of side a / b may take the pair (SideInterest), as the step ended,
        // while the components of the colliders' objects are still those of versionA / versionB.
        uint32_t versionA, versionB;
        bool takesA, takesB;
    };
    struct SideInterest {
        bool takes = false;        // a behaviour of the side may take a callback of the pair's kind
        bool readsPoints = false;  // and one of them reads contact points
    };
    struct RawContact {
        uint64_t serialA, serialB;
        bool trigger;
        uint8_t fixtureA, fixtureB;  // the fixtures' places in colliders a and b
        b2Contact* contact;
        bool swapped;  // fixture A of the contact belongs to collider b
        Collider* a;
        Collider* b;
        SideInterest inA, inB;  // what the behaviours of side a / b want of it, as the step ended
    };

    void SyncIfStale();
    void SyncAll();
    void SyncBody(RigidBody& body);
    // The body's one fixture is a circle centred on its origin, and Box2D's transform update
    // would keep that fixture's place in the broad phase: turning such a body changes nothing in
    // the simulation but its angle, so a turn alone need not reach Box2D.
    bool TurnChangesOnlyAngle(RigidBody& body);
    int ProxyOf(RigidBody& body, const b2Fixture& fixture);
    // Whether the angle of the object's facing `q` is a float of the same sign and power of two
    // as the body's Box2D angle (small turns then round alike on both).
    bool FacingOnAngleGrid(RigidBody& body, const glm::quat& q) const;
    // Gives a body whose Box2D angle was left behind its object's facing that facing.
    void CatchUpFacing(RigidBody& body);
    void SyncCollider(Collider& collider);
    void SyncLayer(Collider& collider);
    // On its body's own object, a root turned only about Y, with the scale of the last check.
    bool RidesItsBody(const Collider& collider) const;
    void AttachCollider(Collider& collider);
    void DetachCollider(Collider& collider);
    void BuildFixtures(Collider& collider);
    void DestroyFixtures(Collider& collider);
    void ApplyMass(RigidBody& body);
    // A collider's shape key: its pose in the target body's frame (kPoseKeySize numbers), then its
    // shape's own numbers (kShapeNumbers).
    static constexpr int kPoseKeySize = 11;
    static constexpr int kShapeNumbers = 20 - kPoseKeySize;
    void ComputeShapeKey(const Collider& collider, const b2Body& target, float key[20]) const;
    void ComputePoseKey(const Collider& collider, const b2Body& target, float key[kPoseKeySize]) const;
    static void PutShapeNumbers(const Collider& collider, float key[kShapeNumbers]);
    b2Body* TargetBody(const Collider& collider) const;
    void CreateB2Body(RigidBody& body);
    // Marks the pairs of `collider` ended and queues their exits; FlushExits delivers them.
    void EndContactsOf(const Collider* collider);
    void FlushExits();
    void ApplyDrag();
    void WriteBack();
    struct ContactInterest {
        SideInterest a, b;  // of the colliders of the contact's fixture A and fixture B
    };
    ContactInterest InterestIn(b2Contact* contact) const;
    // The touching contact as a pair's part: colliders in creation order, fixtures' places, and
    // what each side wants of it.
    RawContact MakeRaw(b2Contact* contact, ContactInterest interest) const;
    // Box2D updates contacts at the start of a step. The contacts some behaviour may take are
    // updated again after it, so their callbacks describe where the bodies ended the step, and
    // gathered in raw_ when they touch; the rest (a crowd against itself and the walls) wait for
    // the next step's own update, which is all the solver reads.
    void UpdateTakenContacts();
    void GatherTakenContacts();
    void CollectContacts();
    // What the behaviours of `self`'s object and body want of a pair with `other` (its filters
    // read against other's tag; a side on an object apart from its body's, or with more than 64
    // components, may take everything).
    SideInterest InterestOf(const Collider& self, const GameObject& other, bool trigger) const;
    // Whether side a (or b) of pairs_[k] may take a call: the interest from the end of the step
    // while its object's components are unchanged, else looked up now.
    bool SideMayTakeNow(const Pair& pair, bool sideA, int callback) const;
    // Whether a behaviour of `self`'s object or body may take callback number `callback` (bit
    // places of Behaviour's flags) about a collider on `other`: false means nothing to call.
    bool SideMayTake(const Collider& self, const GameObject& other, int callback, bool trigger) const;
    void DeliverContacts();
    void RefilterAll();
    void RecreateWorldIfEmpty();
    void CreateWorld();
    enum class Phase { Enter, Stay, Exit };
    static constexpr int CallbackOf(bool trigger, Phase phase) { return (trigger ? 3 : 0) + static_cast<int>(phase); }
    // Calls the callbacks of one side; false when the pair died during the calls.
    bool DeliverToSide(const std::vector<Pair>& pairs, size_t index,
                       const std::vector<ContactPoint>& points, bool sideA, Phase phase);

    World& world_;
    std::unique_ptr<b2ContactFilter> filter_;
    std::unique_ptr<b2ContactListener> sweepFilter_;
    std::unique_ptr<b2World> b2_;
    std::vector<RigidBody*> bodies_;
    std::vector<Collider*> colliders_;
    std::array<uint32_t, kLayerCount> matrix_;

    std::vector<Pair> pairs_;       // touching after the last step, sorted by key
    std::vector<Pair> nextPairs_;   // being built
    std::vector<ContactPoint> points_;
    std::vector<ContactPoint> nextPoints_;
    std::vector<RawContact> raw_;  // the step's touching contacts some behaviour may take
    std::vector<Collider*> attachScratch_;
    std::vector<size_t> exitQueue_;  // indexes into pairs_
    bool flushingExits_ = false;
    int64_t syncedFrame_ = -1;
    uint64_t stepCount_ = 0;
    double stepSeconds_ = 0.0;
    uint64_t syncedStep_ = ~uint64_t{0};
};

}  // namespace lf

// The lights' queries on the engine's physics: 3D colliders of the play field and 2D colliders of
// the world XY plane. Trigger colliders are left out of every light query (they neither cast
// shadows nor show up in beam events); rays that start inside a collider miss it (the physics'
// own rule).

#include <algorithm>
#include <cmath>
#include <memory>

#include "lights/light_queries.h"
#include "platform/game_object.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics2d.h"
#include "platform/world.h"

namespace lf {

namespace {

// Turns trigger hits off for the duration of one query.
template <class P>
class SolidOnly {
public:
    explicit SolidOnly(P& p) : p_(p), was_(p.queriesHitTriggers) { p_.queriesHitTriggers = false; }
    ~SolidOnly() { p_.queriesHitTriggers = was_; }
    SolidOnly(const SolidOnly&) = delete;
    SolidOnly& operator=(const SolidOnly&) = delete;

private:
    P& p_;
    bool was_;
};

class EngineLightQueries final : public LightQueries {
public:
    // Room for a crowd in range from the start, so that queries in play never allocate.
    explicit EngineLightQueries(World& world) : world_(world) {
        scratch3D_.reserve(kReserved);
        scratch2D_.reserve(kReserved);
        candidates_.reserve(kReserved);
        spans_.reserve(kReserved);
        bucketItems_.reserve(16 * kReserved);
    }

    void OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask,
                       std::vector<Component*>& out) override {
        Physics* p = physics();
        if (p == nullptr) return;
        SolidOnly solid(*p);
        p->OverlapSphere(center, radius, layerMask, scratch3D_);
        // Room for every collider of the world, made as soon as the world has more colliders than
        // the list has room for (a wave spawned), not when the crowd in the light's range first
        // reaches that many: a crowd closing in never makes the list grow mid-play.
        if (out.capacity() < out.size() + p->colliderCount()) out.reserve(2 * (out.size() + p->colliderCount()));
        out.insert(out.end(), scratch3D_.begin(), scratch3D_.end());
    }

    void OverlapArea(glm::vec2 cornerA, glm::vec2 cornerB, uint32_t layerMask,
                     std::vector<Component*>& out) override {
        Physics2D* p = physics2D();
        if (p == nullptr) return;
        SolidOnly solid(*p);
        p->OverlapArea(cornerA, cornerB, layerMask, scratch2D_);
        out.insert(out.end(), scratch2D_.begin(), scratch2D_.end());
    }

    bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask,
                 LightRayHit& hit) override {
        if (Prepared(origin, direction, maxDistance, layerMask)) return PreparedRaycast(origin, direction, maxDistance, hit);
        Physics* p = physics();
        if (p == nullptr) return false;
        SolidOnly solid(*p);
        RaycastHit h;
        if (!p->Raycast(origin, direction, h, maxDistance, layerMask)) return false;
        hit.point = h.point;
        hit.distance = h.distance;
        hit.object = h.gameObject;
        return true;
    }

    LightRayHit2D Raycast2D(glm::vec2 origin, glm::vec2 direction, float distance, uint32_t layerMask) override {
        Physics2D* p = physics2D();
        if (p == nullptr) return {};
        SolidOnly solid(*p);
        const RaycastHit2D h = p->Raycast(origin, direction, distance, layerMask);
        if (h.collider == nullptr) return {};
        return {h.point, &h.collider->gameObject()};
    }

    // A light's rays can only hit the colliders it found around it: they never leave the area
    // it searched. Each of those colliders covers a range of rays, by direction for a fan (seen
    // from its origin) or by lane for a beam (the offset across the rays); the colliders are
    // sorted into buckets of that range, and a ray tests only the colliders of its bucket, with
    // the same shape tests the physics world would run. A rebuild then costs about what the rays
    // that meet something cost, whatever else is in the world.
    void BeginFan(glm::vec3 origin, float range, uint32_t layerMask,
                  const std::vector<Component*>& colliders) override {
        mode_ = Mode::None;
        rayOrigin_ = {origin.x, origin.z};
        Prepare(Mode::Fan, colliders);
        origin_ = origin;
        length_ = range;
        mask_ = layerMask;
        mode_ = Mode::Fan;
    }

    void BeginBeam(glm::vec3 start, glm::vec3 end, glm::vec3 direction, float length, uint32_t layerMask,
                   const std::vector<Component*>& colliders, glm::vec3 queryCenter, float queryRadius) override {
        mode_ = Mode::None;
        const float len = glm::length(direction);
        if (!(len > 0.0f) || !(length > 0.0f)) return;
        const glm::vec3 d = direction / len;
        const glm::vec2 dxz(d.x, d.z);
        const float dl = glm::length(dxz);
        if (dl < 1e-6f) return;
        // Every ray must stay inside the searched circle, or a collider outside it could be hit.
        const glm::vec2 c(queryCenter.x, queryCenter.z);
        const float reach = std::min(length, Physics::kMaxRayDistance);
        for (glm::vec3 q : {start, end, start + d * reach, end + d * reach})
            if (glm::length(glm::vec2(q.x, q.z) - c) > queryRadius - kMargin) return;
        rayOrigin_ = {start.x, start.z};
        lane_ = {-dxz.y / dl, dxz.x / dl};  // across the rays
        laneLo_ = 0.0f;
        laneHi_ = glm::dot(glm::vec2(end.x, end.z) - rayOrigin_, lane_);
        if (laneHi_ < laneLo_) std::swap(laneLo_, laneHi_);
        laneLo_ -= kMargin;
        laneHi_ += kMargin;
        Prepare(Mode::Beam, colliders);
        direction_ = direction;
        length_ = length;
        mask_ = layerMask;
        mode_ = Mode::Beam;
    }

    void EndRays() override { mode_ = Mode::None; }

private:
    enum class Mode { None, Fan, Beam };
    static constexpr int kBuckets = 256;
    // Fan directions are measured by a "diamond angle": 0..4 counter-clockwise from +x,
    // monotonic in the true angle and much cheaper than an arc tangent.
    static constexpr float kTurn = 4.0f;
    // Slack around bounds, directions and lanes, far above float noise.
    static constexpr float kMargin = 1e-3f;

    struct Span {
        int first;  // bucket (for a fan not yet wrapped)
        int count;
    };

    static int Wrap(int b) { return ((b % kBuckets) + kBuckets) % kBuckets; }
    static float Diamond(float x, float y) {
        if (y >= 0.0f) return x >= 0.0f ? y / (x + y) : 1.0f - x / (-x + y);
        return x < 0.0f ? 2.0f - y / (-x - y) : 3.0f + x / (x - y);
    }
    static int FanBucket(float diamond) { return static_cast<int>(std::floor(diamond * (kBuckets / kTurn))); }
    int LaneBucket(float lane) const {
        const int b = static_cast<int>(std::floor((lane - laneLo_) / (laneHi_ - laneLo_) * kBuckets));
        return std::clamp(b, 0, kBuckets - 1);
    }

    // The fan buckets of the directions from `o` that meet the box (min, max) on X-Z.
    static Span FanSpan(const glm::vec2& o, const glm::vec3& mn, const glm::vec3& mx) {
        const float x0 = mn.x - kMargin, x1 = mx.x + kMargin, z0 = mn.z - kMargin, z1 = mx.z + kMargin;
        if (o.x >= x0 && o.x <= x1 && o.y >= z0 && o.y <= z1) return {0, kBuckets};  // around the origin
        // Outside the box its corners span less than half a turn: measure them from the first.
        const glm::vec2 corners[4] = {{x0, z0}, {x1, z0}, {x0, z1}, {x1, z1}};
        const float a0 = Diamond(corners[0].x - o.x, corners[0].y - o.y);
        float lo = 0.0f, hi = 0.0f;
        for (const glm::vec2& q : corners) {
            float d = Diamond(q.x - o.x, q.y - o.y) - a0;
            if (d > kTurn / 2) d -= kTurn;
            if (d < -kTurn / 2) d += kTurn;
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        const int first = FanBucket(a0 + lo - kMargin);
        const int last = FanBucket(a0 + hi + kMargin);
        return {first, std::min(last - first + 1, kBuckets)};
    }

    // The beam buckets of the lanes that meet the box (min, max) on X-Z.
    Span BeamSpan(const glm::vec3& mn, const glm::vec3& mx) const {
        float lo = 1e30f, hi = -1e30f;
        for (glm::vec2 q :
             {glm::vec2(mn.x, mn.z), glm::vec2(mx.x, mn.z), glm::vec2(mn.x, mx.z), glm::vec2(mx.x, mx.z)}) {
            const float l = glm::dot(q - rayOrigin_, lane_);
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
        lo -= kMargin;
        hi += kMargin;
        if (hi < laneLo_ || lo > laneHi_) return {0, 0};  // beside the beam
        const int first = LaneBucket(lo);
        return {first, LaneBucket(hi) - first + 1};
    }

    void Prepare(Mode mode, const std::vector<Component*>& colliders) {
        candidates_.clear();
        spans_.clear();
        for (Component* comp : colliders) {
            auto* c = FastCast<Collider>(comp);
            if (c == nullptr || c->fixtureCount() == 0) continue;
            // A fan's rays all start inside such a collider and miss it.
            if (mode == Mode::Fan && c->fixtureCount() > 1 && c->ContainsPoint(rayOrigin_)) continue;
            glm::vec3 mn, mx;
            if (!c->GetBounds(mn, mx)) continue;
            const Span span = mode == Mode::Fan ? FanSpan(rayOrigin_, mn, mx) : BeamSpan(mn, mx);
            if (span.count <= 0) continue;
            spans_.push_back(span);
            candidates_.push_back(c);
        }
        // Bucket lists, flat: starts per bucket, then the candidate indices.
        std::fill(bucketStart_.begin(), bucketStart_.end(), 0);
        for (const Span& s : spans_)
            for (int k = 0; k < s.count; ++k) ++bucketStart_[static_cast<size_t>(Wrap(s.first + k)) + 1];
        for (int b = 0; b < kBuckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
        bucketItems_.resize(static_cast<size_t>(bucketStart_[kBuckets]));
        std::copy(bucketStart_.begin(), bucketStart_.end() - 1, cursor_.begin());
        for (size_t i = 0; i < spans_.size(); ++i)
            for (int k = 0; k < spans_[i].count; ++k)
                bucketItems_[static_cast<size_t>(cursor_[static_cast<size_t>(Wrap(spans_[i].first + k))]++)] =
                    static_cast<int>(i);
    }

    // The ray is one of the announced ones.
    bool Prepared(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask) const {
        if (mode_ == Mode::None || layerMask != mask_ || !(maxDistance <= length_)) return false;
        if (mode_ == Mode::Fan) return origin == origin_;
        if (direction != direction_) return false;
        const float lane = glm::dot(glm::vec2(origin.x, origin.z) - rayOrigin_, lane_);
        return lane >= laneLo_ && lane <= laneHi_;
    }

    // The nearest hit among the colliders of the ray's bucket, computed as the physics world
    // computes its ray casts.
    bool PreparedRaycast(glm::vec3 origin, glm::vec3 dir, float maxDistance, LightRayHit& hit) const {
        const float len = glm::length(dir);
        const float dist = std::min(maxDistance, Physics::kMaxRayDistance);
        if (!(len > 0.0f) || !(dist > 0.0f)) return false;
        const glm::vec3 d = dir / len;
        const glm::vec2 dxz(d.x, d.z);
        if (glm::dot(dxz, dxz) < 1e-12f) return false;
        const glm::vec2 from(origin.x, origin.z);
        const glm::vec2 to = from + dist * dxz;
        const size_t b = static_cast<size_t>(mode_ == Mode::Fan ? Wrap(FanBucket(Diamond(dxz.x, dxz.y)))
                                                                : LaneBucket(glm::dot(from - rayOrigin_, lane_)));
        const Collider* found = nullptr;
        float best = 1.0f;
        for (int k = bucketStart_[b]; k < bucketStart_[b + 1]; ++k) {
            const Collider* c = candidates_[static_cast<size_t>(bucketItems_[static_cast<size_t>(k)])];
            // As in the world's casts: a ray that starts inside a collider of several shapes
            // misses all of it (a fan left those out already).
            if (mode_ == Mode::Beam && c->fixtureCount() > 1 && c->ContainsPoint(from)) continue;
            float fraction = 1.0f;
            if (c->RaycastSegment(from, to, best, fraction) && (found == nullptr || fraction < best)) {
                best = fraction;
                found = c;
            }
        }
        if (found == nullptr) return false;
        hit.distance = best * dist;
        hit.point = origin + d * hit.distance;
        hit.object = &found->reportedObject();
        return true;
    }

    // Services live as long as their world; found once.
    Physics* physics() {
        if (physics_ == nullptr) physics_ = world_.GetService<Physics>();
        return physics_;
    }

    Physics2D* physics2D() {
        if (physics2D_ == nullptr) physics2D_ = world_.GetService<Physics2D>();
        return physics2D_;
    }

    World& world_;
    Physics* physics_ = nullptr;
    Physics2D* physics2D_ = nullptr;
    static constexpr size_t kReserved = 1024;
    std::vector<Collider*> scratch3D_;
    std::vector<Collider2D*> scratch2D_;

    Mode mode_ = Mode::None;
    glm::vec3 origin_{0.0f};     // fan
    glm::vec3 direction_{0.0f};  // beam
    float length_ = 0.0f;
    uint32_t mask_ = 0;
    glm::vec2 rayOrigin_{0.0f, 0.0f};  // on X-Z: the fan's origin, the beam's first ray
    glm::vec2 lane_{0.0f, 0.0f};       // beam: unit, across the rays
    float laneLo_ = 0.0f, laneHi_ = 0.0f;
    std::vector<Collider*> candidates_;
    std::vector<Span> spans_;
    std::vector<int> bucketStart_ = std::vector<int>(kBuckets + 1, 0);
    std::vector<int> cursor_ = std::vector<int>(kBuckets, 0);
    std::vector<int> bucketItems_;
};

}  // namespace

std::unique_ptr<LightQueries> MakeEngineLightQueries(World& world) {
    return std::make_unique<EngineLightQueries>(world);
}

}  // namespace lf

#include "platform/nav/path_agent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include "platform/game_object.h"
#include "platform/nav/navigation.h"
#include "platform/physics/rigid_body.h"
#include "platform/world.h"

namespace lf {

namespace {

constexpr int kMaxPath = 256;
constexpr int kCorners = 4;
constexpr double kReplanInterval = 0.25;  // s, at most this often when only the target drifts
constexpr double kTopologyInterval = 0.5;  // s

// The corridor's polygons as they were, to tell whether a shortcut changed any of them: with
// the same polygons, position and target, the corners are the same.
class PathSnapshot {
public:
    explicit PathSnapshot(const dtPathCorridor& c) : count_(std::clamp(c.getPathCount(), 0, kMaxPath)) {
        std::copy_n(c.getPath(), count_, polys_.begin());
    }
    bool Same(const dtPathCorridor& c) const {
        return c.getPathCount() == count_ && std::equal(polys_.begin(), polys_.begin() + count_, c.getPath());
    }

private:
    int count_;
    std::array<dtPolyRef, kMaxPath> polys_;  // only the first count_ are set
};

float Dist2D(const float* a, const float* b) {
    const float dx = a[0] - b[0];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

PathAgent::PathAgent() : corridor_(std::make_unique<dtPathCorridor>()) { corridor_->init(kMaxPath); }

PathAgent::~PathAgent() {
    if (navigation_ != nullptr) navigation_->RemoveAgent(*this);
}

void PathAgent::OnActivate() {
    // A pooled agent starts afresh: no path, standing.
    ResetPath();
    onMesh_ = false;
    walk_ = extra_ = glm::vec3(0.0f);
    body_ = gameObject().GetComponent<RigidBody>();
    bodyHint_ = body_.get();
    if (RigidBody* rb = body_.get()) rb->steeredByAgent_ = true;
    if (body_.get() == nullptr)
        world().log.Error("\"" + gameObject().name + "\" has a path agent but no rigid body to steer.");
    if (Navigation* nav = world().GetService<Navigation>()) nav->AddAgent(*this);
}

void PathAgent::OnDeactivate() {
    if (RigidBody* rb = body_.get()) rb->steeredByAgent_ = false;
    if (navigation_ != nullptr) navigation_->RemoveAgent(*this);
    navigation_ = nullptr;
}

void PathAgent::ResetPath() {
    destinationSet_ = false;
    hasPath_ = false;
    replanWanted_ = false;
    remaining_ = std::numeric_limits<float>::infinity();
}

float PathAgent::remainingDistance() const {
    return hasPath_ ? remaining_ : std::numeric_limits<float>::infinity();
}

bool PathAgent::Place(Navigation& nav, const glm::vec3& at) {
    const float p[3] = {at.x, 0.0f, at.z};
    dtPolyRef ref = 0;
    float nearest[3];
    if (!nav.built() || dtStatusFailed(nav.query()->findNearestPoly(p, Navigation::kQueryExtents, &nav.filter(), &ref,
                                                                    nearest)) ||
        ref == 0) {
        onMesh_ = false;
        hasPath_ = false;
        return false;
    }
    corridor_->reset(ref, nearest);
    onMesh_ = true;
    meshVersion_ = nav.meshVersion();
    if (destinationSet_) {
        replanWanted_ = true;
        nextReplan_ = 0.0;  // at once
    }
    return true;
}

bool PathAgent::Replan(Navigation& nav) {
    replanWanted_ = false;
    nextReplan_ = world().clock.timeExact() + kReplanInterval;
    meshVersion_ = nav.meshVersion();
    dtNavMeshQuery* q = nav.query();
    // Rebuilt tiles renumber their polygons: start again from where the agent stands.
    if (onMesh_ && !q->isValidPolyRef(corridor_->getFirstPoly(), &nav.filter())) Place(nav, transform().position());
    replanWanted_ = false;
    const float target[3] = {requested_.x, 0.0f, requested_.z};
    dtPolyRef endRef = 0;
    float end[3];
    q->findNearestPoly(target, Navigation::kQueryExtents, &nav.filter(), &endRef, end);
    if (endRef == 0 || !onMesh_) {
        hasPath_ = false;
        return false;
    }
    dtPolyRef path[kMaxPath];
    int n = 0;
    nav.CountPathSearch();
    q->findPath(corridor_->getFirstPoly(), endRef, corridor_->getPos(), end, &nav.filter(), path, &n, kMaxPath);
    if (n == 0) {
        hasPath_ = false;
        return false;
    }
    // Unreachable: walk to the nearest reachable point.
    if (path[n - 1] != endRef) q->closestPointOnPoly(path[n - 1], end, end, nullptr);
    corridor_->setCorridor(end, path, n);
    hasPath_ = true;
    destination_ = {end[0], requested_.y, end[2]};
    UpdateRemaining(nav);
    return true;
}

bool PathAgent::SetDestination(glm::vec3 target) {
    Navigation* nav = navigation_;
    if (nav == nullptr || !nav->built()) return false;
    requested_ = target;
    destinationSet_ = true;
    if (!onMesh_ && !Place(*nav, transform().position())) return false;
    const double now = world().clock.timeExact();
    if (meshVersion_ != nav->meshVersion()) Place(*nav, transform().position());
    if (!hasPath_ || (replanWanted_ && now >= nextReplan_)) return Replan(*nav);
    // Slide the target along the corridor; search anew only when it left it.
    const float p[3] = {target.x, 0.0f, target.z};
    corridor_->moveTargetPosition(p, nav->query(), &nav->filter());
    const float* moved = corridor_->getTarget();
    destination_ = {moved[0], target.y, moved[2]};
    if (Dist2D(moved, p) > 0.1f) {
        replanWanted_ = true;
        if (now >= nextReplan_) return Replan(*nav);
    }
    return true;
}

bool PathAgent::Warp(glm::vec3 position) {
    Navigation* nav = navigation_;
    if (nav == nullptr || !Place(*nav, position)) return false;
    const float* p = corridor_->getPos();
    transform().SetPosition({p[0], position.y, p[2]});
    return true;
}

void PathAgent::UpdateRemaining(Navigation& nav) {
    float verts[kCorners * 3];
    unsigned char flags[kCorners];
    Corners(nav, verts, flags);
}

int PathAgent::Corners(Navigation& nav, float* verts, unsigned char* flags) {
    if (!hasPath_) {
        remaining_ = std::numeric_limits<float>::infinity();
        return 0;
    }
    dtPolyRef polys[kCorners];
    const int n = corridor_->findCorners(verts, flags, polys, kCorners, nav.query(), &nav.filter());
    float sum = 0.0f;
    const float* prev = corridor_->getPos();
    for (int i = 0; i < n; ++i) {
        sum += Dist2D(prev, &verts[i * 3]);
        prev = &verts[i * 3];
    }
    // Beyond the corners looked at, count the straight line to the target (exact near the end).
    if (n == 0 || (flags[n - 1] & DT_STRAIGHTPATH_END) == 0) sum += Dist2D(prev, corridor_->getTarget());
    remaining_ = sum;
    return n;
}

namespace {
template <size_t kBytes>
void PrefetchBytes(const void* p) {
    const char* c = static_cast<const char*>(p);
    for (size_t at = 0; at < kBytes; at += 64) __builtin_prefetch(c + at);
}
}  // namespace

void PathAgent::PrefetchAgent(const PathAgent* agent) { PrefetchBytes<sizeof(PathAgent)>(agent); }

void PathAgent::PrefetchParts() const {
    if (bodyHint_ != nullptr) PrefetchBytes<sizeof(RigidBody)>(bodyHint_);
    PrefetchBytes<sizeof(GameObject)>(&gameObject());
    __builtin_prefetch(corridor_.get());
}

void PathAgent::Step(Navigation& nav, float h) {
    RigidBody* rb = body_.get();
    if (rb == nullptr || !rb->isActiveAndEnabled() || rb->isKinematic()) return;
    const float keep = std::max(1.0f - rb->drag * h, 0.0f);

    // 1. The body's own part of the velocity: what the game gave it, minus what walls took.
    const glm::vec3 v = rb->velocity();
    if (rb->externalSet_) {
        extra_ = rb->externalSetValue_;
    } else {
        const glm::vec3 lost = walk_ + extra_ - (v - rb->externalDv_);
        const float e2 = glm::dot(extra_, extra_);
        if (e2 > 1e-8f) {
            const float along = glm::dot(lost, extra_) / e2;
            if (along > 0.0f) extra_ *= 1.0f - std::min(along, 1.0f);
        }
    }
    extra_ += rb->externalDv_;
    extra_.y = 0.0f;
    rb->externalSet_ = false;
    rb->externalDv_ = glm::vec3(0.0f);

    // 2. Where the path leads.
    glm::vec3 desired(0.0f);
    const glm::vec3 pos = transform().position();
    const float np[3] = {pos.x, 0.0f, pos.z};
    if (nav.built()) {
        if (!onMesh_ || meshVersion_ != nav.meshVersion()) {
            Place(nav, pos);
        } else {
            corridor_->movePosition(np, nav.query(), &nav.filter());
            if (Dist2D(corridor_->getPos(), np) > 1.0f) Place(nav, pos);  // teleported or thrown off
        }
    } else {
        onMesh_ = false;
        hasPath_ = false;
    }
    if (onMesh_ && destinationSet_) {
        const bool broken = hasPath_ && !corridor_->isValid(16, nav.query(), &nav.filter());
        const double now = world().clock.timeExact();
        if (broken || !hasPath_ || (replanWanted_ && now >= nextReplan_)) Replan(nav);
        if (hasPath_ && now >= nextTopology_) {
            corridor_->optimizePathTopology(nav.query(), &nav.filter());
            nextTopology_ = now + kTopologyInterval;
        }
    }
    if (onMesh_ && hasPath_) {
        float verts[kCorners * 3];
        unsigned char flags[kCorners];
        int n = Corners(nav, verts, flags);
        if (n > 1) {
            // Cut corners the agent can already see past. Mostly the corridor is already as short
            // as the agent can see, and its corners stay the ones just found.
            const PathSnapshot before(*corridor_);
            corridor_->optimizePathVisibility(&verts[3], 30.0f * nav.buildDef().agentRadius + 5.0f, nav.query(),
                                              &nav.filter());
            if (!before.Same(*corridor_)) n = Corners(nav, verts, flags);
        }
        if (!isStopped && n > 0 && remaining_ > stoppingDistance) {
            const glm::vec3 dir(verts[0] - pos.x, 0.0f, verts[2] - pos.z);
            const float len = glm::length(dir);
            // Arrive: slow down so the agent can stop at the stopping distance.
            const float brake = std::sqrt(2.0f * std::max(acceleration, 0.01f) * (remaining_ - stoppingDistance));
            const float s = std::min(speed, brake);
            if (len > 1e-4f) desired = dir * (s / len);
        }
    }

    // 3. The walking velocity turns and accelerates towards the desired one.
    glm::vec3 dv = desired - walk_;
    const float maxDv = std::max(acceleration, 0.0f) * h;
    const float dvLen = glm::length(dv);
    if (dvLen > maxDv) dv *= maxDv / dvLen;
    walk_ += dv;
    walk_.y = 0.0f;

    // 4. The body gets the walk (undoing the drag the step will apply to it) and its own part.
    rb->SetVelocityFromAgent(walk_ / std::max(keep, 0.05f) + extra_);
    extra_ *= keep;

    if (updateRotation && glm::dot(walk_, walk_) > 0.01f) {
        Transform& t = transform();
        const glm::quat q = t.rotation();
        const float yaw = Transform::EulerFromQuat(q).y;
        const float want = glm::degrees(std::atan2(walk_.x, walk_.z));
        float turn = std::remainder(want - yaw, 360.0f);
        const float maxTurn = angularSpeed * h;
        turn = std::clamp(turn, -maxTurn, maxTurn);
        if (std::abs(turn) > 1e-3f)
            t.SetRotation(glm::normalize(glm::angleAxis(glm::radians(turn), glm::vec3(0, 1, 0)) * q));
    }
}

}  // namespace lf

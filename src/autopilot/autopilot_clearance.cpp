/*
 * Builds and reads a grid of clearance values sampled with physics sphere overlaps. Begin sizes
 * the grid from the navigation bounds and rewinds the row cursor, and Continue moves that cursor
 * on, overwriting cells in place. At and RoomiestNear only read the grid, so between the two they
 * see a mix of new and earlier rows.
 */
#include "autopilot/autopilot_clearance.h"

#include <algorithm>
#include <cmath>

#include "platform/nav/navigation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/world.h"
#include "shared/tags.h"

namespace lf {

namespace {

// Heroes share a physics layer with the low props; they are not part of the room's walls.
bool IsHero(const Collider& collider) {
    // The tag may sit on a parent of the collider's object, so the whole chain is searched.
    for (const GameObject* o = &collider.gameObject(); o != nullptr; o = o->parent())
        if (o->CompareTag(tag::kPlayer)) return true;
    return false;
}

}  // namespace

void ClearanceMap::Begin(World& world, uint32_t blockingLayers) {
    layers_ = blockingLayers;
    nextRow_ = 0;
    auto* nav = world.GetService<Navigation>();
    if (nav == nullptr || !nav->built()) {
        // With zero height nothing is left to measure, so Continue returns true at once.
        room_.clear();
        width_ = height_ = 0;
        return;
    }
    const NavBuildDef& def = nav->buildDef();
    origin_ = {def.boundsMin.x, def.boundsMin.z};
    width_ = std::max(0, static_cast<int>(std::ceil((def.boundsMax.x - def.boundsMin.x) / kCell)));
    height_ = std::max(0, static_cast<int>(std::ceil((def.boundsMax.z - def.boundsMin.z) / kCell)));
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
    // Rows not yet measured again keep what they had (a new map starts open everywhere).
    if (room_.size() != static_cast<size_t>(width_) * height_) room_.assign(static_cast<size_t>(width_) * height_, kMax);
}

bool ClearanceMap::Continue(World& world, int rows) {
    auto* physics = world.GetService<Physics>();
    // Jumping to the end skips the loop below, which dereferences physics.
    if (physics == nullptr) nextRow_ = height_;
    for (int end = std::min(height_, nextRow_ + rows); nextRow_ < end; ++nextRow_)
        for (int x = 0; x < width_; ++x) room_[Index(x, nextRow_)] = RoomAround(*physics, Centre(x, nextRow_));
    return !measuring();
}

float ClearanceMap::RoomAround(Physics& physics, glm::vec2 middle) {
    const glm::vec3 centre(middle.x, 0.0f, middle.y);
    float room = 0.0f;
    // Growing spheres stop at the first blocker and the last clear radius counts: a wall 1.1 away
    // is hit at 1.25, giving 1.0.
    for (float r = 0.25f; r <= kMax; r += r < 2.0f ? 0.25f : 0.5f) {
        physics.OverlapSphere(centre, r, layers_, hits_);
        for (const Collider* hit : hits_)
            if (!hit->isTrigger() && !IsHero(*hit)) return room;
        room = r;
    }
    return room;
}

float ClearanceMap::At(glm::vec2 p) const {
    if (width_ == 0) return kMax;
    // Floor, not a plain cast, which would turn -0.6 into cell 0 instead of off the map.
    const int x = static_cast<int>(std::floor((p.x - origin_.x) / kCell));
    const int y = static_cast<int>(std::floor((p.y - origin_.y) / kCell));
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kMax;
    return room_[Index(x, y)];
}

glm::vec2 ClearanceMap::RoomiestNear(glm::vec2 p, float radius) const {
    float most = 0.0f;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (glm::length(Centre(x, y) - p) <= radius) most = std::max(most, room_[Index(x, y)]);
    // Past this point the roomiest cell itself passes the 0.9 test, so count is at least 1.
    if (most <= 0.0f) return p;
    glm::vec2 sum(0.0f);
    int count = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (room_[Index(x, y)] >= most * 0.9f && glm::length(Centre(x, y) - p) <= radius) {
                sum += Centre(x, y);
                ++count;
            }
    return sum / static_cast<float>(count);
}

}  // namespace lf

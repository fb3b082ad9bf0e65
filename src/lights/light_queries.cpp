// The lights' queries on the engine's physics: 3D colliders of the play field and 2D colliders of
// the world XY plane. Trigger colliders are left out of every light query (they neither cast
// shadows nor show up in beam events); rays that start inside a collider miss it (the physics'
// own rule).

#include <memory>

#include "lights/light_queries.h"
#include "platform/game_object.h"
#include "platform/physics/physics.h"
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
    explicit EngineLightQueries(World& world) : world_(world) {}

    void OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask,
                       std::vector<Component*>& out) override {
        Physics* p = physics();
        if (p == nullptr) return;
        SolidOnly solid(*p);
        p->OverlapSphere(center, radius, layerMask, scratch3D_);
        out.insert(out.end(), scratch3D_.begin(), scratch3D_.end());
    }

    void OverlapArea(glm::vec2, glm::vec2, uint32_t, std::vector<Component*>&) override {
        // The 2D physics of the world XY plane is not part of the engine yet: no 2D colliders.
    }

    bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, uint32_t layerMask,
                 LightRayHit& hit) override {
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

    LightRayHit2D Raycast2D(glm::vec2, glm::vec2, float, uint32_t) override { return {}; }

private:
    // Services live as long as their world; found once.
    Physics* physics() {
        if (physics_ == nullptr) physics_ = world_.GetService<Physics>();
        return physics_;
    }

    World& world_;
    Physics* physics_ = nullptr;
    std::vector<Collider*> scratch3D_;
};

}  // namespace

std::unique_ptr<LightQueries> MakeEngineLightQueries(World& world) {
    return std::make_unique<EngineLightQueries>(world);
}

}  // namespace lf

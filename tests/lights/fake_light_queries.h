#pragma once
// Exact hand-made geometry for the light tests: axis-aligned boxes that the lights find and cast
// rays against, in the world XY plane (2D) or in 3D. Installed into a world's LightRegistry in
// place of the physics. Keeps the physics' rules: layer masks, and a ray that starts inside a box
// does not hit it.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "lights/light_queries.h"
#include "lights/light_registry.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace lf::testing {

// A box centred on its object's position: `half` are its half-sizes (z ignored for 2D boxes).
class FakeBox : public Component {
public:
    glm::vec3 half{0.5f};
    bool flat = false;  // a 2D collider
    GameObject* reported = nullptr;  // the object hits report (a body's object); own by default
};

class FakeLightQueries : public LightQueries {
public:
    explicit FakeLightQueries(World& world) : world_(world) {
        LightRegistry::Of(world).SetQueries(this);
    }
    ~FakeLightQueries() override { LightRegistry::Of(world_).SetQueries(nullptr); }

    int rayCount = 0;  // rays cast so far

    FakeBox& AddBox(const char* name, glm::vec3 center, glm::vec3 half, bool flat, int layer = 0) {
        GameObject& o = world_.CreateObject(name);
        o.layer = layer;
        o.transform().SetPosition(center);
        FakeBox& b = o.AddComponent<FakeBox>();
        b.half = half;
        b.flat = flat;
        return b;
    }

    void OverlapSphere(glm::vec3 c, float r, uint32_t mask, std::vector<Component*>& out) override {
        for (FakeBox* b : Boxes(false, mask)) {
            const glm::vec3 p = b->transform().position();
            const glm::vec3 nearest = glm::clamp(c, p - b->half, p + b->half);
            if (glm::dot(nearest - c, nearest - c) <= r * r) out.push_back(b);
        }
    }
    void OverlapArea(glm::vec2 a, glm::vec2 b, uint32_t mask, std::vector<Component*>& out) override {
        const glm::vec2 mn = glm::min(a, b), mx = glm::max(a, b);
        for (FakeBox* box : Boxes(true, mask)) {
            const glm::vec2 p(box->transform().position());
            const glm::vec2 h(box->half);
            if (p.x - h.x <= mx.x && p.x + h.x >= mn.x && p.y - h.y <= mx.y && p.y + h.y >= mn.y)
                out.push_back(box);
        }
    }
    bool Raycast(glm::vec3 o, glm::vec3 dir, float maxDistance, uint32_t mask, LightRayHit& hit) override {
        ++rayCount;
        const glm::vec3 d = glm::normalize(dir);
        float best = std::numeric_limits<float>::infinity();
        FakeBox* found = nullptr;
        for (FakeBox* b : Boxes(false, mask)) {
            const glm::vec3 p = b->transform().position();
            float t;
            if (Slab<3>(o, d, p - b->half, p + b->half, t) && t <= maxDistance && t < best) {
                best = t;
                found = b;
            }
        }
        if (found == nullptr) return false;
        hit.point = o + d * best;
        hit.distance = best;
        hit.object = found->reported ? found->reported : &found->gameObject();
        return true;
    }
    LightRayHit2D Raycast2D(glm::vec2 o, glm::vec2 dir, float distance, uint32_t mask) override {
        ++rayCount;
        const glm::vec2 d = glm::normalize(dir);
        float best = std::numeric_limits<float>::infinity();
        FakeBox* found = nullptr;
        for (FakeBox* b : Boxes(true, mask)) {
            const glm::vec2 p(b->transform().position());
            const glm::vec2 h(b->half);
            float t;
            if (Slab<2>(glm::vec3(o, 0), glm::vec3(d, 0), glm::vec3(p - h, -1), glm::vec3(p + h, 1), t) &&
                t <= distance && t < best) {
                best = t;
                found = b;
            }
        }
        if (found == nullptr) return {};
        return {o + d * best, found->reported ? found->reported : &found->gameObject()};
    }

private:
    std::vector<FakeBox*> Boxes(bool flat, uint32_t mask) {
        std::vector<FakeBox*> out;
        for (GameObject* o : world_.allObjects())
            if (o->activeInHierarchy() && (mask & (1u << o->layer)) != 0)
                if (FakeBox* b = o->GetComponent<FakeBox>(); b != nullptr && b->flat == flat) out.push_back(b);
        return out;
    }
    // Entry distance of the ray into the box; false when it misses or starts inside.
    template <int N>
    static bool Slab(glm::vec3 o, glm::vec3 d, glm::vec3 mn, glm::vec3 mx, float& t) {
        float t0 = 0.0f, t1 = std::numeric_limits<float>::infinity();
        bool inside = true;
        for (int k = 0; k < N; ++k) {
            if (o[k] < mn[k] || o[k] > mx[k]) inside = false;
            if (d[k] == 0.0f) {
                if (o[k] < mn[k] || o[k] > mx[k]) return false;
                continue;
            }
            float a = (mn[k] - o[k]) / d[k], b = (mx[k] - o[k]) / d[k];
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
        }
        if (inside || t0 > t1) return false;
        t = t0;
        return true;
    }
    World& world_;
};

}  // namespace lf::testing

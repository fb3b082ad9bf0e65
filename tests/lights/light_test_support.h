#pragma once
// Helpers of the light tests: a light built with its settings in place before its lifecycle
// starts (as a scene builder does), and comparisons of vertex lists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "lights/light2d.h"
#include "platform/render/camera.h"
#include "platform/world.h"

namespace lf::testing {

template <class Configure>
Light2D& BuildLight(World& world, Configure&& configure, const char* name = "light") {
    World::BuildScope build(world);
    GameObject& o = world.CreateObject(name);
    Light2D& light = o.AddComponent<Light2D>();
    configure(light);
    return light;
}

// A camera over the origin that sees every light of a test (lights are visible only to cameras).
inline Camera& AddCamera(World& world, float size = 100.0f) {
    Camera& c = world.CreateObject("camera").AddComponent<Camera>();
    c.orthographicSize = size;
    return c;
}

inline std::string Show(const std::vector<glm::vec3>& v) {
    std::string s;
    for (const glm::vec3& p : v) s += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ") ";
    return s;
}

inline void ExpectVerts(const std::vector<glm::vec3>& actual, const std::vector<glm::vec2>& expected,
                        float tolerance = 1e-4f) {
    ASSERT_EQ(actual.size(), expected.size()) << Show(actual);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << "vertex " << i << ": " << Show(actual);
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << "vertex " << i << ": " << Show(actual);
    }
}

}  // namespace lf::testing

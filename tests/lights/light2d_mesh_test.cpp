// The mesh builders: exact vertex and triangle lists of the Radial fan, cones, a wall across a
// light, the Shadow quads and the Directional beam.

#include <gtest/gtest.h>

#include <cmath>

#include "fake_light_queries.h"
#include "light_test_support.h"
#include "lights/light2d.h"
#include "platform/render/mesh.h"
#include "support/test_world.h"

namespace lf {
namespace {

using testing::BuildLight;
using testing::ExpectVerts;

class LightMeshTest : public ::testing::Test {
protected:
    testing::TestWorld tw;
    testing::FakeLightQueries physics{tw.world()};
    Camera& camera = testing::AddCamera(tw.world());
};

TEST_F(LightMeshTest, FullRadialLightWithoutCollidersIsTheSquare) {
    const float r = 2.0f;
    Light2D& light = BuildLight(tw.world(), [&](Light2D& l) { l.lightRadius = r; });
    tw.StepFrames(1);
    ExpectVerts(light.verts, {{0, 0}, {-r, -r}, {r, -r}, {r, r}, {-r, r}});
    EXPECT_EQ(light.tris, (std::vector<int>{0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4}));
    // The mesh handed to the renderer is the same, with the unit texture square over it.
    ASSERT_NE(light._mesh, nullptr);
    EXPECT_EQ(light._mesh->vertices.size(), 5u);
    EXPECT_EQ(light._mesh->triangles, light.tris);
    ASSERT_EQ(light._mesh->uv.size(), 5u);
    EXPECT_NEAR(light._mesh->uv[0].x, 0.5f, 1e-6f);
    EXPECT_NEAR(light._mesh->uv[1].x, 0.0f, 1e-6f);
    EXPECT_NEAR(light._mesh->uv[3].y, 1.0f, 1e-6f);
    ASSERT_EQ(light._mesh->normals.size(), 5u);
    EXPECT_EQ(light._mesh->normals[2], glm::vec3(0, 0, -1));
    ASSERT_EQ(light._mesh->colors.size(), 5u);
    EXPECT_EQ(light._mesh->colors[4], (Color32{204, 255, 255, 0}));
    EXPECT_EQ(light._mesh->name, "LightMesh_" + std::to_string(light.gameObject().id().slot));
}

TEST_F(LightMeshTest, ConeStartTurnsTheCornersButNotTheTexture) {
    const float r = 2.0f;
    Light2D& plain = BuildLight(tw.world(), [&](Light2D& l) { l.lightRadius = r; });
    Light2D& turned = BuildLight(tw.world(), [&](Light2D& l) {
        l.lightRadius = r;
        l.coneStart = 90.0f;
    });
    tw.StepFrames(1);
    // Each corner turned by 90 degrees counter-clockwise.
    ExpectVerts(turned.verts, {{0, 0}, {r, -r}, {r, r}, {-r, r}, {-r, -r}});
    ASSERT_EQ(turned.uvs.size(), plain.uvs.size());
    for (size_t i = 0; i < plain.uvs.size(); ++i) {
        EXPECT_NEAR(turned.uvs[i].x, plain.uvs[i].x, 1e-5f) << i;
        EXPECT_NEAR(turned.uvs[i].y, plain.uvs[i].y, 1e-5f) << i;
    }
}

TEST_F(LightMeshTest, NinetyDegreeConeWithSixteenRays) {
    const float r = 3.0f;
    Light2D& light = BuildLight(tw.world(), [&](Light2D& l) {
        l.lightRadius = r;
        l.coneAngle = 90.0f;
        l.lightDetail = 16;
    });
    tw.StepFrames(1);
    EXPECT_EQ(light.coneRangeMin, 135.0f);
    EXPECT_EQ(light.coneRangeMax, 225.0f);
    EXPECT_TRUE(light.coneEdgeGenerated);
    // O(6) twice (first free ray while prevHit is still true, and a corner), the closing O(10).
    ExpectVerts(light.verts, {{0, 0}, {r, -r}, {r, -r}, {r, r}});
    EXPECT_EQ(light.tris, (std::vector<int>{0, 2, 1, 0, 3, 2}));  // no closing triangle
}

TEST_F(LightMeshTest, ZeroConeHasAnEmptyMesh) {
    Light2D& light = BuildLight(tw.world(), [](Light2D& l) { l.coneAngle = 0.0f; });
    tw.StepFrames(1);
    EXPECT_TRUE(light.verts.empty());
    EXPECT_TRUE(light.tris.empty());
}

TEST_F(LightMeshTest, WallAcrossARadialLight) {
    // A wall at x = 3..4 in front of a light of radius 5: the rays within 53.13 degrees of +x
    // hit it (3 / cos 53.13 = 5).
    const float r = 5.0f;
    physics.AddBox("wall", {3.5f, 0, 0}, {0.5f, 10, 0}, /*flat=*/true);
    Light2D& light = BuildLight(tw.world(), [&](Light2D& l) { l.lightRadius = r; });
    tw.StepFrames(1);
    // Outline angles step by 1.25 degrees and point at a + 180: the first blocked ray is at
    // a = 127.5 (52.5 degrees below +x), the last at a = 232.5.
    const double t = std::tan(52.5 * M_PI / 180.0);
    const double k = std::cos(126.25 * M_PI / 180.0) / std::sin(126.25 * M_PI / 180.0);
    const float edge = static_cast<float>(-k * r);  // x where the last free ray meets y = -r
    ExpectVerts(light.verts, {{0, 0},
                              {-r, -r},
                              {edge, -r},                          // last free ray's square point
                              {3, static_cast<float>(-3 * t)},     // wall hits, merged
                              {3, static_cast<float>(3 * t)},
                              {edge, r},                           // first free ray's square point
                              {-r, r}});
    EXPECT_EQ(light.tris, (std::vector<int>{0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 5, 4, 0, 6, 5, 0, 1, 6}));
}

TEST_F(LightMeshTest, ColliderBeyondTheRaysIsNotHit) {
    // Inside the square near a corner, but farther than the ray length r from the light.
    physics.AddBox("post", {4.6f, 4.6f, 0}, {0.2f, 0.2f, 0}, true);
    Light2D& light = BuildLight(tw.world(), [](Light2D& l) { l.lightRadius = 5.0f; });
    tw.StepFrames(1);
    EXPECT_EQ(light.objs.totalColliders, 1);
    EXPECT_EQ(light.verts.size(), 5u);
}

TEST_F(LightMeshTest, ThreeDColliderShadowsTheRadialLightToo) {
    const float r = 5.0f;
    physics.AddBox("crate", {3.5f, 0, 0}, {0.5f, 10, 1}, /*flat=*/false);
    Light2D& light = BuildLight(tw.world(), [&](Light2D& l) { l.lightRadius = r; });
    tw.StepFrames(1);
    ASSERT_EQ(light.verts.size(), 7u) << testing::Show(light.verts);
    EXPECT_NEAR(light.verts[3].x, 3.0f, 1e-4f);
    EXPECT_NEAR(light.verts[4].x, 3.0f, 1e-4f);
}

TEST_F(LightMeshTest, FullLightWithTooFewOutlineVerticesMakesNoBrokenTriangle) {
    // 7 rays land on no diagonal: without hits the outline is the centre and one point. No rays
    // at all, or a negative count, leave only the centre.
    for (int detail : {7, 0, -1, -20}) {
        SCOPED_TRACE(detail);
        Light2D& light = BuildLight(tw.world(), [&](Light2D& l) { l.lightDetail = detail; });
        tw.StepFrames(1);
        ASSERT_FALSE(light.verts.empty());
        for (float c : {light.verts[0].x, light.verts[0].y}) EXPECT_EQ(c, 0.0f);
        for (int index : light.tris) EXPECT_LT(index, static_cast<int>(light.verts.size()));
        for (const glm::vec3& v : light.verts) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        EXPECT_TRUE(light.tris.empty());
    }
}

TEST_F(LightMeshTest, ShadowLightWithoutObstacleIsEmpty) {
    Light2D& light = BuildLight(tw.world(), [](Light2D& l) { l.lightType = LightTypeSetting::Shadow; });
    tw.StepFrames(1);
    EXPECT_TRUE(light.verts.empty());
    EXPECT_TRUE(light.tris.empty());
}

TEST_F(LightMeshTest, ShadowLightBehindOneObstacle) {
    // 16 directions 22.5 degrees apart; the box blocks those at -22.5, 0 and 22.5 degrees from
    // +x (outline entries 7, 8, 9): two neighbouring pairs, two quads.
    const float r = 5.0f;
    physics.AddBox("pillar", {2.5f, 0, 0}, {0.5f, 1.2f, 0}, true);
    Light2D& light = BuildLight(tw.world(), [&](Light2D& l) {
        l.lightType = LightTypeSetting::Shadow;
        l.lightRadius = r;
        l.lightDetail = 16;
        l.coneStart = 30.0f;  // ignored by a Shadow light
        l.coneAngle = 90.0f;
    });
    tw.StepFrames(1);
    const float h = static_cast<float>(2 * std::tan(22.5 * M_PI / 180.0));
    const float s = static_cast<float>(r * std::tan(22.5 * M_PI / 180.0));
    ExpectVerts(light.verts, {{2, -h}, {r, -s}, {2, 0}, {r, 0},  // pair (7, 8): A, P, B, Q
                              {2, 0}, {r, 0}, {2, h}, {r, s}});  // pair (8, 9)
    EXPECT_EQ(light.tris, (std::vector<int>{2, 1, 0, 2, 3, 1, 6, 5, 4, 6, 7, 5}));
    ASSERT_EQ(light.normals.size(), 8u);
    ASSERT_EQ(light.colors.size(), 8u);
    // A new light has its UV flag set, so Draw replaces the builder's texture coordinates by the
    // radial ones, which turn with coneStart. Later rebuilds keep the builder's own.
    ASSERT_EQ(light.uvs.size(), 8u);
    const glm::vec2 turned(std::cos(-30 * M_PI / 180) * 0.5 - std::sin(-30 * M_PI / 180) * (-s * 0.5 / r) + 0.5,
                           std::sin(-30 * M_PI / 180) * 0.5 + std::cos(-30 * M_PI / 180) * (-s * 0.5 / r) + 0.5);
    EXPECT_NEAR(light.uvs[1].x, turned.x, 1e-5f);
    EXPECT_NEAR(light.uvs[1].y, turned.y, 1e-5f);
    light.SetLightRadius(r);
    tw.StepFrames(1);
    EXPECT_NEAR(light.uvs[1].x, 1.0f, 1e-5f);
    EXPECT_NEAR(light.uvs[1].y, -s * 0.5f / r + 0.5f, 1e-5f);
}

TEST_F(LightMeshTest, DirectionalLightWithoutCollidersIsTheRectangle) {
    Light2D& light = BuildLight(tw.world(), [](Light2D& l) {
        l.lightType = LightTypeSetting::Directional;
        l.beamSize = 4.0f;
        l.beamRange = 6.0f;
    });
    tw.StepFrames(1);
    ExpectVerts(light.verts, {{-2, -3}, {2, -3}, {-2, 3}, {2, 3}});
    EXPECT_EQ(light.tris, (std::vector<int>{2, 1, 0, 3, 1, 2}));
    ASSERT_EQ(light.uvs.size(), 4u);
    EXPECT_EQ(light.uvs[0], glm::vec2(0, 0));
    EXPECT_EQ(light.uvs[3], glm::vec2(1, 1));
}

TEST_F(LightMeshTest, DirectionalPivotTypesPlaceTheBeam) {
    struct Case {
        PivotPointType type;
        glm::vec3 custom;
        glm::vec2 firstVertex;
    } cases[] = {
        {PivotPointType::Center, {9, 9, 0}, {-2, -3}},
        {PivotPointType::End, {9, 9, 0}, {-2, -6}},
        {PivotPointType::Custom, {1, 2, 0}, {-1, -1}},
    };
    for (const Case& c : cases) {
        Light2D& light = BuildLight(tw.world(), [&](Light2D& l) {
            l.lightType = LightTypeSetting::Directional;
            l.beamSize = 4.0f;
            l.beamRange = 6.0f;
            l.pivotPointType = c.type;
            l.pivotPoint = c.custom;
        });
        tw.StepFrames(1);
        ASSERT_EQ(light.verts.size(), 4u);
        EXPECT_NEAR(light.verts[0].x, c.firstVertex.x, 1e-6f) << static_cast<int>(c.type);
        EXPECT_NEAR(light.verts[0].y, c.firstVertex.y, 1e-6f) << static_cast<int>(c.type);
        // Texture coordinates follow the beam wherever it sits.
        EXPECT_NEAR(light.uvs[0].x, 0.0f, 1e-6f);
        EXPECT_NEAR(light.uvs[0].y, 0.0f, 1e-6f);
    }
}

TEST_F(LightMeshTest, DirectionalBeamOverAFlatWall) {
    // 11 rays 1 apart across a beam 10 wide and 10 long (columns at local x = -5..5). A wall whose
    // top is at y = 0 blocks the columns x = -2..2. The middle column meets it exactly at the
    // world origin, which is a hit like any other.
    physics.AddBox("wall", {0, -0.5f, 0}, {2.5f, 0.5f, 0}, true);
    Light2D& light = BuildLight(tw.world(), [](Light2D& l) {
        l.lightType = LightTypeSetting::Directional;
        l.beamSize = 10.0f;
        l.beamRange = 10.0f;
        l.lightDetail = 11;
    });
    tw.StepFrames(2);  // the first frame has no bounds to look for 2D colliders in
    ASSERT_EQ(light.objs.totalColliders, 1);
    ExpectVerts(light.verts, {{-5, 5}, {-5, -5},   // first column, full
                              {-2, 5}, {-2, -5},   // the lit run ends at the first blocked column
                              {-2, 5}, {-2, 0},    // first blocked column, on the wall
                              {-1, 5}, {2, 0},     // interior hits merged: the middle top pairs with the last hit
                              {2, 5}, {2, -5},     // the lit run resumes at the last blocked column
                              {5, 5}, {5, -5}});   // last column, full
    EXPECT_EQ(light.tris.size(), 5u * 6u);
}

}  // namespace
}  // namespace lf

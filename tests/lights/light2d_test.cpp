// The light component: settings and clamps, the dirty flags and what rebuilds a light, the static
// freeze, toggling, the factory and LookAt.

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

// Drives single lights through stepped frames and judges them by public state: settings, dirty
// flags, vertex lists and the per-frame counters. A typical test builds a light, steps one frame
// so that the first build is done and its flags are used up, changes one thing, then asks
// RebuildsOver how many rebuilds followed. Colliders come from the hand-made boxes in `physics`,
// so a test decides exactly what is in range. Setter tests clear the flags by hand instead, since
// a flag left from earlier would hide a setter that fails to raise it.
class Light2DTest : public ::testing::Test {
protected:
    // Frames in which the light's mesh was rebuilt, over `frames` frames.
    int RebuildsOver(int frames, const std::function<void()>& eachFrame = {}) {
        // The counter holds only the latest frame's total, so it is read after each single step;
        // stepping all the frames at once would lose the earlier ones. It counts lights over the
        // whole world, so the sum equals the number of rebuilt frames only while the test has one
        // light.
        int rebuilds = 0;
        for (int i = 0; i < frames; ++i) {
            // Runs before the step, so the change is seen by the very frame whose rebuilds are
            // counted next. An empty function is skipped.
            if (eachFrame) eachFrame();
            tw.StepFrames(1);
            rebuilds += Light2D::TotalLightsUpdated(tw.world());
        }
        return rebuilds;
    }
    // The order matters: `physics` installs itself in the registry of tw's world and takes itself
    // out again in its destructor, so the world has to be built before it and destroyed after it.
    testing::TestWorld tw;
    testing::FakeLightQueries physics{tw.world()};
    Camera& camera = testing::AddCamera(tw.world());
};

TEST_F(Light2DTest, NewLightHasTheDefaults) {
    Light2D& l = BuildLight(tw.world(), [](Light2D&) {});
    EXPECT_EQ(l.lightType, LightTypeSetting::Radial);
    EXPECT_EQ(l.lightRadius, 1.0f);
    EXPECT_EQ(l.coneStart, 0.0f);
    EXPECT_EQ(l.coneAngle, 360.0f);
    EXPECT_EQ(l.lightColor, (Color{0.8f, 1, 1, 0}));
    EXPECT_EQ(l.lightDetail, 288);
    EXPECT_EQ(l.shadowLayer, 0xFFFFFFFFu);
    EXPECT_FALSE(l.useEvents);
    EXPECT_EQ(l.beamSize, 25.0f);
    EXPECT_EQ(l.beamRange, 10.0f);
    EXPECT_EQ(l.pivotPointType, PivotPointType::Center);
    EXPECT_TRUE(l.EDITOR_SHOW_BOUNDS);
    EXPECT_FALSE(l.EDITOR_SHOW_MESH);
    EXPECT_FALSE(l.allowHideInsideColliders());
    // Activation found or added the mesh holder and the renderer.
    EXPECT_NE(l._filter.get(), nullptr);
    EXPECT_NE(l._renderer.get(), nullptr);
    // The radius is the diagonal of beam size and range: sqrt(25 * 25 + 10 * 10) = 26.93. It is
    // already right before the first frame.
    EXPECT_NEAR(l.DirectionalLightSphereSize(), std::sqrt(25.0f * 25.0f + 100.0f), 1e-4f);
    // The checks above hold straight after building; `initialized` and the default material are
    // only checked once a frame has run.
    tw.StepFrames(1);
    EXPECT_TRUE(l.initialized);
    ASSERT_NE(l._renderer->material, nullptr);
    EXPECT_EQ(l._renderer->material->name, "RadialLight");
}

TEST_F(Light2DTest, SettersClampAndFlag) {
    Light2D& l = BuildLight(tw.world(), [](Light2D&) {});
    tw.StepFrames(1);
    // Each row is a setter, its input, the getter to read back and the value expected. Radius and
    // beam sizes have a floor of 0.001 but no ceiling is met at 1e6; the cone angle is held to
    // 0..360; the cone start is not clamped, so -30 stays. The sweep names reach the same cone
    // values. All rows run on one light, one after another.
    struct Case {
        void (Light2D::*set)(float);
        float in;
        float (Light2D::*get)() const;
        float out;
    } cases[] = {
        {&Light2D::SetLightRadius, 0.0f, &Light2D::LightRadius, 0.001f},
        {&Light2D::SetLightRadius, -4.0f, &Light2D::LightRadius, 0.001f},
        {&Light2D::SetLightRadius, 1e6f, &Light2D::LightRadius, 1e6f},
        {&Light2D::SetLightConeAngle, 400.0f, &Light2D::LightConeAngle, 360.0f},
        {&Light2D::SetLightConeAngle, -5.0f, &Light2D::LightConeAngle, 0.0f},
        {&Light2D::SetSweepSize, 90.0f, &Light2D::SweepSize, 90.0f},
        {&Light2D::SetLightBeamSize, -1.0f, &Light2D::LightBeamSize, 0.001f},
        {&Light2D::SetLightBeamRange, 0.0f, &Light2D::LightBeamRange, 0.001f},
        {&Light2D::SetSweepStart, -30.0f, &Light2D::LightConeStart, -30.0f},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so that a true flag afterwards can only come from this row's
        // setter, even where the clamped value equals the one already stored.
        l.flagMeshUpdate = false;
        (l.*c.set)(c.in);
        EXPECT_EQ((l.*c.get)(), c.out) << c.in;
        EXPECT_TRUE(l.flagMeshUpdate) << c.in;
    }
    // The beam setters keep the Directional query radius in step.
    l.SetLightBeamSize(3.0f);
    l.SetLightBeamRange(4.0f);
    // A 3-4-5 triangle: sqrt(3 * 3 + 4 * 4) = 5.
    EXPECT_FLOAT_EQ(l.DirectionalLightSphereSize(), 5.0f);

    // A colour change must raise the colour flag alone, because the geometry stays as it is and a
    // rebuild would be wasted.
    l.flagColorUpdate = l.flagMeshUpdate = false;
    l.SetLightColor({1, 0, 0, 1});
    EXPECT_TRUE(l.flagColorUpdate);
    EXPECT_FALSE(l.flagMeshUpdate);
    l.flagNormalsUpdate = l.flagCircleUpdate = l.flagColorUpdate = l.flagMeshUpdate = false;
    // The setting's name is not the exact count: Rays_100 stores 96 rays. A new ray count changes
    // the number of vertices, so normals, texture coordinates and colours are flagged along with
    // the mesh.
    l.SetLightDetail(LightDetailSetting::Rays_100);
    EXPECT_EQ(l.lightDetail, 96);
    EXPECT_TRUE(l.flagNormalsUpdate && l.flagCircleUpdate && l.flagColorUpdate && l.flagMeshUpdate);
    l.flagMaterialUpdate = false;
    // Null is a valid argument here and still counts as a change.
    l.SetLightMaterial(nullptr);
    EXPECT_TRUE(l.flagMaterialUpdate);
}

TEST_F(Light2DTest, ShadowEmitterSwitchesTheType) {
    Light2D& l = BuildLight(tw.world(), [](Light2D& x) { x.lightType = LightTypeSetting::Directional; });
    EXPECT_FALSE(l.IsShadowEmitter());
    l.SetIsShadowEmitter(true);
    EXPECT_EQ(l.lightType, LightTypeSetting::Shadow);
    EXPECT_TRUE(l.IsShadowEmitter());
    l.SetLightType(LightTypeSetting::Directional);
    // Switching the emitter off gives Radial whatever the type was. The light is Directional here,
    // not a shadow emitter, and still loses its type.
    l.SetIsShadowEmitter(false);
    EXPECT_EQ(l.lightType, LightTypeSetting::Radial);
}

TEST_F(Light2DTest, PivotPointAloneDoesNotRebuild) {
    Light2D& l = BuildLight(tw.world(), [](Light2D& x) {
        x.lightType = LightTypeSetting::Directional;
        x.pivotPointType = PivotPointType::Custom;
        x.beamSize = 2.0f;
        x.beamRange = 2.0f;
    });
    tw.StepFrames(1);
    // The new pivot is stored without setting the mesh flag, so the old vertices stay until
    // something else causes a rebuild. With a beam 2 wide the first vertex is at pivot.x - 1: -1
    // before, and 5 - 1 = 4 after the rebuild below.
    l.SetDiectionalLightPivotPoint({5, 0, 0});
    EXPECT_EQ(RebuildsOver(3), 0);
    EXPECT_NEAR(l.verts[0].x, -1.0f, 1e-6f);
    l.SetUVOffset({0, 0});  // any change that sets the mesh flag
    EXPECT_EQ(RebuildsOver(1), 1);
    EXPECT_NEAR(l.verts[0].x, 4.0f, 1e-6f);
}

// Vertices are in the light's local space, so with nothing to block the rays the same mesh fits at
// any position and angle.
TEST_F(Light2DTest, MovingWithoutCollidersInRangeDoesNotRebuild) {
    Light2D& l = BuildLight(tw.world(), [](Light2D& x) { x.lightRadius = 2.0f; });
    tw.StepFrames(1);
    EXPECT_EQ(RebuildsOver(5, [&] {
                  l.transform().Translate({0.5f, 0, 0});
                  l.transform().Rotate({0, 0, 10});
              }),
              0);
    EXPECT_FALSE(l.flagObjsInRange);
}

TEST_F(Light2DTest, MovingWithAColliderInRangeRebuilds) {
    // The box spans x = 1.3..1.7, inside the radius of 2, so the shadow it casts depends on where
    // the light stands and how it is turned.
    physics.AddBox("crate", {1.5f, 0, 0}, {0.2f, 0.2f, 0}, true);
    Light2D& l = BuildLight(tw.world(), [](Light2D& x) { x.lightRadius = 2.0f; });
    tw.StepFrames(1);
    EXPECT_TRUE(l.flagObjsInRange);
    EXPECT_EQ(RebuildsOver(3), 0);  // nothing changes
    EXPECT_EQ(RebuildsOver(1, [&] { l.transform().Translate({0, 0.1f, 0}); }), 1);
    EXPECT_EQ(RebuildsOver(1, [&] { l.transform().Rotate({0, 0, 5}); }), 1);
    // One change costs one rebuild; the light must settle again afterwards.
    EXPECT_EQ(RebuildsOver(2), 0);
}

TEST_F(Light2DTest, ColliderCountChangesRebuild) {
    Light2D& l = BuildLight(tw.world(), [](Light2D& x) { x.lightRadius = 2.0f; });
    tw.StepFrames(1);
    testing::FakeBox& a = physics.AddBox("a", {1.5f, 0, 0}, {0.2f, 0.2f, 0}, true);
    EXPECT_EQ(RebuildsOver(1), 1);
    EXPECT_EQ(l.kColliderCount, 1.0f);
    EXPECT_EQ(l.kColliderDistances.size(), 1u);
    // This box is a 3D one while the first is flat. The two kinds are found by different overlap
    // queries but add up in one count, with one distance entry for each collider.
    physics.AddBox("b", {0, 1.5f, 0}, {0.2f, 0.2f, 1}, false);
    EXPECT_EQ(RebuildsOver(1), 1);
    EXPECT_EQ(l.kColliderDistances.size(), 2u);
    // Down to zero rebuilds too, and the shadow goes with the collider.
    a.gameObject().SetActive(false);
    tw.world().Destroy(tw->Find("b"));
    // Both frames rebuild. The five vertices checked below are the centre and the four corners of
    // the unshadowed square.
    EXPECT_EQ(RebuildsOver(2), 2);
    EXPECT_EQ(l.objs.totalColliders, 0);
    EXPECT_EQ(l.verts.size(), 5u);
}

// The box keeps its position, so the collider count and distance stay the same and only its
// rotation or scale can give the change away. The fake boxes ignore both when they answer rays, so
// this tests the detection and not the resulting shape.
TEST_F(Light2DTest, ColliderTurningOrScalingInPlaceRebuilds) {
    testing::FakeBox& box = physics.AddBox("crate", {1.5f, 0, 0}, {0.2f, 0.2f, 0}, true);
    BuildLight(tw.world(), [](Light2D& x) { x.lightRadius = 2.0f; });
    tw.StepFrames(1);
    EXPECT_EQ(RebuildsOver(1, [&] { box.transform().Rotate({0, 0, 30}); }), 1);
    EXPECT_EQ(RebuildsOver(1, [&] { box.transform().localScale = {2, 1, 1}; }), 1);
    // A 2D collider's depth scale is not part of its signature.
    EXPECT_EQ(RebuildsOver(1, [&] { box.transform().localScale = {2, 1, 7}; }), 0);
    EXPECT_EQ(RebuildsOver(2), 0);
}

TEST_F(Light2DTest, StaticLightFreezesAfterFrameFour) {
    testing::FakeBox& box = physics.AddBox("crate", {1.5f, 0, 0}, {0.2f, 0.2f, 0}, true);
    Light2D& l = BuildLight(tw.world(), [](Light2D& x) { x.lightRadius = 2.0f; });
    // Set before any frame is stepped, so the loop below covers exactly frames 1 to 4.
    l.SetIsStatic(true);
    EXPECT_TRUE(l.IsStatic());
    // Frames 1..4 still build: a collider moving in front of it is followed.
    int early = RebuildsOver(4, [&] { box.transform().Translate({0, 0.05f, 0}); });
    EXPECT_EQ(early, 4);
    // A copy, since the light's own list is what the later frames would overwrite.
    const std::vector<glm::vec3> frozen = l.verts;
    // The box goes on moving, so each of these frames has a reason to rebuild. The mesh flag is
    // raised but no build uses it up, which is why it is still set at the end.
    EXPECT_EQ(RebuildsOver(5, [&] { box.transform().Translate({0, 0.05f, 0}); }), 0);
    EXPECT_EQ(l.verts, frozen);
    // Change detection still runs: the signature follows the collider.
    EXPECT_TRUE(l.flagMeshUpdate);
}

TEST_F(Light2DTest, ToggleLightSwitchesTheRendererAtTheNextLateTick) {
    Light2D& l = BuildLight(tw.world(), [](Light2D&) {});
    tw.StepFrames(1);
    MeshRenderer& r = *l._renderer;
    EXPECT_TRUE(r.enabled());
    // The result is the new state, not the argument: the light was on, so it returns false. The
    // call with false further down switches it back on. The renderer follows a frame later.
    EXPECT_FALSE(l.ToggleLight(true));
    EXPECT_TRUE(r.enabled());
    tw.StepFrames(1);
    EXPECT_FALSE(r.enabled());
    EXPECT_TRUE(l.ToggleLight(false));
    tw.StepFrames(1);
    EXPECT_TRUE(r.enabled());
}

TEST_F(Light2DTest, DeactivationHidesAndReactivationShows) {
    Light2D& l = BuildLight(tw.world(), [](Light2D&) {});
    tw.StepFrames(1);
    l.SetEnabled(false);  // what the round-gated lights do
    EXPECT_FALSE(l.lightEnabled);
    // Unlike ToggleLight, disabling the component hides the renderer at once, with no frame in
    // between. On the way back the renderer is checked after the next frame.
    EXPECT_FALSE(l._renderer->enabled());
    l.SetEnabled(true);
    EXPECT_TRUE(l.lightEnabled);
    tw.StepFrames(1);
    EXPECT_TRUE(l._renderer->enabled());
}

TEST_F(Light2DTest, CreateMakesANamedLight) {
    // The two numbers after the colour depend on the type. A Directional light takes them as beam
    // size and range, here 3 and 90, and keeps its default radius of 1.
    Light2D* d = Light2D::Create(tw.world(), {1, 2, 3}, Color{1, 0.5f, 0, 1}, 3.0f, 90,
                                 LightDetailSetting::Rays_100, true, LightTypeSetting::Directional);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->gameObject().name, "New 2D-Directional");
    EXPECT_EQ(d->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(d->beamSize, 3.0f);
    EXPECT_EQ(d->beamRange, 90.0f);
    EXPECT_EQ(d->lightRadius, 1.0f);
    EXPECT_EQ(d->lightDetail, 96);
    EXPECT_TRUE(d->useEvents);
    EXPECT_EQ(d->lightType, LightTypeSetting::Directional);
    ASSERT_NE(d->lightMaterial, nullptr);
    EXPECT_EQ(d->lightMaterial->name, "RadialLight");
    EXPECT_FLOAT_EQ(d->DirectionalLightSphereSize(), std::sqrt(9.0f + 8100.0f));

    // For a Shadow light the same two numbers are radius and cone angle, and they are clamped as
    // in the setters: -2 becomes 0.001 and 400 becomes 360. This overload also takes a material,
    // here null.
    Light2D* r = Light2D::Create(tw.world(), {0, 0, 0}, nullptr, Color{}, -2.0f, 400,
                                 LightDetailSetting::Rays_16, false, LightTypeSetting::Shadow);
    EXPECT_EQ(r->gameObject().name, "New 2D-Shadow");
    EXPECT_EQ(r->lightRadius, 0.001f);
    EXPECT_EQ(r->coneAngle, 360.0f);
    EXPECT_EQ(r->beamSize, 25.0f);
    tw.StepFrames(1);
    // An empty material is filled with "RadialLight" at the first draw.
    ASSERT_NE(r->lightMaterial, nullptr);
    EXPECT_EQ(r->lightMaterial->name, "RadialLight");
}

TEST_F(Light2DTest, LookAtTurnsTheConeOrTheBeamAtTheTarget) {
    // A Radial light turns its local +x to the target.
    Light2D& radial = BuildLight(tw.world(), [](Light2D&) {});
    // Away from the origin, so that the direction must be taken from the light: (4, 5) - (1, 1) =
    // (3, 4), of length 5, gives (0.6, 0.8). Aiming along the bare target position would give
    // about (0.62, 0.78).
    radial.transform().SetPosition({1, 1, 0});
    radial.LookAt(glm::vec3(4, 5, 0));
    glm::vec3 x = radial.transform().right();
    EXPECT_NEAR(x.x, 0.6f, 1e-5f);
    EXPECT_NEAR(x.y, 0.8f, 1e-5f);
    EXPECT_NEAR(radial.transform().forward().z, 1.0f, 1e-5f);  // still in the world XY plane

    // A Directional light built as one sends its rays (local -y) at the target.
    Light2D& beam = BuildLight(tw.world(), [](Light2D& l) { l.lightType = LightTypeSetting::Directional; });
    GameObject& target = tw->CreateObject("target");
    target.transform().SetPosition({-3, 0, 0});
    beam.LookAt(target);
    const glm::vec3 down = -beam.transform().up();
    EXPECT_NEAR(down.x, -1.0f, 1e-5f);
    EXPECT_NEAR(down.y, 0.0f, 1e-5f);

    // One made by Create keeps the Radial correction: its +x points at the target instead.
    Light2D* made = Light2D::Create(tw.world(), {0, 0, 0}, nullptr, Color{}, 2.0f, 5,
                                    LightDetailSetting::Rays_16, false, LightTypeSetting::Directional);
    // The same target as above, so the difference comes from how the light was made and not from
    // where it aims.
    made->LookAt(target.transform());
    EXPECT_NEAR(made->transform().right().x, -1.0f, 1e-5f);
}

TEST_F(Light2DTest, CountersHoldTheFrameTotals) {
    BuildLight(tw.world(), [](Light2D&) {});
    Light2D& b = BuildLight(tw.world(), [](Light2D&) {});
    tw.StepFrames(1);
    EXPECT_EQ(Light2D::TotalLightsUpdated(tw.world()), 2);
    EXPECT_EQ(Light2D::TotalLightsRendered(tw.world()), 0);  // the first draw is not counted
    // With nothing changed, both lights are drawn from their existing meshes: none updated, two
    // rendered. The totals start afresh each frame and do not add up.
    tw.StepFrames(1);
    EXPECT_EQ(Light2D::TotalLightsUpdated(tw.world()), 0);
    EXPECT_EQ(Light2D::TotalLightsRendered(tw.world()), 2);
    b.ToggleLight(false);  // hidden lights are not visible
    tw.StepFrames(1);
    EXPECT_EQ(Light2D::TotalLightsRendered(tw.world()), 1);
}

}  // namespace
}  // namespace lf

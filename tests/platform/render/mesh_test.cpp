// Meshes: bounds in local and world space, visibility, and drawing with vertex colours, a
// texture and a blend mode.

#include <gtest/gtest.h>

#include "render_scene.h"

namespace lf::testing {
namespace {

// Checks meshes through numbers and through pixels. Quad builds a square lying flat in the world
// and hands back its renderer, through which a test can then change the material, the sorting
// order or the mesh itself. The drawing tests render one frame and sample it at world positions
// chosen to fall just inside, just outside or on either side of the square's diagonal. The bounds
// test renders nothing and compares the computed boxes directly.
class MeshTest : public RenderScene {
protected:
    // A flat quad of side `side` at (x, z), corners coloured bottom-left, bottom-right,
    // top-right, top-left.
    MeshRenderer& Quad(float x, float z, float side, const Color32 (&colors)[4]) {
        GameObject& o = tw->CreateObject("Quad");
        o.transform().localPosition = {x, 0, z};
        o.transform().SetLocalEulerAngles({90, 0, 0});
        auto mesh = std::make_shared<Mesh>();
        // Corners lie half a side from the centre: a side of 4 reaches from -2 to 2, so a sample
        // at 1.9 is just inside.
        const float h = side * 0.5f;
        mesh->vertices = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
        mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        mesh->colors.assign(std::begin(colors), std::end(colors));
        // Both triangles share the diagonal from corner 0 to corner 2: the first covers the
        // bottom-right half, the second the top-left half.
        mesh->triangles = {0, 1, 2, 0, 2, 3};
        mesh->MarkChanged();
        o.AddComponent<MeshFilter>().mesh = mesh;
        return o.AddComponent<MeshRenderer>();
    }
};

TEST_F(MeshTest, BoundsFollowTheVerticesAndTheObject) {
    Mesh mesh;
    // The lowest values are (-1, -1, 0) and the highest (3, 2, 1), which gives the centre (1, 0.5,
    // 0.5) and half sizes (2, 1.5, 0.5).
    mesh.vertices = {{-1, 0, 0}, {3, 2, 0}, {0, -1, 1}};
    mesh.MarkChanged();
    EXPECT_EQ(mesh.bounds().center, glm::vec3(1, 0.5f, 0.5f));
    EXPECT_EQ(mesh.bounds().extents, glm::vec3(2, 1.5f, 0.5f));
    // The bounds were already read once, so a box kept from before this vertex would still start
    // at -1.
    mesh.vertices.push_back({-5, 0, 0});
    mesh.MarkChanged();
    EXPECT_EQ(mesh.bounds().min().x, -5);

    const Color32 white[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    MeshRenderer& quad = Quad(4, -2, 2, white);
    // Lying flat: local XY becomes world X-Z.
    const Bounds b = quad.bounds();
    EXPECT_NEAR(b.center.x, 4, 1e-5);
    EXPECT_NEAR(b.center.z, -2, 1e-5);
    EXPECT_NEAR(b.extents.x, 1, 1e-5);
    EXPECT_NEAR(b.extents.z, 1, 1e-5);
    EXPECT_NEAR(b.extents.y, 0, 1e-5);
    EXPECT_TRUE(quad.isVisible());
    quad.transform().localPosition.x = 30;  // the view is 17.8 units wide
    EXPECT_FALSE(quad.isVisible());
}

TEST_F(MeshTest, VertexColoursAreInterpolatedAcrossTheMesh) {
    const Color32 corners[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    Quad(0, 0, 4, corners);
    renderer->RenderFrame();
    Keep("mesh_colours");
    // Each sample is 0.1 in from a corner, 2.5 percent of the side, so that corner keeps at least
    // 95 percent of the weight: about 242 of 255, well clear of the limit of 220.
    const Color32 bl = PixelAtWorld(-1.9f, -1.9f), br = PixelAtWorld(1.9f, -1.9f), tr = PixelAtWorld(1.9f, 1.9f);
    EXPECT_GT(bl.r, 220);
    EXPECT_LT(bl.g, 30);
    EXPECT_GT(br.g, 220);
    EXPECT_LT(br.r, 30);
    EXPECT_GT(tr.b, 220);
    EXPECT_EQ(renderer->stats().meshes, 1);
}

TEST_F(MeshTest, MaterialTextureTintAndBlendApply) {
    Sprite("engine/solid", 0, 0, {10, 10}, Color::Hex(0x404040FF));
    const Color32 white[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    MeshRenderer& glow = Quad(0, 0, 4, white);
    auto material = std::make_shared<Material>();
    material->texture = "@radial";
    material->blend = BlendMode::Additive;
    material->color = Color{0.5f, 0.25f, 0.0f, 1};
    glow.material = material;
    // The glow has to be drawn after the opaque floor, which would otherwise cover it.
    glow.sortingOrder = 1;
    renderer->RenderFrame();
    // The quad ends at 2, so 1.95 is still on it, while 3 shows the floor alone.
    const Color32 centre = PixelAtWorld(0, 0), rim = PixelAtWorld(1.95f, 0), outside = PixelAtWorld(3, 0);
    EXPECT_NEAR(centre.r, 0x40 + 128, 4);  // added on top of the grey floor, tinted
    EXPECT_NEAR(centre.g, 0x40 + 64, 4);
    EXPECT_NEAR(centre.b, 0x40, 2);
    EXPECT_LT(rim.r, centre.r);           // the gradient fades to the rim
    EXPECT_EQ(outside, (Color32{0x40, 0x40, 0x40, 255}));
}

TEST_F(MeshTest, TextureCoordinatesOutsideTheTextureStillDraw) {
    const Color32 white[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    MeshRenderer& quad = Quad(0, 0, 2, white);
    quad.material = std::make_shared<Material>();
    quad.material->texture = "@white";
    // The pixel checked lies midway between corners 0 and 2, at texture position (0.4995, 0.75),
    // so what is tested is that corners out of range do not make the quad vanish.
    quad.mesh()->uv = {{-0.001f, 0}, {1.002f, 0}, {1, 1.5f}, {0, 1}};
    renderer->RenderFrame();
    EXPECT_EQ(Brightness(PixelAtWorld(0, 0)), 255);
}

TEST_F(MeshTest, BadTriangleIndicesAreSkippedNotRead) {
    const Color32 white[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    MeshRenderer& quad = Quad(0, 0, 2, white);
    Mesh& mesh = *quad.mesh();
    // The quad has four vertices, so 99 is past the end and -3 before the start.
    mesh.triangles = {0, 1, 2, 0, 2, 99, 0, -3, 1, 0, 2};  // one good triangle, two bad, a stray pair
    mesh.MarkChanged();
    renderer->RenderFrame();
    EXPECT_EQ(Brightness(PixelAtWorld(0.5f, -0.5f)), 255);  // inside the good triangle
    EXPECT_EQ(Brightness(PixelAtWorld(-0.5f, 0.5f)), 0);    // the other half is gone
}

}  // namespace
}  // namespace lf::testing

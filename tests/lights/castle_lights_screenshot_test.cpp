// The Castle map drawn with its lights: walls, doors and solid props cast hard shadows into the
// light map, and the rooms without a lit brazier stay dark. The map is set up here with plain
// colliders and pictures (the match's own map builder adds its behaviours on top of the same).
// LF_SHOT=<file.png> keeps the picture for a look.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "game/map_data.h"
#include "light_test_support.h"
#include "lights/light2d.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "support/test_world.h"

namespace lf {
namespace {

// Hangs a sprite on the parent as a child of its own. The 90 degree pitch lays the picture flat on
// the floor plane, while the parent keeps only its yaw, so the collider stays upright and the
// picture still turns with it.
void Picture(World& w, GameObject& parent, const std::string& sprite, glm::vec2 size, int order) {
    GameObject& p = w.CreateObject(sprite, &parent);
    p.transform().SetLocalEulerAngles({90, 0, 0});
    auto& s = p.AddComponent<SpriteRenderer>();
    s.sprite = sprite;
    s.size = size;
    s.sortingOrder = order;
}

GameObject& Solid(World& w, const MapBox& box, const std::string& sprite, int order, bool collider = true) {
    GameObject& o = w.CreateObject(box.name);
    o.transform().SetPosition({box.center.x, 0, box.center.y});
    o.transform().SetEulerAngles({0, box.yaw, 0});
    if (collider) o.AddComponent<BoxCollider>().size = {box.size.x, 2.5f, box.size.y};
    if (!sprite.empty()) Picture(w, o, sprite, box.size, order);
    return o;
}

TEST(CastleLightsTest, DarkRoomsAndHardShadows) {
    const MapLoadResult loaded = LoadMapFile(std::filesystem::path(LF_ASSET_DIR) / "maps" / "castle.tmj");
    ASSERT_TRUE(loaded) << loaded.error;
    const MapData& map = *loaded.map;
    testing::TestWorld tw;
    World& w = tw.world();
    Renderer& renderer = *w.GetService<Renderer>();
    renderer.ambientLight = {map.ambient.r, map.ambient.g, map.ambient.b, 1};
    GameObject& cam = w.CreateObject("camera");
    // The orthographic size is half the visible height, so half the map's height fits the map from
    // top to bottom.
    cam.AddComponent<Camera>().orthographicSize = map.size.y / 2.0f;

    const MapFloor& f = map.floor;
    for (int row = 0; row < f.rows; ++row)
        for (int col = 0; col < f.columns; ++col) {
            // Tiles are stored row by row, and a negative entry is a gap with nothing to draw.
            const int t = f.tiles[static_cast<size_t>(row * f.columns + col)];
            if (t < 0) continue;
            MapBox tile;
            // The map is centred on the origin and row 0 is at the top, so z falls as the row
            // grows. On a 40 x 30 map with tiles of 2, row 0, column 0 has its centre at x = 1 -
            // 20 = -19 and z = 15 - 1 = 14.
            tile.center = {(static_cast<float>(col) + 0.5f) * f.tileSize - map.size.x / 2,
                           map.size.y / 2 - (static_cast<float>(row) + 0.5f) * f.tileSize};
            tile.size = {f.tileSize, f.tileSize};
            Solid(w, tile, f.sprites[static_cast<size_t>(t)], -100, false);
        }
    for (const MapDecor& d : map.decor) Solid(w, d.box, d.sprite, -50, false);
    for (const MapWall& wall : map.walls) Solid(w, wall.box, wall.sprite, 20);
    // Props that are not solid get no collider, so light passes over them.
    for (const MapProp& p : map.props) Solid(w, p.box, p.sprite, 5, p.solid);
    for (const MapDoor& d : map.doors) Solid(w, d.box, d.sprite.empty() ? "door_wood" : d.sprite, 20);
    int lit = 0;
    std::vector<Light2D*> lights;
    for (const MapLight& l : map.lights) {
        if (l.HabilitadoEnRonda != 0) continue;  // dark until its round
        Light2D& light = testing::BuildLight(w, [&](Light2D& x) {
            x.transform().SetPosition({l.box.center.x, 0.05f, l.box.center.y});
            x.transform().SetLocalEulerAngles({90, 0, 0});
            x.lightRadius = l.lightRadius;
            x.lightColor = {l.lightColor.r, l.lightColor.g, l.lightColor.b, l.lightColor.a};
            x.coneAngle = l.coneAngle;
            x.coneStart = l.coneStart;
            x.lightDetail = l.lightDetail;
        });
        lights.push_back(&light);
        ++lit;
    }
    // With no light burning from the start, the brightness comparison below would have nothing to
    // measure.
    ASSERT_GT(lit, 0);
    tw.StepFrames(2);

    testing::TempDir dir;
    const char* keep = std::getenv("LF_SHOT");
    const std::filesystem::path file = keep != nullptr ? std::filesystem::path(keep) : dir.path() / "castle.png";
    ASSERT_TRUE(renderer.CaptureScreenshot(file));

    // Next to a lit brazier the floor is bright; where a light still waits for its round it is
    // dark. Somewhere in the picture it is almost black.
    const Camera& view = *renderer.mainCamera();
    // Reads the floor 0.4 units off the given point in x and z, so the sample is not taken at the
    // exact centre of the light. The result is the sum of the three channels, 0 to 765.
    auto brightness = [&](glm::vec2 p) {
        const glm::vec2 px = view.WorldToScreenPoint({p.x + 0.4f, 0, p.y + 0.4f});
        const Color32 c = renderer.ReadPixel(static_cast<int>(px.x), static_cast<int>(px.y));
        return c.r + c.g + c.b;
    };
    // Both start at the far end of their range, so the first sample replaces them: litMin keeps
    // the dimmest lit spot and darkMax the brightest waiting one.
    int litMin = 255 * 3, darkMax = 0, waiting = 0;
    for (const MapLight& l : map.lights) {
        if (l.HabilitadoEnRonda == 0) {
            litMin = std::min(litMin, brightness(l.box.center));
        } else if (l.lightRadius < 20) {
            // Waiting lights with a radius of 20 or more are left out of the dark samples.
            darkMax = std::max(darkMax, brightness(l.box.center));
            ++waiting;
        }
    }
    // If no light were waiting, darkMax would stay 0 and the next check would pass on almost any
    // picture.
    ASSERT_GT(waiting, 0);
    // The worst cases are compared: with a darkMax of 60, even the dimmest lit spot must reach
    // 181.
    EXPECT_GT(litMin, 3 * darkMax);
    const glm::ivec2 size = renderer.screenSize();
    int darkest = 255 * 3;
    // Samples a grid of every 16th pixel, starting 8 in from the edge, which is enough to find a
    // dark room without reading the whole picture.
    for (int y = 8; y < size.y; y += 16)
        for (int x = 8; x < size.x; x += 16) {
            const Color32 c = renderer.ReadPixel(x, y);
            darkest = std::min(darkest, c.r + c.g + c.b);
        }
    // The sum of three channels is below 30, so they average under 10 out of 255.
    EXPECT_LT(darkest, 30);
}

}  // namespace
}  // namespace lf

namespace lf {
namespace {

// The smallest case of the same drawing: one white light at the origin over a plain floor, with no
// walls, so only the radius decides what is bright.
TEST(LightDrawingTest, ALightBrightensTheFloorAroundIt) {
    testing::TestWorld tw;
    World& w = tw.world();
    Renderer& renderer = *w.GetService<Renderer>();
    // Faint but not zero, so the unlit sample normally has a brightness of its own to compare
    // with.
    renderer.ambientLight = {0.05f, 0.05f, 0.05f, 1};
    w.CreateObject("camera").AddComponent<Camera>().orthographicSize = 6;
    MapBox floor;
    floor.size = {30, 20};
    Solid(w, floor, "floor_flagstone", -100, false);
    testing::BuildLight(w, [](Light2D& l) {
        l.transform().SetLocalEulerAngles({90, 0, 0});
        l.lightRadius = 3;
        l.lightColor = {1, 1, 1, 1};
    });
    tw.StepFrames(1);
    renderer.RenderFrame();
    const Camera& cam = *renderer.mainCamera();
    auto brightness = [&](glm::vec3 p) {
        const glm::vec2 s = cam.WorldToScreenPoint(p);
        const Color32 c = renderer.ReadPixel(static_cast<int>(s.x), static_cast<int>(s.y));
        return c.r + c.g + c.b;
    };
    // The first point is about 0.42 units from the light, well within its radius of 3. The second
    // is 5 units away, still on the 30 wide floor but beyond the light, so it shows the ambient
    // level alone.
    EXPECT_GT(brightness({0.3f, 0, 0.3f}), 3 * brightness({5, 0, 0}));
}

}  // namespace
}  // namespace lf

#include "game/map_builder.h"

#include <cmath>
#include <string>

#include "game/map_data.h"
#include "lights/light2d.h"
#include "match/illum_script.h"
#include "match/puerta_script.h"
#include "match/spawn_point_script.h"
#include "match/ventana_madera_script.h"
#include "match/ventana_script.h"
#include "platform/nav/nav_obstacle.h"
#include "platform/nav/navigation.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/world.h"
#include "shared/layers.h"
#include "shared/names.h"
#include "shared/tags.h"

namespace lf {

namespace {

constexpr float kWallHeight = 2.5f;  // Y extent of the map's boxes; contacts ignore it
constexpr float kDoorReach = 0.8f;   // how far in front of a door a hero is shown its hint
constexpr float kWindowReach = 1.0f; // how far from a window a hero can repair it
constexpr float kAgentRadius = 0.4f;  // zombies' half width: paths keep this far from walls
constexpr float kLightHeight = 0.05f; // lights lie just above the floor

// An object of the map placed on its box: centre on the ground, turned by the box's yaw.
GameObject& Place(World& w, GameObject& parent, const MapBox& box, const std::string& fallback) {
    GameObject& o = w.CreateObject(box.name.empty() ? fallback : box.name, &parent);
    o.transform().localPosition = {box.center.x, 0.0f, box.center.y};
    o.transform().SetLocalEulerAngles({0.0f, box.yaw, 0.0f});
    return o;
}

// A flat picture under `parent`. Map pictures are drawn with their long side across; the picture
// is turned so that side lies along the longer side of `size` (X, Z).
SpriteRenderer& AddPicture(World& w, GameObject& parent, const std::string& sprite, glm::vec2 size, glm::vec2 offset,
                           int order) {
    GameObject& p = w.CreateObject(sprite, &parent);
    const bool alongZ = size.y > size.x;
    p.transform().localPosition = {offset.x, 0.0f, offset.y};
    p.transform().SetLocalEulerAngles({90.0f, alongZ ? 90.0f : 0.0f, 0.0f});
    auto& r = p.AddComponent<SpriteRenderer>();
    r.sprite = sprite;
    r.size = alongZ ? glm::vec2(size.y, size.x) : size;
    r.sortingOrder = order;
    return r;
}

// A long picture drawn as square-ish pieces along its long side, so its pattern is not stretched.
void AddTiledPicture(World& w, GameObject& parent, const std::string& sprite, glm::vec2 size, int order) {
    const bool alongZ = size.y > size.x;
    const float length = alongZ ? size.y : size.x;
    const float width = alongZ ? size.x : size.y;
    const int pieces = std::max(1, static_cast<int>(std::lround(length / width)));
    const float piece = length / static_cast<float>(pieces);
    for (int i = 0; i < pieces; ++i) {
        const float at = -length / 2.0f + piece * (static_cast<float>(i) + 0.5f);
        const glm::vec2 offset = alongZ ? glm::vec2(0.0f, at) : glm::vec2(at, 0.0f);
        AddPicture(w, parent, sprite, alongZ ? glm::vec2(width, piece) : glm::vec2(piece, width), offset, order);
    }
}

BoxCollider& AddBox(GameObject& o, glm::vec2 size, bool trigger, bool navigationStatic) {
    auto& c = o.AddComponent<BoxCollider>();
    c.size = {size.x, kWallHeight, size.y};
    c.SetTrigger(trigger);
    c.navigationStatic = navigationStatic;
    return c;
}

// The box grown by `reach` on both sides of its thin axis: the zone a hero touches.
glm::vec2 Reach(glm::vec2 size, float reach) {
    return size.x >= size.y ? glm::vec2(size.x, size.y + 2.0f * reach) : glm::vec2(size.x + 2.0f * reach, size.y);
}

void BuildFloor(World& w, GameObject& root, const MapData& map) {
    const MapFloor& f = map.floor;
    if (f.tiles.empty()) return;
    GameObject& floor = w.CreateObject("Floor", &root);
    for (size_t i = 0; i < f.tiles.size(); ++i) {
        if (f.tiles[i] < 0) continue;
        const int col = static_cast<int>(i) % f.columns, row = static_cast<int>(i) / f.columns;
        const glm::vec2 at{(static_cast<float>(col) + 0.5f) * f.tileSize - map.size.x / 2.0f,
                           map.size.y / 2.0f - (static_cast<float>(row) + 0.5f) * f.tileSize};
        // A hair larger than the grid, so no seam shows between neighbours.
        const float side = f.tileSize * 1.02f;
        // Fixed art beneath everything that moves: composed once into one picture.
        AddPicture(w, floor, f.sprites[static_cast<size_t>(f.tiles[i])], {side, side}, at, map_sorting::kFloor).isStatic = true;
    }
}

void BuildWalls(World& w, GameObject& root, const MapData& map) {
    for (const MapWall& wall : map.walls) {
        GameObject& o = Place(w, root, wall.box, "wall");
        o.tag = tag::kPared;
        o.layer = layer::kMapSolid;
        AddBox(o, wall.box.size, false, true);
        AddTiledPicture(w, o, wall.sprite, wall.box.size, map_sorting::kWalls);
    }
}

void BuildProps(World& w, GameObject& root, const MapData& map) {
    for (const MapProp& prop : map.props) {
        GameObject& o = Place(w, root, prop.box, prop.sprite);
        o.tag = tag::kStuff;
        o.layer = prop.shadow ? layer::kMapSolid : layer::kMapLowSolid;
        if (prop.solid) AddBox(o, prop.box.size, false, true);
        AddPicture(w, o, prop.sprite, prop.box.size, {}, map_sorting::kProps);
    }
    for (const MapDecor& decor : map.decor) {
        GameObject& o = Place(w, root, decor.box, decor.sprite);
        AddPicture(w, o, decor.sprite, decor.box.size, {}, map_sorting::kDecor).isStatic = true;
    }
}

// A door: the door object holds its script, its carving obstacle and the hint trigger (layer of
// triggers, so lights pass it); its first child, the leaf, is the solid part arrows stick in.
void BuildDoors(World& w, GameObject& root, const MapData& map) {
    for (const MapDoor& door : map.doors) {
        GameObject& o = Place(w, root, door.box, "door");
        o.tag = tag::kPuerta;
        o.layer = layer::kMapTrigger;
        o.AddComponent<PuertaScript>().desapareceEnRonda = door.desapareceEnRonda;
        AddBox(o, Reach(door.box.size, kDoorReach), true, false);
        GameObject& leaf = w.CreateObject("door leaf", &o);
        leaf.tag = tag::kPuerta;
        leaf.layer = layer::kMapSolid;
        AddBox(leaf, door.box.size, false, false);
        AddPicture(w, leaf, door.sprite, door.box.size, {}, map_sorting::kWalls);
        auto& obstacle = o.AddComponent<NavObstacle>();
        obstacle.size = {door.box.size.x, kWallHeight, door.box.size.y};
        obstacle.carving = true;
    }
}

// A window: the frame holds its script and the repair trigger; its first child is the boards,
// solid, which zombies wear down; the sill picture shows once they are gone.
void BuildWindows(World& w, GameObject& root, const MapData& map) {
    for (const MapWindow& window : map.windows) {
        GameObject& o = Place(w, root, window.box, "window");
        o.tag = window.tag;
        o.layer = layer::kMapTrigger;
        auto& v = o.AddComponent<VentanaScript>();
        v.habilitadaEnRonda = window.habilitadaEnRonda;
        v.timeUnfixable = window.timeUnfixable;
        AddBox(o, Reach(window.box.size, kWindowReach), true, false);
        GameObject& boards = w.CreateObject("boards", &o);
        boards.layer = layer::kMapSolid;
        boards.AddComponent<VentanaMaderaScript>();
        AddBox(boards, window.box.size, false, false);
        AddPicture(w, boards, "window_boards", window.box.size, {}, map_sorting::kBoards);
        GameObject& sill = w.CreateObject("sill", &o);
        AddPicture(w, sill, "window_sill", window.box.size, {}, map_sorting::kWindowSill);
    }
}

// Spawn points are flat rectangles: scale X spans world X and scale Y world Z.
void BuildSpawnPoints(World& w, GameObject& root, const MapData& map) {
    for (const MapSpawnPoint& spawn : map.spawnPoints) {
        GameObject& o = w.CreateObject(spawn.box.name.empty() ? "spawn point" : spawn.box.name, &root);
        o.tag = tag::kSpawn;
        o.transform().localPosition = {spawn.box.center.x, 0.0f, spawn.box.center.y};
        o.transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        o.transform().localScale = {spawn.box.size.x, spawn.box.size.y, 1.0f};
        auto& s = o.AddComponent<SpawnPointScript>();
        s.seActivaEnRonda = spawn.seActivaEnRonda;
        s.activado = spawn.seActivaEnRonda == 1;
    }
}

// Map lights lie flat (their local XY plane on the ground) and are shadowed by the map's solid
// parts only, so zombies walking by never make them rebuild.
void BuildLights(World& w, GameObject& root, const MapData& map) {
    for (const MapLight& l : map.lights) {
        GameObject& o = w.CreateObject(l.box.name.empty() ? "light" : l.box.name, &root);
        o.transform().localPosition = {l.box.center.x, kLightHeight, l.box.center.y};
        o.transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        auto& light = o.AddComponent<Light2D>();
        light.lightRadius = l.lightRadius;
        light.lightColor = {l.lightColor.r, l.lightColor.g, l.lightColor.b, l.lightColor.a};
        light.coneAngle = l.coneAngle;
        light.coneStart = l.coneStart;
        light.lightDetail = l.lightDetail;
        light.shadowLayer = 1u << layer::kMapSolid;
        o.AddComponent<IllumScript>().HabilitadoEnRonda = l.HabilitadoEnRonda;
        if (l.HabilitadoEnRonda == 0) o.tag = tag::kLuzActivada;
    }
}

// The walkable floor is the whole map; walls and props are cut out, doors carve while they stand.
void BuildNavigation(World& w, const MapData& map) {
    Navigation* nav = w.GetService<Navigation>();
    if (nav == nullptr) return;
    NavBuildDef def;
    def.agentRadius = kAgentRadius;
    def.boundsMin = {-map.size.x / 2.0f, 0.0f, -map.size.y / 2.0f};
    def.boundsMax = {map.size.x / 2.0f, kWallHeight, map.size.y / 2.0f};
    if (!nav->Build(def)) w.log.Error("Map \"" + map.file + "\": its navigation mesh could not be built.");
}

}  // namespace

BuiltMap BuildMap(World& w, const MapData& map) {
    BuiltMap built;
    GameObject& root = w.CreateObject(map_object::kRoot);
    built.root = &root;
    BuildFloor(w, root, map);
    BuildWalls(w, root, map);
    BuildProps(w, root, map);
    BuildDoors(w, root, map);
    BuildWindows(w, root, map);
    BuildSpawnPoints(w, root, map);
    BuildLights(w, root, map);

    GameObject& start = w.CreateObject(object_name::kHeroStart, &root);
    built.heroStart = {map.heroStart.x, 0.0f, map.heroStart.y};
    start.transform().localPosition = built.heroStart;

    if (Renderer* renderer = w.GetService<Renderer>())
        renderer->ambientLight = {map.ambient.r, map.ambient.g, map.ambient.b, map.ambient.a};
    BuildNavigation(w, map);
    return built;
}

}  // namespace lf

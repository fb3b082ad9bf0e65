/*
 * Checks that map text in Tiled's JSON format becomes MapData in world units or is refused with a
 * one-line error. GoodMap is the shared starting point: one test reads it as it is, another
 * damages a fresh copy for each case, and a third parses it against a folder of sprites. ParseMap
 * takes text and LoadMapFile a path; both return a result to be tested before its map is read. The
 * last two tests load the castle and burgh maps and measure the room around the heroes' starts.
 */
#include "game/map_data.h"

#include <cmath>

#include "game/hero_template.h"
#include "heroes/movement.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "support/test_world.h"

namespace lf::testing {
namespace {

using nlohmann::json;

json Prop(const std::string& name, const std::string& type, json value) {
    return {{"name", name}, {"type", type}, {"value", std::move(value)}};
}

json Rect(int id, const std::string& name, double x, double y, double w, double h, json props = json::array()) {
    return {{"id", id}, {"name", name}, {"x", x}, {"y", y}, {"width", w}, {"height", h},
            {"rotation", 0}, {"visible", true}, {"properties", std::move(props)}};
}

json Layer(const std::string& name, json objects) {
    return {{"type", "objectgroup"}, {"name", name}, {"objects", std::move(objects)}};
}

// A small valid map: 4 x 3 tiles of 64 px at 32 px per unit, so 8 x 6 world units.
json GoodMap() {
    // Tiles run row by row from the top left. With firstgid 1 below, id 1 is the first sprite, id
    // 2 the second and 0 no tile, so index 2 holds sprite 1 and index 8, the first of the third
    // row, is empty.
    json floor = {{"type", "tilelayer"}, {"name", "Suelo"}, {"width", 4}, {"height", 3},
                  {"data", {1, 1, 2, 1, 1, 1, 1, 1, 0, 1, 1, 1}}};
    json tileset = {{"firstgid", 1}, {"name", "floors"}, {"tilewidth", 64}, {"tileheight", 64},
                    {"tiles", {{{"id", 0}, {"image", "../sprites/floor_a.svg"}},
                               {{"id", 1}, {"image", "../sprites/floor_b.svg"}}}}};
    // 128, 96 px is 4, 3 units, the exact middle of the 8 x 6 map. The position checks count on
    // the start and the world origin being the same point.
    json start = {{"id", 9}, {"name", "start"}, {"x", 128}, {"y", 96}, {"point", true}};
    return {{"type", "map"}, {"orientation", "orthogonal"}, {"infinite", false},
            {"width", 4}, {"height", 3}, {"tilewidth", 64}, {"tileheight", 64},
            {"properties", {Prop("name", "string", "Test")}},
            {"tilesets", {tileset}},
            {"layers",
             {floor,
              Layer("Pared", {Rect(1, "north wall", 0, 0, 256, 16)}),
              Layer("Puerta", {Rect(2, "door", 64, 16, 32, 16, {Prop("desapareceEnRonda", "int", 3)})}),
              Layer("Ventana", {Rect(3, "window", 160, 0, 32, 16,
                                     {Prop("tag", "string", "VentanaHabilitada"),
                                      Prop("habilitadaEnRonda", "int", 0),
                                      Prop("timeUnfixable", "float", 4.5)})}),
              Layer("Spawn", {Rect(4, "outside", 0, 160, 64, 32, {Prop("seActivaEnRonda", "int", 1)}),
                              Rect(5, "cellar", 192, 160, 64, 32, {Prop("seActivaEnRonda", "int", 5)})}),
              Layer("Luz", {{{"id", 6}, {"name", "torch"}, {"x", 32}, {"y", 32}, {"point", true},
                             {"properties", {Prop("HabilitadoEnRonda", "int", 3),
                                             Prop("lightRadius", "float", 6),
                                             Prop("lightColor", "color", "#ffffc080")}}}}),
              Layer("Stuff", {Rect(7, "barrel", 96, 96, 32, 32, {Prop("sprite", "string", "barrel")})}),
              Layer("Inicio", {start})}}};
}

TEST(MapData, ReadsEveryKindInWorldUnits) {
    MapLoadResult r = ParseMap(GoodMap().dump(), "test.tmj");
    // ASSERT rather than EXPECT, because the next line needs a map to refer to.
    ASSERT_TRUE(r) << r.error;
    const MapData& m = *r.map;
    EXPECT_EQ(m.name, "Test");
    EXPECT_FLOAT_EQ(m.size.x, 8.0f);
    EXPECT_FLOAT_EQ(m.size.y, 6.0f);
    // The heroes' start at the middle of the map is the world origin.
    EXPECT_FLOAT_EQ(m.heroStart.x, 0.0f);
    EXPECT_FLOAT_EQ(m.heroStart.y, 0.0f);
    ASSERT_EQ(m.walls.size(), 1u);
    // Pixel y runs down and world y runs up, so the wall at pixel y 0 lands at the top edge, +3 on
    // a map 6 units high.
    EXPECT_FLOAT_EQ(m.walls[0].box.center.x, 0.0f);
    EXPECT_FLOAT_EQ(m.walls[0].box.center.y, 3.0f - 0.25f);  // top edge, half of 0.5 thick
    EXPECT_FLOAT_EQ(m.walls[0].box.size.x, 8.0f);
    // GoodMap gives the wall no sprite, so this is the default, which the sprite folder test also
    // runs into.
    EXPECT_EQ(m.walls[0].sprite, "wall_stone");
    ASSERT_EQ(m.doors.size(), 1u);
    EXPECT_EQ(m.doors[0].desapareceEnRonda, 3);
    ASSERT_EQ(m.windows.size(), 1u);
    EXPECT_EQ(m.windows[0].tag, "VentanaHabilitada");
    EXPECT_FLOAT_EQ(m.windows[0].timeUnfixable, 4.5f);
    ASSERT_EQ(m.spawnPoints.size(), 2u);
    EXPECT_EQ(m.spawnPoints[1].seActivaEnRonda, 5);
    EXPECT_FLOAT_EQ(m.spawnPoints[0].box.size.x, 2.0f);
    EXPECT_FLOAT_EQ(m.spawnPoints[0].box.size.y, 1.0f);
    ASSERT_EQ(m.lights.size(), 1u);
    EXPECT_EQ(m.lights[0].HabilitadoEnRonda, 3);
    // Tiled writes colours as #AARRGGBB. In #ffffc080 the first ff is alpha, hence 1.0, and the
    // last pair, hex 80, is blue, 128 of 255. Read as RGBA it would give an alpha of about 0.5.
    EXPECT_FLOAT_EQ(m.lights[0].lightColor.a, 1.0f);
    EXPECT_NEAR(m.lights[0].lightColor.b, 128 / 255.0f, 1e-6);
    ASSERT_EQ(m.props.size(), 1u);
    // The barrel sets no property but its sprite, so a prop is solid without having to say so.
    EXPECT_TRUE(m.props[0].solid);
    EXPECT_EQ(m.floor.columns, 4);
    EXPECT_FLOAT_EQ(m.floor.tileSize, 2.0f);
    ASSERT_EQ(m.floor.sprites.size(), 2u);
    EXPECT_EQ(m.floor.tiles[2], 1);
    EXPECT_EQ(m.floor.tiles[8], -1);
}

// Every broken map is refused with one sentence naming the file, the object and the property.
TEST(MapData, BrokenMapsNameFileObjectAndProperty) {
    // what labels a failure, breakIt damages a valid map in place, and each string in mentions
    // must occur somewhere in the error.
    struct Case {
        const char* what;
        std::function<void(json&)> breakIt;
        std::vector<std::string> mentions;
    };
    // The json& return type matters: without it the lambda would return a copy and the edits would
    // be lost. A name that is not found throws, which stops the test at once.
    auto layer = [](json& m, const std::string& name) -> json& {
        for (json& l : m["layers"])
            if (l["name"] == name) return l;
        throw std::runtime_error("no layer " + name);
    };
    // Cases reach objects and properties by their position in GoodMap, and the object numbers in
    // the mentions are its ids. Reordering GoodMap therefore breaks cases: properties[2] of the
    // torch has to stay lightColor.
    const std::vector<Case> cases = {
        {"missing property",
         [&](json& m) { layer(m, "Puerta")["objects"][0]["properties"] = json::array(); },
         {"test.tmj", "object 2", "\"door\"", "\"desapareceEnRonda\"", "missing"}},
        {"wrong property type",
         [&](json& m) { layer(m, "Spawn")["objects"][1]["properties"][0] = Prop("seActivaEnRonda", "string", "5"); },
         {"object 5", "\"seActivaEnRonda\"", "int"}},
        {"out of range",
         [&](json& m) { layer(m, "Spawn")["objects"][1]["properties"][0]["value"] = 0; },
         {"object 5", "\"seActivaEnRonda\"", "1 or more"}},
        {"unknown object type",
         [&](json& m) { layer(m, "Stuff")["objects"][0]["type"] = "Catapult"; },
         {"object 7", "\"Catapult\""}},
        {"unknown layer name",
         [&](json& m) { layer(m, "Stuff")["name"] = "Furniture"; },
         {"object 7", "\"Furniture\""}},
        {"unknown property",
         [&](json& m) { layer(m, "Pared")["objects"][0]["properties"].push_back(Prop("colour", "string", "red")); },
         {"object 1", "\"colour\""}},
        {"bad window tag",
         [&](json& m) { layer(m, "Ventana")["objects"][0]["properties"][0]["value"] = "Open"; },
         {"object 3", "\"tag\"", "VentanaHabilitada"}},
        {"bad colour",
         [&](json& m) { layer(m, "Luz")["objects"][0]["properties"][2]["value"] = "yellow"; },
         {"object 6", "\"lightColor\""}},
        {"no round 1 spawn point",
         [&](json& m) { layer(m, "Spawn")["objects"].erase(0); },
         {"test.tmj", "\"seActivaEnRonda\" 1"}},
        {"no heroes' start", [&](json& m) { layer(m, "Inicio")["objects"] = json::array(); }, {"\"Inicio\""}},
        {"two heroes' starts",
         [&](json& m) {
             // The copy gets id 10 because the original holds 9, so the error can be seen to point
             // at the extra start and not the first.
             json second = layer(m, "Inicio")["objects"][0];
             second["id"] = 10;
             layer(m, "Inicio")["objects"].push_back(second);
         },
         {"object 10", "second"}},
        {"field of the wrong JSON kind",
         [&](json& m) { layer(m, "Pared")["objects"][0]["name"] = 5; },
         {"test.tmj", "wrong kind"}},
        {"door without size",
         [&](json& m) { layer(m, "Puerta")["objects"][0]["width"] = 0; },
         {"object 2", "rectangle"}},
        {"object outside the map",
         [&](json& m) { layer(m, "Stuff")["objects"][0]["x"] = 5000; },
         {"object 7", "outside"}},
        {"unknown floor tile",
         [&](json& m) { layer(m, "Suelo")["data"][3] = 7; },
         {"floor tile 3", "id 7"}},
        {"floor data too short", [&](json& m) { layer(m, "Suelo")["data"].erase(0); }, {"tile data"}},
        {"external tileset", [&](json& m) { m["tilesets"][0]["source"] = "floors.tsj"; }, {"floors.tsj"}},
        {"sprite path", [&](json& m) { layer(m, "Stuff")["objects"][0]["properties"][0]["value"] = "../x"; },
         {"object 7", "\"sprite\""}},
        {"not a map", [&](json& m) { m["type"] = "tileset"; }, {"test.tmj", "Tiled"}},
        {"no name", [&](json& m) { m["properties"] = json::array(); }, {"\"name\"", "missing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new GoodMap for each case keeps one case's damage from causing the next one's error.
        json m = GoodMap();
        c.breakIt(m);
        MapLoadResult r = ParseMap(m.dump(), "test.tmj");
        // A broken map that is accepted ends the whole test here, while the wording checks below
        // carry on after a failure.
        ASSERT_FALSE(r);
        EXPECT_EQ(std::count(r.error.begin(), r.error.end(), '\n'), 0) << r.error;
        EXPECT_NE(r.error.find("test.tmj"), std::string::npos) << r.error;
        if (std::getenv("LF_TEST_LOG")) std::printf("%s\n", r.error.c_str());
        for (const std::string& word : c.mentions) EXPECT_NE(r.error.find(word), std::string::npos) << r.error;
    }
}

TEST(MapData, UnreadableFilesAreNamed) {
    TempDir dir;
    MapLoadResult missing = LoadMapFile(dir.path() / "nowhere.tmj");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error.find("nowhere.tmj"), std::string::npos);
    EXPECT_NE(missing.error.find("cannot be read"), std::string::npos);

    const auto garbled = dir.path() / "garbled.tmj";
    // The unnamed stream closes at the end of the statement, so the text is written before
    // LoadMapFile opens it. It stops after a comma, which leaves the JSON unfinished.
    std::ofstream(garbled) << "{ \"type\": \"map\", ";
    MapLoadResult bad = LoadMapFile(garbled);
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error.find("garbled.tmj"), std::string::npos);
    EXPECT_NE(bad.error.find("JSON"), std::string::npos);
}

TEST(MapData, SpritesMustExistWhenAFolderIsGiven) {
    TempDir sprites;
    for (const char* name : {"floor_a", "floor_b", "barrel"}) std::ofstream(sprites.path() / (std::string(name) + ".svg")) << "<svg/>";
    // The third argument turns on the check that sprite files exist; the tests that leave it out
    // parse GoodMap with no sprite files at all.
    MapLoadResult r = ParseMap(GoodMap().dump(), "test.tmj", sprites.path());
    ASSERT_FALSE(r);  // the wall's default sprite is missing here
    EXPECT_NE(r.error.find("wall_stone"), std::string::npos) << r.error;
    std::ofstream(sprites.path() / "wall_stone.svg") << "<svg/>";
    // The door names no sprite in GoodMap either, so its file is added along with the wall's. With
    // these five files the map must load.
    std::ofstream(sprites.path() / "door_wood.svg") << "<svg/>";
    MapLoadResult ok = ParseMap(GoodMap().dump(), "test.tmj", sprites.path());
    EXPECT_TRUE(ok) << ok.error;
}

}  // namespace
}  // namespace lf::testing

namespace lf::testing {
namespace {

// The maps the game ships read cleanly, with every sprite they name present.
TEST(MapData, ShippedMapsAreSound) {
    const std::filesystem::path assets = LF_ASSET_DIR;
    for (const char* file : {"castle.tmj", "burgh.tmj"}) {
        SCOPED_TRACE(file);
        MapLoadResult r = LoadMapFile(assets / "maps" / file, assets / "sprites");
        ASSERT_TRUE(r) << r.error;
        EXPECT_FALSE(r.map->spawnPoints.empty());
        EXPECT_FALSE(r.map->windows.empty());
        EXPECT_FALSE(r.map->doors.empty());
    }
}

}  // namespace
}  // namespace lf::testing

namespace lf::testing {
namespace {

// Distance from a point to an upright rectangle (a prop's box turned by its yaw).
float DistanceToBox(glm::vec2 p, const MapBox& box) {
    // Turning the offset by the yaw undoes the box's rotation, so the rest can treat the box as
    // axis-aligned. Take a 2 x 1 box turned 90 degrees and a point 2 above its centre: local is
    // (-2, 0), its absolute value less the half size (1, 0.5) is (1, -0.5), the max with 0 makes
    // that (1, 0), and the distance is 1.
    const float a = glm::radians(box.yaw);
    const glm::vec2 d = p - box.center;
    const glm::vec2 local{d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
    // For a point inside the box both parts are 0, so the result is 0 and not a depth; that still
    // falls short of the clearance.
    const glm::vec2 outside = glm::max(glm::abs(local) - box.size * 0.5f, glm::vec2(0.0f));
    return glm::length(outside);
}

// Every one of the four heroes starts on open floor: clear of solid props and walls by the
// body's radius and a margin, on both maps.
TEST(MapData, EveryHeroStartIsClearOfSolidThings) {
    const std::filesystem::path assets = LF_ASSET_DIR;
    // The start is a point but the hero has a width, so its radius is added to the 0.2 units
    // wanted between body and box.
    constexpr float kClearance = kHeroRadius + 0.2f;
    for (const char* file : {"castle.tmj", "burgh.tmj"}) {
        MapLoadResult r = LoadMapFile(assets / "maps" / file, assets / "sprites");
        ASSERT_TRUE(r) << r.error;
        for (int player = 0; player < 4; ++player) {
            // The spacing is Movement's own constant, so the tested places follow it: player 0 on
            // heroStart, player 3 three spacings along x. Changing the spacing can fail this test
            // with the maps untouched.
            const glm::vec2 start = r.map->heroStart + glm::vec2(Movement::kSpawnSpacing * static_cast<float>(player), 0.0f);
            for (const MapProp& prop : r.map->props) {
                if (!prop.solid) continue;
                EXPECT_GE(DistanceToBox(start, prop.box), kClearance)
                        << file << ": hero " << player << " at " << start.x << ", " << start.y << " in the "
                        << prop.sprite << " at " << prop.box.center.x << ", " << prop.box.center.y;
            }
            for (const MapWall& wall : r.map->walls)
                EXPECT_GE(DistanceToBox(start, wall.box), kClearance) << file << ": hero " << player << " in a wall";
        }
    }
}

}  // namespace
}  // namespace lf::testing

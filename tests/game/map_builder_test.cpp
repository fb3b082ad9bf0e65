/*
 * Builds a small two-room map from JSON text and checks the objects, tags, colliders and
 * navigation that come out. TwoRooms writes the map with four JSON helpers and puts it through
 * ParseMap; the fixture then hands the result to BuildMap inside BuildScene, afresh for each test.
 * One test looks up the built objects by name, the other asks Navigation for a path before and
 * after the door goes.
 */
#include "game/map_builder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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
#include "shared/layers.h"
#include "shared/names.h"
#include "shared/tags.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

using nlohmann::json;

// nlohmann turns a braced list into an object when each element is a pair starting with a string,
// otherwise into an array. P returns an object, so {P(...), P(...)} becomes an array of
// properties.
json P(const std::string& name, const std::string& type, json value) {
    return {{"name", name}, {"type", type}, {"value", std::move(value)}};
}
// The default is json::array() because a default-made json value would write null for "properties"
// instead of [].
json R(int id, const std::string& name, double x, double y, double w, double h, json props = json::array()) {
    return {{"id", id}, {"name", name}, {"x", x}, {"y", y}, {"width", w}, {"height", h}, {"properties", props}};
}
json Point(int id, const std::string& name, double x, double y, json props = json::array()) {
    return {{"id", id}, {"name", name}, {"x", x}, {"y", y}, {"point", true}, {"properties", props}};
}
json L(const std::string& name, json objects) {
    return {{"type", "objectgroup"}, {"name", name}, {"objects", objects}};
}

// Two rooms of 8 x 8 units side by side (32 px per unit), split at x = 8 by a wall with a door
// in it, a window in the outer north wall of the west room, a spawn point in each room.
MapData TwoRooms() {
    // 8 x 4 tiles of 64 px make 512 x 256 px, or 16 x 8 units. The split wall leaves y 96 to 160
    // free and the door fills that gap exactly; the window does the same for x 96 to 160 in the
    // north wall. A gap beside the door would give paths a way round it.
    json map = {
        {"type", "map"}, {"width", 8}, {"height", 4}, {"tilewidth", 64}, {"tileheight", 64},
        {"properties", {P("name", "string", "Two rooms")}},
        {"layers",
         {L("Pared", {R(1, "split north", 240, 0, 32, 96), R(2, "split south", 240, 160, 32, 96),
                      R(3, "north wall west", 0, 0, 96, 16), R(4, "north wall east", 160, 0, 80, 16)}),
          L("Puerta", {R(5, "middle door", 240, 96, 32, 64, {P("desapareceEnRonda", "int", 3)})}),
          L("Ventana", {R(6, "north window", 96, 0, 64, 16,
                          {P("tag", "string", "VentanaHabilitada"), P("habilitadaEnRonda", "int", 0),
                           P("timeUnfixable", "float", 5.0)})}),
          L("Spawn", {R(7, "west", 32, 160, 64, 32, {P("seActivaEnRonda", "int", 1)}),
                      R(8, "east", 352, 160, 96, 64, {P("seActivaEnRonda", "int", 3)})}),
          L("Luz", {Point(9, "hall", 128, 128, {P("HabilitadoEnRonda", "int", 0), P("lightRadius", "float", 5),
                                                P("lightColor", "color", "#ffffc080")}),
                    Point(10, "east lamp", 384, 128, {P("HabilitadoEnRonda", "int", 3),
                                                      P("lightRadius", "float", 4), P("lightColor", "color", "#ff8080ff")})}),
          L("Inicio", {Point(11, "start", 128, 128)})}}};
    MapLoadResult r = ParseMap(map.dump(), "two_rooms.tmj");
    EXPECT_TRUE(r) << r.error;
    return *r.map;
}

GameObject* Named(World& w, std::string_view name) {
    // The first match wins and nullptr means none, so object names in TwoRooms must stay distinct.
    for (GameObject* o : w.allObjects())
        if (o->name == name) return o;
    return nullptr;
}

struct MapBuilderTest : ::testing::Test {
    TestWorld tw;
    BuiltMap built;
    void SetUp() override {
        // This map is destroyed when SetUp returns, so nothing that BuildMap makes may keep a
        // pointer into it.
        const MapData map = TwoRooms();
        tw.BuildScene([&](World& w) { built = BuildMap(w, map); });
    }
};

TEST_F(MapBuilderTest, BuildsEveryKindWithItsTagLayerAndCollider) {
    GameObject* wall = Named(tw.world(), "split north");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->tag, tag::kPared);
    EXPECT_EQ(wall->layer, layer::kMapSolid);
    auto* wallBox = wall->GetComponent<BoxCollider>();
    ASSERT_NE(wallBox, nullptr);
    EXPECT_TRUE(wallBox->navigationStatic);
    EXPECT_FALSE(wallBox->isTrigger());
    EXPECT_FLOAT_EQ(wall->transform().position().x, 0.0f);  // x 240..272 px is 7.5..8.5 of 16
    // 96 px of height on the map is 3 units along z: the map's y axis becomes the world's z.
    EXPECT_FLOAT_EQ(wallBox->size.z, 3.0f);

    GameObject* door = Named(tw.world(), "middle door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->tag, tag::kPuerta);
    EXPECT_EQ(door->GetComponent<PuertaScript>()->desapareceEnRonda, 3);
    EXPECT_TRUE(door->GetComponent<BoxCollider>()->isTrigger()) << "the hint zone a hero touches";
    EXPECT_TRUE(door->GetComponent<NavObstacle>()->carved());
    GameObject* leaf = door->GetChild(0);
    EXPECT_EQ(leaf->tag, tag::kPuerta) << "arrows stick in the leaf";
    EXPECT_FALSE(leaf->GetComponent<BoxCollider>()->isTrigger());
    EXPECT_FALSE(leaf->GetComponent<BoxCollider>()->navigationStatic) << "the obstacle carves, not the walls";

    GameObject* window = Named(tw.world(), "north window");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->tag, tag::kVentanaHabilitada);
    EXPECT_FLOAT_EQ(window->GetComponent<VentanaScript>()->timeUnfixable, 5.0f);
    EXPECT_TRUE(window->GetComponent<VentanaScript>()->habilitada);
    EXPECT_TRUE(window->GetComponent<BoxCollider>()->isTrigger());
    GameObject* boards = window->GetChild(0);
    ASSERT_NE(boards->GetComponent<VentanaMaderaScript>(), nullptr) << "the boards are the first child";
    EXPECT_FALSE(boards->GetComponent<BoxCollider>()->isTrigger());
    EXPECT_FLOAT_EQ(boards->GetComponent<VentanaMaderaScript>()->vida, 100.0f);

    GameObject* east = Named(tw.world(), "east");
    ASSERT_NE(east, nullptr);
    EXPECT_EQ(east->tag, tag::kSpawn);
    // 96 x 64 px is 3 x 2 units. Here the depth goes into localScale.y, not z, unlike the wall's
    // box.
    EXPECT_FLOAT_EQ(east->transform().localScale.x, 3.0f);
    EXPECT_FLOAT_EQ(east->transform().localScale.y, 2.0f);
    // This point waits for round 3; the west one has round 1 and is active as built, before any
    // round is announced.
    EXPECT_FALSE(east->GetComponent<SpawnPointScript>()->activado);
    EXPECT_TRUE(Named(tw.world(), "west")->GetComponent<SpawnPointScript>()->activado);

    GameObject* hall = Named(tw.world(), "hall");
    GameObject* lamp = Named(tw.world(), "east lamp");
    ASSERT_TRUE(hall && lamp);
    // A light for round 0 gets this tag at once; the lamp for round 3 is built without it.
    EXPECT_EQ(hall->tag, tag::kLuzActivada);
    EXPECT_EQ(lamp->tag, "");
    EXPECT_EQ(lamp->GetComponent<IllumScript>()->HabilitadoEnRonda, 3);
    EXPECT_FLOAT_EQ(lamp->GetComponent<Light2D>()->lightRadius, 4.0f);
    // This is a bit mask, not a layer number: the shift sets the single bit of kMapSolid, the
    // layer the walls are on.
    EXPECT_EQ(lamp->GetComponent<Light2D>()->shadowLayer, 1u << layer::kMapSolid);

    GameObject* start = Named(tw.world(), object_name::kHeroStart);
    ASSERT_NE(start, nullptr);
    // 128 px is 4 units from the left edge, and the origin is the middle of the map, 8 units in: 4
    // - 8 = -4.
    EXPECT_FLOAT_EQ(start->transform().position().x, -4.0f);
    EXPECT_FLOAT_EQ(built.heroStart.x, -4.0f);
    EXPECT_FLOAT_EQ(built.heroStart.z, 0.0f);
}

// The door closes the only way between the rooms until it is gone.
TEST_F(MapBuilderTest, TheDoorBlocksPathsUntilItVanishes) {
    Navigation* nav = tw->GetService<Navigation>();
    ASSERT_TRUE(nav->built());
    tw.StepPhysicsTicks(2);
    const glm::vec3 west{-4, 0, 0}, eastPoint{4, 0, 0};
    std::vector<glm::vec3> corners;
    const bool found = nav->CalculatePath(west, eastPoint, corners);
    // A blocked search may fail outright or give a path that stops short; both count as not
    // reached. The && also keeps corners.back() from running when no path was found.
    const bool reached = found && glm::distance(corners.back(), eastPoint) < 0.1f;
    EXPECT_FALSE(reached) << "the closed door cuts the way";

    // 3 is the door's own desapareceEnRonda. The two ticks that follow let its removal reach the
    // navigation data before the next query.
    Named(tw.world(), "middle door")->GetComponent<PuertaScript>()->RondaUpdate(3);
    tw.StepPhysicsTicks(2);
    ASSERT_TRUE(nav->CalculatePath(west, eastPoint, corners));
    EXPECT_LT(glm::distance(corners.back(), eastPoint), 0.1f) << "open once the door is gone";
}

}  // namespace
}  // namespace lf::testing

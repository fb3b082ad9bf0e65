#pragma once
// A map as plain data, read from a Tiled JSON file (.tmj) and checked before anything is built.
//
// File layout (everything the Tiled editor writes; see docs/design/match.md for the full list):
//   - map properties: "name" (string), optional "pixelsPerUnit" (float, default 32),
//     optional "ambient" (color: the darkness where no light falls)
//   - tile layer "Suelo": the floor, drawn from an embedded image tileset (SVG sprites)
//   - object layers; an object's type is its class (or type) when set, else its layer's name:
//       Pared   walls: rectangles, optional "sprite"
//       Stuff   props arrows stick in: rectangles, "sprite", optional "solid" and "shadow"
//               (both default true)
//       Decor   pictures without collision: rectangles, "sprite"
//       Puerta  doors: rectangles, "desapareceEnRonda" (>= 1), optional "sprite"
//       Ventana windows with their boards: rectangles, "tag" ("VentanaHabilitada" or
//               "VentanaInhabilitada"), "habilitadaEnRonda" (>= 0), "timeUnfixable" (>= 0)
//       Spawn   spawn points: rectangles, "seActivaEnRonda" (>= 1)
//       Luz     round-gated lights: points, "HabilitadoEnRonda" (0 = lit from the start),
//               "lightRadius" (> 0), "lightColor", optional "coneAngle", "coneStart",
//               "lightDetail"
//       Inicio  the heroes' start: exactly one point
// World units: X = right, Z = up on screen; the map's centre is the world origin.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace lf {

// A rectangle of the map in world units: centre (X, Z), size along its own X and Z, and its yaw
// in degrees (clockwise on screen, as the editor turns objects).
struct MapBox {
    int id = 0;
    std::string name;
    glm::vec2 center{0.0f};
    glm::vec2 size{0.0f};
    float yaw = 0.0f;
};

struct MapWall {
    MapBox box;
    std::string sprite;
};

struct MapProp {
    MapBox box;
    std::string sprite;
    bool solid = true;
    bool shadow = true;  // casts the lights' shadows (tall things); low props let light over them
};

struct MapDecor {
    MapBox box;
    std::string sprite;
};

struct MapDoor {
    MapBox box;
    int desapareceEnRonda = 1;
    std::string sprite;
};

struct MapWindow {
    MapBox box;
    std::string tag;
    int habilitadaEnRonda = 0;
    float timeUnfixable = 0.0f;
};

struct MapSpawnPoint {
    MapBox box;
    int seActivaEnRonda = 1;
};

struct MapColor {
    float r = 1, g = 1, b = 1, a = 1;
};

struct MapLight {
    MapBox box;  // a point: size 0
    int HabilitadoEnRonda = 0;
    float lightRadius = 1.0f;
    MapColor lightColor;
    float coneAngle = 360.0f;
    float coneStart = 0.0f;
    int lightDetail = 192;
};

// The floor: a grid of tiles, row 0 at the top of the map. Tile value -1 is empty, otherwise an
// index into `sprites`.
struct MapFloor {
    int columns = 0;
    int rows = 0;
    float tileSize = 1.0f;  // world units
    std::vector<std::string> sprites;
    std::vector<int> tiles;
};

struct MapData {
    std::string file;  // as named in messages
    std::string name;
    glm::vec2 size{0.0f};  // world units along X and Z
    MapColor ambient{0.04f, 0.04f, 0.07f, 1.0f};
    MapFloor floor;
    std::vector<MapWall> walls;
    std::vector<MapProp> props;
    std::vector<MapDecor> decor;
    std::vector<MapDoor> doors;
    std::vector<MapWindow> windows;
    std::vector<MapSpawnPoint> spawnPoints;
    std::vector<MapLight> lights;
    glm::vec2 heroStart{0.0f};
};

struct MapLoadResult {
    std::optional<MapData> map;
    std::string error;  // one sentence naming the file, the object and the property
    explicit operator bool() const { return map.has_value(); }
};

// Checks a map held in memory. `file` names it in messages; `spriteDir`, when not empty, is where
// every sprite the map names must exist as "<name>.svg".
MapLoadResult ParseMap(std::string_view json, std::string_view file,
                       const std::filesystem::path& spriteDir = {});

// Reads and checks a map file.
MapLoadResult LoadMapFile(const std::filesystem::path& path,
                          const std::filesystem::path& spriteDir = {});

}  // namespace lf

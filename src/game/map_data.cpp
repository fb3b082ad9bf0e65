/*
 * Turns the text of a Tiled JSON map into a MapData, or into one sentence that says what is wrong
 * with it. LoadMapFile reads the file and hands its text to ParseMap, which runs a fresh Reader
 * over it. The Reader takes the map's properties first, because they set the pixels per unit, then
 * the size, then the layers, since placing an object needs both; checks on the map as a whole come
 * last. Methods report a fault by storing it in error_ and returning false, and Result turns that
 * shared state into the answer.
 */
#include "game/map_data.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "shared/tags.h"

namespace lf {

namespace {

using nlohmann::json;

// Tiled keeps flip flags in the top bits of a tile id.
constexpr uint32_t kGidMask = 0x1FFFFFFFu;

// The first fault found ends the read; every message names the file, and the object and property
// when there is one.
class Reader {
public:
    // A Reader is good for one read: error_, map_ and the "already read" flags are not reset, and
    // Result moves map_ out on success.
    Reader(std::string_view file, const std::filesystem::path& spriteDir)
        : file_(file), spriteDir_(spriteDir) {}

    MapLoadResult Read(std::string_view text) {
        // A field of the wrong JSON kind throws inside the library; it is reported like any fault,
        // naming the place being read.
        try {
            return ReadDocument(text);
        } catch (const json::exception& e) {
            // An id of 0 means no object is being described, so the message names the layer
            // instead. Both branches use only copied names and ids, because the parsed document is
            // already gone when the exception arrives here.
            if (objectId_ != 0)
                FailObject(fmt::format("has a field of the wrong kind ({})", e.what()));
            else
                Fail(fmt::format("has a field of the wrong kind in layer \"{}\" ({})", layerName_, e.what()));
            return Result();
        }
    }

private:
    // The order matters: properties give ppu_, ReadSize divides by it, and the layers use the size
    // to place and bound objects. doc must outlive all of these steps, because props_ points into
    // it.
    MapLoadResult ReadDocument(std::string_view text) {
        // With exceptions turned off, broken text, an empty one included, comes back as a
        // discarded value and gets its own message instead of the wrong-kind one.
        json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (doc.is_discarded()) return Fail("is not valid JSON");
        // value() gives the fallback when a key is absent but throws when the document is not an
        // object, so is_object() has to be asked first.
        if (!doc.is_object() || doc.value("type", "") != "map")
            return Fail("is not a map written by the Tiled editor (no \"type\": \"map\")");
        if (doc.value("orientation", "orthogonal") != "orthogonal")
            return Fail("is not an orthogonal map");
        if (doc.value("infinite", false)) return Fail("is an infinite map; save it with a fixed size");
        map_.file = file_;
        if (!ReadMapProperties(doc)) return Result();
        if (!ReadSize(doc)) return Result();
        if (!doc.contains("layers") || !doc["layers"].is_array())
            return Fail("has no layers");
        for (const json& layer : doc["layers"])
            if (!ReadLayer(layer, doc)) return Result();
        // The return value can be ignored: a fault found here is already in error_, and Result on
        // the next line picks it up.
        CheckWhole();
        return Result();
    }

    // Keeps the first message and ignores later ones. Storing the error before calling Result
    // matters, since with error_ empty Result would move the half-read map out as a success.
    MapLoadResult Fail(const std::string& what) {
        if (error_.empty()) error_ = fmt::format("Map \"{}\" {}.", file_, what);
        return Result();
    }
    // "what" follows the object's description: "is not a rectangle", "has ...".
    bool FailObject(const std::string& what) {
        // Where() supplies the subject, so the text passed in has to start with a verb, as in:
        // object 12 "north" in layer "Pared" is not a rectangle with a size.
        if (error_.empty()) error_ = fmt::format("Map \"{}\": {} {}.", file_, Where(), what);
        return false;
    }
    bool FailProperty(std::string_view property, const std::string& what) {
        if (error_.empty())
            error_ = fmt::format("Map \"{}\": {}: property \"{}\" {}.", file_, Where(), property, what);
        return false;
    }
    // Relies on objectId_, objectName_ and layerName_ being set before an object's fields are
    // checked. While objectId_ is 0, properties are taken to be the map's own.
    std::string Where() const {
        if (objectId_ == 0) return "the map's own properties";
        return fmt::format("object {} \"{}\" in layer \"{}\"", objectId_, objectName_, layerName_);
    }
    // Fills either the map or the error, not both, which is what lets callers test the result as a
    // bool. The map is moved, not copied, so it can be taken once.
    MapLoadResult Result() {
        MapLoadResult r;
        if (error_.empty())
            r.map = std::move(map_);
        else
            r.error = error_;
        return r;
    }

    // --- sizes and units

    bool ReadSize(const json& doc) {
        // Absent sizes become 0 and are refused below, which also keeps columns_ and tileW_ above
        // 0 for the divisions and remainders done later.
        const int w = doc.value("width", 0), h = doc.value("height", 0);
        tileW_ = doc.value("tilewidth", 0);
        tileH_ = doc.value("tileheight", 0);
        if (w <= 0 || h <= 0 || tileW_ <= 0 || tileH_ <= 0) {
            Fail("has no size (width, height, tilewidth and tileheight must be above 0)");
            return false;
        }
        columns_ = w;
        rows_ = h;
        // Pixels divided by pixels per unit give world units: 40 tiles of 32 pixels at 32 pixels
        // per unit are 40 units wide, at 64 they are 20.
        map_.size = {static_cast<float>(w * tileW_) / ppu_, static_cast<float>(h * tileH_) / ppu_};
        return true;
    }

    // Editor pixels (y down, origin top-left) to world (X right, Z up, origin at the centre).
    glm::vec2 ToWorld(double px, double py) const {
        // On a map of 20 by 10 units at 32 pixels per unit, pixel (0, 0) becomes (-10, 5) and
        // pixel (640, 320) becomes (10, -5). The second component is the world's Z, and the
        // subtraction flips its direction. map_.size must be set before this is called.
        return {static_cast<float>(px) / ppu_ - map_.size.x * 0.5f,
                map_.size.y * 0.5f - static_cast<float>(py) / ppu_};
    }

    // --- properties

    // A property list: name -> (type, value). Duplicates are a fault.
    bool CollectProperties(const json& owner, std::vector<std::pair<std::string, const json*>>& out) {
        // Clearing first keeps one object's properties from carrying over to the next when the
        // next has none.
        out.clear();
        if (!owner.contains("properties")) return true;
        const json& props = owner["properties"];
        if (!props.is_array()) return FailObject("has \"properties\" that are not a list");
        for (const json& p : props) {
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string() ||
                !p.contains("value"))
                return FailObject("has a property without a name or a value");
            const std::string name = p["name"].get<std::string>();
            for (const auto& [n, _] : out)
                if (n == name) return FailProperty(name, "is given twice");
            // Stores a pointer to the whole property entry, not a copy, so that the getters can
            // check its "type" beside its "value". The pointer holds only while the parsed
            // document lives.
            out.emplace_back(name, &p);
        }
        return true;
    }

    // Returns null when the property was not given; the getters decide from their required flag
    // whether that is a fault.
    const json* Find(std::string_view name) const {
        for (const auto& [n, p] : props_)
            if (n == name) return p;
        return nullptr;
    }

    // Refuses any property outside the list. Without it a misspelled optional property would go
    // unnoticed and the default would be used in its place. A property added to a kind of object
    // must be added to that kind's list too.
    bool CheckKnown(std::initializer_list<std::string_view> known) {
        for (const auto& [n, _] : props_) {
            bool ok = false;
            for (std::string_view k : known) ok = ok || n == k;
            if (!ok) return FailProperty(n, "is not a property of this kind of object");
        }
        return true;
    }

    // Like the getters below it, leaves out untouched when an optional property is missing, so the
    // caller must put the default there beforehand. An entry without a "type" counts as a string
    // and is refused here, even if its value is a number.
    bool GetInt(std::string_view name, bool required, int& out) {
        const json* p = Find(name);
        if (p == nullptr) return required ? FailProperty(name, "is missing") : true;
        if (p->value("type", "string") != "int" || !(*p)["value"].is_number_integer())
            return FailProperty(name, "must be an int");
        out = (*p)["value"].get<int>();
        return true;
    }
    bool GetFloat(std::string_view name, bool required, float& out) {
        const json* p = Find(name);
        if (p == nullptr) return required ? FailProperty(name, "is missing") : true;
        // An int is accepted where a float is expected, so a whole number such as 3 can be given
        // under either type.
        const std::string type = p->value("type", "string");
        if ((type != "float" && type != "int") || !(*p)["value"].is_number())
            return FailProperty(name, "must be a number");
        out = (*p)["value"].get<float>();
        // A number such as 1e300 is valid JSON and fits a double but lies beyond a float's range,
        // so the check is made after the conversion.
        if (!std::isfinite(out)) return FailProperty(name, "must be a finite number");
        return true;
    }
    bool GetBool(std::string_view name, bool required, bool& out) {
        const json* p = Find(name);
        if (p == nullptr) return required ? FailProperty(name, "is missing") : true;
        if (p->value("type", "string") != "bool" || !(*p)["value"].is_boolean())
            return FailProperty(name, "must be a bool");
        out = (*p)["value"].get<bool>();
        return true;
    }
    bool GetString(std::string_view name, bool required, std::string& out) {
        const json* p = Find(name);
        if (p == nullptr) return required ? FailProperty(name, "is missing") : true;
        if (p->value("type", "string") != "string" || !(*p)["value"].is_string())
            return FailProperty(name, "must be a string");
        out = (*p)["value"].get<std::string>();
        return true;
    }
    // Colors arrive as text under the type "color"; the same text under the type "string" is
    // refused.
    bool GetColor(std::string_view name, bool required, MapColor& out) {
        const json* p = Find(name);
        if (p == nullptr) return required ? FailProperty(name, "is missing") : true;
        if (p->value("type", "string") != "color" || !(*p)["value"].is_string() ||
            !ParseColor((*p)["value"].get<std::string>(), out))
            return FailProperty(name, "must be a color (#AARRGGBB or #RRGGBB)");
        return true;
    }
    bool GetSprite(std::string_view name, bool required, std::string& out) {
        // When the property is missing, out still holds the caller's default, and that name goes
        // through CheckSprite too, so a default picture missing from the sprite folder is reported
        // as well.
        if (!GetString(name, required, out)) return false;
        // An optional sprite may be empty, and then skips the name check, which would refuse it.
        if (out.empty() && !required) return true;
        return CheckSprite(out, [&](const std::string& what) { return FailProperty(name, what); });
    }

    // The caller passes how to report, since the same check serves object properties and tileset
    // images, whose messages name different places. The handler must return false, as its result
    // becomes the result of the check.
    template <class OnFault>
    bool CheckSprite(const std::string& sprite, OnFault&& fault) {
        // Refusing slashes and dots keeps the name a bare stem, so adding ".svg" below gives a
        // file directly inside the sprite folder. "wall_stone" passes; "walls/stone" and
        // "stone.svg" do not.
        if (sprite.empty() || sprite.find_first_of("/\\.") != std::string::npos)
            return fault(fmt::format("names the sprite \"{}\", which is not a plain sprite name", sprite));
        // With an empty spriteDir_ the disk is not consulted, so a map can be checked from memory
        // alone.
        if (!spriteDir_.empty() && !std::filesystem::exists(spriteDir_ / (sprite + ".svg")))
            return fault(fmt::format("names the sprite \"{}\", which does not exist", sprite));
        return true;
    }

    // Writes out only when the whole text is valid, so a refused color leaves the default as it
    // was.
    static bool ParseColor(const std::string& s, MapColor& out) {
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        // Held in the order alpha, red, green, blue. Alpha starts at 255, so the six-digit form
        // comes out opaque.
        unsigned v[4] = {255, 0, 0, 0};
        const bool argb = s.size() == 9;
        const int count = argb ? 4 : 3;
        for (int i = 0; i < count; ++i) {
            unsigned x = 0;
            for (int k = 0; k < 2; ++k) {
                const char c = s[1 + 2 * i + k];
                x *= 16;
                if (c >= '0' && c <= '9') x += c - '0';
                else if (c >= 'a' && c <= 'f') x += c - 'a' + 10;
                else if (c >= 'A' && c <= 'F') x += c - 'A' + 10;
                else return false;
            }
            // Six digits have no alpha pair, so their pairs move up by one slot. "#80FF0000" fills
            // v with 128, 255, 0, 0, a red with alpha of about 0.5; "#FF0000" leaves v[0] at 255
            // and puts its first pair in v[1].
            v[argb ? i : i + 1] = x;
        }
        out = {v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f, v[0] / 255.0f};
        return true;
    }

    bool ReadMapProperties(const json& doc) {
        // Makes Where() name the map itself while its own properties are read.
        objectId_ = 0;
        if (!CollectProperties(doc, props_)) return false;
        if (!CheckKnown({"name", "pixelsPerUnit", "ambient"})) return false;
        if (!GetString("name", true, map_.name)) return false;
        if (!GetFloat("pixelsPerUnit", false, ppu_)) return false;
        // ppu_ divides every pixel measure that follows, so 0 must be stopped here; a negative
        // value would mirror the map.
        if (ppu_ <= 0.0f) return FailProperty("pixelsPerUnit", "must be above 0");
        return GetColor("ambient", false, map_.ambient);
    }

    // --- layers

    bool ReadLayer(const json& layer, const json& doc) {
        // Fail returns a MapLoadResult, which does not convert to bool implicitly in a return, so
        // the comma drops it and hands back false. The same form is used in the methods below.
        if (!layer.is_object()) return Fail("has a layer that is not an object"), false;
        layerName_ = layer.value("name", "");
        const std::string type = layer.value("type", "");
        if (type == "tilelayer") return ReadFloor(layer, doc);
        // Groups can nest, so their inner layers go through this same method. Each inner layer
        // sets layerName_ itself, so an object without a type takes the name of its nearest layer,
        // not the group's.
        if (type == "group") {
            if (!layer.contains("layers") || !layer["layers"].is_array()) return true;
            for (const json& inner : layer["layers"])
                if (!ReadLayer(inner, doc)) return false;
            return true;
        }
        if (type != "objectgroup") {
            Fail(fmt::format("has layer \"{}\" of kind \"{}\", which maps do not use", layerName_, type));
            return false;
        }
        if (!layer.contains("objects") || !layer["objects"].is_array()) return true;
        for (const json& object : layer["objects"])
            if (!ReadObject(object)) return false;
        return true;
    }

    bool ReadFloor(const json& layer, const json& doc) {
        if (layerName_ != "Suelo") {
            Fail(fmt::format("has tile layer \"{}\"; the only tile layer is the floor, \"Suelo\"", layerName_));
            return false;
        }
        // A second floor is refused before anything is read, which also means the tilesets are
        // gathered at most once.
        if (floorRead_) return Fail("has two floor layers \"Suelo\""), false;
        floorRead_ = true;
        // MapFloor has a single tileSize for both directions, so a tile of 32 by 16 pixels could
        // not be described.
        if (tileW_ != tileH_) return Fail("has tiles that are not square"), false;
        if (layer.value("width", 0) != columns_ || layer.value("height", 0) != rows_)
            return Fail("has a floor layer whose size differs from the map's"), false;
        if (layer.contains("encoding") && layer["encoding"] != "csv")
            return Fail("has a floor layer stored compressed; save tile layers as CSV"), false;
        const json& data = layer.contains("data") ? layer["data"] : json();
        if (!data.is_array() || data.size() != static_cast<size_t>(columns_ * rows_))
            return Fail("has a floor layer whose tile data does not fill it"), false;
        // Has to come before the tile loop, which looks each id up in gids_. Tilesets are read
        // from here alone, so in a map without a floor layer they are not checked.
        if (!ReadTilesets(doc)) return false;

        MapFloor& f = map_.floor;
        f.columns = columns_;
        f.rows = rows_;
        f.tileSize = static_cast<float>(tileW_) / ppu_;
        // Tiles start as -1, the mark for empty, so the loop can skip id 0 and leave the cell as
        // it is.
        f.tiles.assign(data.size(), -1);
        for (size_t i = 0; i < data.size(); ++i) {
            if (!data[i].is_number_unsigned()) return Fail("has a floor tile that is not a tile id"), false;
            // Removes the top three bits before the lookup: 0x80000005 becomes 5. The flips are
            // dropped, so a flipped tile uses its sprite unflipped.
            const uint32_t gid = data[i].get<uint32_t>() & kGidMask;
            if (gid == 0) continue;
            auto it = std::find_if(gids_.begin(), gids_.end(), [gid](const auto& g) { return g.first == gid; });
            if (it == gids_.end()) {
                // Tiles are stored row by row from the top: with 20 columns, index 45 is column 5
                // (45 % 20), row 2 (45 / 20).
                Fail(fmt::format("has floor tile {} (column {}, row {}) with id {}, which no tileset holds", i,
                                 i % static_cast<size_t>(columns_), i / static_cast<size_t>(columns_), gid));
                return false;
            }
            f.tiles[i] = it->second;
        }
        return true;
    }

    // Fills map_.floor.sprites with the distinct sprite names and gids_ with the link from each
    // tile id to its place in that list.
    bool ReadTilesets(const json& doc) {
        if (!doc.contains("tilesets") || !doc["tilesets"].is_array()) return true;
        for (const json& ts : doc["tilesets"]) {
            if (ts.contains("source"))
                return Fail(fmt::format("uses the external tileset \"{}\"; embed it in the map",
                                        ts.value("source", ""))), false;
            const int first = ts.value("firstgid", 0);
            if (first <= 0) return Fail("has a tileset without a first tile id"), false;
            if (!ts.contains("tiles") || !ts["tiles"].is_array())
                return Fail(fmt::format("has tileset \"{}\" that is not a collection of images",
                                        ts.value("name", ""))), false;
            for (const json& tile : ts["tiles"]) {
                const int id = tile.value("id", -1);
                const std::string image = tile.value("image", "");
                // Only the file's stem is kept: "../sprites/grass.svg" becomes "grass". The folder
                // written in the map plays no part in finding the sprite.
                const std::string sprite = std::filesystem::path(image).stem().string();
                if (id < 0 || std::filesystem::path(image).extension() != ".svg")
                    return Fail(fmt::format("has tile {} in tileset \"{}\" that is not an SVG sprite", id,
                                            ts.value("name", ""))), false;
                if (!CheckSprite(sprite, [&](const std::string& what) {
                        Fail(fmt::format("has tile {} in tileset \"{}\" that {}", id, ts.value("name", ""), what));
                        return false;
                    }))
                    return false;
                auto s = std::find(map_.floor.sprites.begin(), map_.floor.sprites.end(), sprite);
                // Taken before the push below, which may invalidate the iterator. When the sprite
                // is new, the end position equals the index it is about to get; when two tiles
                // share an image, both get the same index.
                int index = static_cast<int>(s - map_.floor.sprites.begin());
                if (s == map_.floor.sprites.end()) map_.floor.sprites.push_back(sprite);
                // Ids in the layer data count from the tileset's first id: with a first id of 10,
                // its tile 3 appears there as 13.
                gids_.emplace_back(static_cast<uint32_t>(first + id), index);
            }
        }
        return true;
    }

    // --- objects

    bool ReadObject(const json& o) {
        if (!o.is_object()) return Fail(fmt::format("has an entry in layer \"{}\" that is not an object", layerName_)), false;
        // Cleared first so that, if reading a field below throws, the message cannot carry the
        // previous object's name.
        objectName_.clear();
        objectId_ = o.value("id", 0);
        objectName_ = o.value("name", "");
        // The kind comes from "class", then "type", then the layer's name, so an untyped rectangle
        // in layer "Pared" is a wall while a typed one can sit in any object layer.
        std::string kind = o.value("class", "");
        if (kind.empty()) kind = o.value("type", "");
        if (kind.empty()) kind = layerName_;
        if (!CollectProperties(o, props_)) return false;

        MapBox box;
        // Runs before the kind is looked at, so position, size and map bounds are checked the same
        // way for all kinds.
        if (!ReadBox(o, box)) return false;
        const bool point = o.value("point", false) || (box.size.x == 0.0f && box.size.y == 0.0f);
        // These two kinds may be points, since their readers do not need an area. Drawn as a
        // rectangle they are still accepted, and the box's centre gives the place.
        const bool needsArea = kind != "Luz" && kind != "Inicio";
        if (needsArea && (point || box.size.x <= 0.0f || box.size.y <= 0.0f))
            return FailObject("is not a rectangle with a size");
        // Catches the shapes that the area test lets through, such as a polygon meant as a light,
        // and tile objects, which do have a size but carry a "gid".
        if (o.contains("gid") || o.contains("polygon") || o.contains("polyline") || o.contains("ellipse") ||
            o.contains("text"))
            return FailObject("is not a rectangle or a point");

        if (kind == "Pared") return ReadWall(box);
        if (kind == "Stuff") return ReadProp(box);
        if (kind == "Decor") return ReadDecor(box);
        if (kind == "Puerta") return ReadDoor(box);
        if (kind == "Ventana") return ReadWindow(box);
        if (kind == "Spawn") return ReadSpawn(box);
        if (kind == "Luz") return ReadLight(box);
        if (kind == "Inicio") return ReadStart(box);
        return FailObject(fmt::format("has the unknown type \"{}\"", kind));
    }

    bool ReadBox(const json& o, MapBox& box) {
        for (const char* key : {"x", "y"})
            if (!o.contains(key) || !o[key].is_number()) return FailObject(fmt::format("has no \"{}\"", key));
        const double x = o["x"].get<double>(), y = o["y"].get<double>();
        const double w = o.value("width", 0.0), h = o.value("height", 0.0);
        const double rot = o.value("rotation", 0.0);
        // Finite values are required before the arithmetic, because comparisons with NaN are false
        // and the bounds test at the end would let it pass.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h) || !std::isfinite(rot) ||
            w < 0 || h < 0)
            return FailObject("has a position or size that is not a finite number");
        // The editor turns a rectangle clockwise about its top-left corner.
        const double r = rot * 3.14159265358979323846 / 180.0;
        // Turns the offset from corner to centre, half the width and half the height, by r. A box
        // of 64 by 32 pixels at (100, 100) turned by 90 degrees has its centre at (100 - 16, 100 +
        // 32) = (84, 132), not at (132, 116).
        const double cx = x + (w * 0.5) * std::cos(r) - (h * 0.5) * std::sin(r);
        const double cy = y + (w * 0.5) * std::sin(r) + (h * 0.5) * std::cos(r);
        box.id = objectId_;
        box.name = objectName_;
        box.center = ToWorld(cx, cy);
        box.size = {static_cast<float>(w) / ppu_, static_cast<float>(h) / ppu_};
        box.yaw = static_cast<float>(rot);
        const glm::vec2 half = map_.size * 0.5f;
        // Tests the centre alone, so a wall may stick out over the map's edge as long as its
        // middle is on or inside it.
        if (std::abs(box.center.x) > half.x || std::abs(box.center.y) > half.y)
            return FailObject("lies outside the map");
        return true;
    }

    bool ReadWall(const MapBox& box) {
        // The default must be in place before GetSprite, which leaves it alone when the wall names
        // no sprite.
        MapWall w{box, "wall_stone"};
        if (!CheckKnown({"sprite"}) || !GetSprite("sprite", false, w.sprite)) return false;
        map_.walls.push_back(std::move(w));
        return true;
    }
    bool ReadProp(const MapBox& box) {
        MapProp p{box, "", true, true};
        if (!CheckKnown({"sprite", "solid", "shadow"}) || !GetSprite("sprite", true, p.sprite) ||
            !GetBool("solid", false, p.solid) || !GetBool("shadow", false, p.shadow))
            return false;
        map_.props.push_back(std::move(p));
        return true;
    }
    bool ReadDecor(const MapBox& box) {
        MapDecor d{box, ""};
        if (!CheckKnown({"sprite"}) || !GetSprite("sprite", true, d.sprite)) return false;
        map_.decor.push_back(std::move(d));
        return true;
    }
    bool ReadDoor(const MapBox& box) {
        MapDoor d{box, 1, "door_wood"};
        if (!CheckKnown({"desapareceEnRonda", "sprite"}) || !GetInt("desapareceEnRonda", true, d.desapareceEnRonda) ||
            !GetSprite("sprite", false, d.sprite))
            return false;
        // The property is required, so the 1 given to d above is only a starting value; 0 and
        // negative rounds are refused.
        if (d.desapareceEnRonda < 1) return FailProperty("desapareceEnRonda", "must be 1 or more");
        map_.doors.push_back(std::move(d));
        return true;
    }
    bool ReadWindow(const MapBox& box) {
        MapWindow w{box, "", 0, 0.0f};
        if (!CheckKnown({"tag", "habilitadaEnRonda", "timeUnfixable"}) || !GetString("tag", true, w.tag) ||
            !GetInt("habilitadaEnRonda", true, w.habilitadaEnRonda) ||
            !GetFloat("timeUnfixable", true, w.timeUnfixable))
            return false;
        // The comparison is exact, so a different case or an extra space is a fault, and the
        // message lists both accepted tags.
        if (w.tag != tag::kVentanaHabilitada && w.tag != tag::kVentanaInhabilitada)
            return FailProperty("tag", fmt::format("must be \"{}\" or \"{}\"", tag::kVentanaHabilitada,
                                                   tag::kVentanaInhabilitada));
        if (w.habilitadaEnRonda < 0) return FailProperty("habilitadaEnRonda", "must be 0 or more");
        if (w.timeUnfixable < 0.0f) return FailProperty("timeUnfixable", "must be 0 or more");
        map_.windows.push_back(std::move(w));
        return true;
    }
    bool ReadSpawn(const MapBox& box) {
        MapSpawnPoint s{box, 1};
        if (!CheckKnown({"seActivaEnRonda"}) || !GetInt("seActivaEnRonda", true, s.seActivaEnRonda)) return false;
        // Rounds count from 1 here, unlike for windows and lights, where 0 is accepted. CheckWhole
        // later asks for at least one spawn point with exactly 1.
        if (s.seActivaEnRonda < 1) return FailProperty("seActivaEnRonda", "must be 1 or more");
        // Zombies are placed within the rectangle's own X and Z extent, which a turn would not follow.
        if (box.yaw != 0.0f) return FailObject("is turned; spawn points are upright rectangles");
        map_.spawnPoints.push_back(std::move(s));
        return true;
    }
    bool ReadLight(const MapBox& box) {
        // Starts from the defaults in MapLight, so the cone and detail properties can be left out:
        // 360 degrees, start 0, detail 192.
        MapLight l;
        l.box = box;
        if (!CheckKnown({"HabilitadoEnRonda", "lightRadius", "lightColor", "coneAngle", "coneStart", "lightDetail"}) ||
            !GetInt("HabilitadoEnRonda", true, l.HabilitadoEnRonda) || !GetFloat("lightRadius", true, l.lightRadius) ||
            !GetColor("lightColor", true, l.lightColor) || !GetFloat("coneAngle", false, l.coneAngle) ||
            !GetFloat("coneStart", false, l.coneStart) || !GetInt("lightDetail", false, l.lightDetail))
            return false;
        if (l.HabilitadoEnRonda < 0) return FailProperty("HabilitadoEnRonda", "must be 0 or more");
        // The radius is kept as written, in contrast to box sizes, which are divided by ppu_.
        if (l.lightRadius <= 0.0f) return FailProperty("lightRadius", "must be above 0");
        if (l.coneAngle < 0.0f || l.coneAngle > 360.0f) return FailProperty("coneAngle", "must be from 0 to 360");
        // 192 passes as 12 * 16, and the top value 5040 is itself a multiple (315 * 16); 100 fails
        // because it leaves a remainder of 4.
        if (l.lightDetail < 16 || l.lightDetail > 5040 || l.lightDetail % 16 != 0)
            return FailProperty("lightDetail", "must be a multiple of 16 from 16 to 5040");
        map_.lights.push_back(std::move(l));
        return true;
    }
    bool ReadStart(const MapBox& box) {
        // The empty list means a start may carry no properties at all.
        if (!CheckKnown({})) return false;
        if (startRead_) return FailObject("is a second heroes' start; a map has one");
        startRead_ = true;
        map_.heroStart = box.center;
        return true;
    }

    // Holds the rules that no single object can break alone, so it must run after the last layer,
    // whatever order the layers come in.
    bool CheckWhole() {
        objectId_ = 0;
        if (!startRead_) return Fail("has no heroes' start (a point in layer \"Inicio\")"), false;
        bool roundOne = false;
        for (const MapSpawnPoint& s : map_.spawnPoints) roundOne = roundOne || s.seActivaEnRonda == 1;
        if (!roundOne)
            return Fail("has no spawn point with \"seActivaEnRonda\" 1, so no zombie could come in round 1"), false;
        return true;
    }

    std::string file_;
    std::filesystem::path spriteDir_;
    std::string error_;
    MapData map_;
    // Pixels per world unit; the 32 stands when the map does not give its own value.
    float ppu_ = 32.0f;
    int tileW_ = 0, tileH_ = 0, columns_ = 0, rows_ = 0;
    bool floorRead_ = false, startRead_ = false;
    // Pairs of tile id, counted over the whole map, and index into map_.floor.sprites.
    std::vector<std::pair<uint32_t, int>> gids_;
    // Properties of the object being read, or of the map itself; replaced by each
    // CollectProperties call.
    std::vector<std::pair<std::string, const json*>> props_;
    int objectId_ = 0;
    std::string objectName_, layerName_;
};

}  // namespace

// Here file is only a label for messages; nothing is opened under that name.
MapLoadResult ParseMap(std::string_view text, std::string_view file, const std::filesystem::path& spriteDir) {
    return Reader(file, spriteDir).Read(text);
}

MapLoadResult LoadMapFile(const std::filesystem::path& path, const std::filesystem::path& spriteDir) {
    std::ifstream in(path, std::ios::binary);
    const std::string file = path.filename().string();
    // Reported here because no Reader exists yet. This message gives the full path tried, while
    // messages from the Reader carry the file name alone.
    if (!in) {
        MapLoadResult r;
        r.error = fmt::format("Map \"{}\" cannot be read (looked for {}).", file, path.string());
        return r;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseMap(text.str(), file, spriteDir);
}

}  // namespace lf

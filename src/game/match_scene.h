#pragma once
// The match scene "testscene": the map chosen in the settings store, the main camera, the zombie
// pool and one pool per attack kind, the round controller (tag "SPAWNER", inactive until round 1),
// its round, kill and alive labels, and the canvas of the zombies' health bars (tag "mapCanvas").

#include <filesystem>
#include <span>

namespace lf {

class World;

namespace match_object {
inline constexpr const char* kSpawner = "Spawner";
inline constexpr const char* kZombiePooler = "ZombiePooler";
inline constexpr const char* kMainCamera = "Main Camera";
inline constexpr const char* kMatchCanvas = "MatchCanvas";
inline constexpr const char* kTopBars = "TopBars";
}  // namespace match_object

// Zombies alive at once for regular spawns; the zombie pool holds exactly this many and never
// grows (the round's first zombie only comes when none is alive).
inline constexpr int kMaxZombiesAlive = 32;

// One pool of the match scene.
struct MatchPool {
    const char* object;    // the pool's scene object
    const char* templ;     // the template it holds
    int amount;
    bool willGrow;
    bool unParent;
    bool disableNew;
};
std::span<const MatchPool> MatchPools();

// The map file of a "Map" setting (0 Castle, anything else Burgh's number 1 or Castle).
std::filesystem::path MapFileFor(int mapSetting);

// The scene builder registered as "testscene", on the map of the "Map" setting. A map that cannot
// be used stops the game (Application::Fail) with one sentence naming the file, the object and the
// property.
void BuildMatchScene(World& world);
// The same on a given map file.
void BuildMatchScene(World& world, const std::filesystem::path& mapFile);

}  // namespace lf

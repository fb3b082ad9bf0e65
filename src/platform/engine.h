#pragma once
// Puts the engine services into a World: settings from the data folder, and the services every
// run has (physics, navigation, rendering, input... as they are built). Tests and the program
// install the same set, headless or windowed.

#include <cstdint>
#include <filesystem>
#include <string>

namespace lf {

class World;

struct EngineConfig {
    bool headless = true;
    std::filesystem::path dataDir;  // empty: settings in memory only
    uint64_t seed = 1;
    int width = 1280;  // size of the offscreen picture when headless
    int height = 720;
    // Where LAN beacons go: a broadcast address, or "interfaces" for every network interface's.
    std::string broadcastAddress = "127.255.255.255";
};

void InstallEngineServices(World& world, const EngineConfig& config);

// The user's data folder for this game (settings, screenshots); created when missing.
std::filesystem::path DefaultDataDir();

}  // namespace lf

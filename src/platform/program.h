#pragma once
// The program's run: a World with the engine services, the game registered into it, the first
// scene built, and frames until the game quits (or a frame budget ends).

#include <cstdint>
#include <functional>
#include <string>

namespace lf {

class World;

struct ProgramOptions {
    bool headless = false;  // no display: offscreen, fixed frame time, no sleeping
    bool bot = false;       // the autopilot plays the own hero
    uint64_t seed = 1;
    std::string dataDir;    // empty: the user's data folder; it also holds the log of the last run
    bool verbose = false;   // print the Debug lines too (they always go to the log file)
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool windowGiven = false;  // --window or --fullscreen was given: it wins over stored options
    int frames = -1;        // stop after this many frames; -1 runs until quit
    std::string scene;      // first scene by name; empty: build index 0
    double frameTime = 1.0 / 60.0;  // headless frame time
    std::string screenshot;  // save the last frame as this PNG before exiting; empty: none
    // Where LAN beacons go: a broadcast address, or "interfaces" for every network interface's.
    std::string broadcastAddress = "127.255.255.255";
};

// The log file of the last run, in the data folder.
inline constexpr const char* kLogFileName = "lanternfall.log";

struct GameHooks {
    std::function<void(World&, const ProgramOptions&)> registerGame;  // templates and scenes
};

// Returns the process exit code. Errors are one sentence on stderr.
int RunProgram(const ProgramOptions& options, const GameHooks& hooks);

}  // namespace lf

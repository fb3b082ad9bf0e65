#pragma once
// The program's run: a World with the engine services, the game registered into it, the first
// scene built, and frames until the game quits (or a frame budget ends).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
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

class SystemShell;

// One run of the program, from its first scene to its last frame, owning everything the frames
// use. The desktop loops over it in RunProgram; the browser, whose own loop calls back once per
// display frame after `main` has returned, keeps it alive there (platform/web/browser_loop).
class RunningProgram {
public:
    // Opens the data folder and the window (unless headless), installs the services, registers the
    // game and builds the first scene. Null with `exitCode` set when any of it fails (the error is
    // already reported).
    static std::unique_ptr<RunningProgram> Start(const ProgramOptions& options, const GameHooks& hooks,
                                                 int& exitCode);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Runs one frame of `dt` seconds of real time. False once the run is over: a quit, a stop
    // signal or the end of the frame budget (the frame is not run then).
    bool Frame(double dt);
    // After the last frame: saves the screenshot asked for and returns the exit code.
    int Finish();

    World& world() { return *world_; }
    const ProgramOptions& options() const { return options_; }

private:
    explicit RunningProgram(const ProgramOptions& options);
    ProgramOptions options_;
    std::unique_ptr<World> world_;
    std::unique_ptr<SystemShell> shell_;
    std::filesystem::path screenshot_;
    int frames_ = 0;
};

// Returns the process exit code. Errors are one sentence on stderr. In the browser the run goes on
// in the page's loop after this returns 0 (a failure to start still returns non-zero).
int RunProgram(const ProgramOptions& options, const GameHooks& hooks);

}  // namespace lf

#include "platform/program.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/engine.h"
#include "platform/web/browser_loop.h"
#include "platform/web/browser_shell.h"
#include "platform/render/renderer.h"
#include "platform/window.h"
#include "platform/world.h"

namespace lf {

namespace fs = std::filesystem;

namespace {

#ifndef __EMSCRIPTEN__
class SdlShell final : public SystemShell {
public:
    bool Open(const std::string& target) override { return SDL_OpenURL(target.c_str()) == 0; }
};

std::unique_ptr<SystemShell> MakeSystemShell() { return std::make_unique<SdlShell>(); }

// Paced to the game's target frame rate, measuring each frame's real time.
void RunWindowed(RunningProgram& run) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    for (;;) {
        const auto frameStart = clock::now();
        const double dt = std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;
        if (!run.Frame(dt)) break;
        const int fps = run.world().app.targetFrameRate;
        if (fps > 0) {
            const auto next = frameStart + std::chrono::duration<double>(1.0 / fps);
            std::this_thread::sleep_until(next);
        }
    }
}
#endif

// SIGTERM and SIGINT ask the running program to stop: the loop ends after its frame and the
// program leaves as after a quit (a host tells its clients, a client its host). The flag is the
// one thing a signal handler may safely write.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal) { stopSignal = signal; }

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // A program started with these blocked (a parent's mask is inherited) would never hear them.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
}

bool StopRequested(World& world) {
    if (stopSignal == 0) return false;
    if (!world.app.quitRequested()) {
        world.log.Info(stopSignal == SIGINT ? "Interrupted: leaving the game." : "Asked to stop: leaving the game.");
        world.app.Quit();
    }
    return true;
}

bool BuildFirstScene(World& world, const ProgramOptions& options) {
    const SceneDef* first = options.scene.empty() ? world.scenes.FindScene(0)
                                                  : world.scenes.FindScene(options.scene);
    if (first == nullptr) {
        world.log.Error("There is no scene " +
                        (options.scene.empty() ? std::string("with build index 0") : "named \"" + options.scene + "\"") +
                        " to start with.");
        return false;
    }
    world.scenes.BuildNow(*first);
    return true;
}

// The data folder exists (made when missing) and takes the log file of this run, which replaces
// the last run's. One error sentence otherwise.
bool OpenDataFolder(World& world, const fs::path& folder, bool given) {
    const char* hint = given ? "; give another with --data-dir." : "; choose one with --data-dir.";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        world.log.Error("The data folder " + folder.string() + " cannot be created (" +
                        (ec ? ec.message() : std::string("a file of that name is in the way")) + ")" + hint);
        return false;
    }
    if (!world.log.OpenFile(folder / kLogFileName)) {
        world.log.Error("The data folder " + folder.string() + " cannot be written to (" + std::strerror(errno) +
                        ")" + hint);
        return false;
    }
    return true;
}

// Checked before the run so a long run is not spent on a picture that cannot be written.
bool ScreenshotFolderExists(World& world, const fs::path& file) {
    std::error_code ec;
    if (fs::is_directory(file, ec)) {
        world.log.Error("The screenshot " + file.string() + " cannot be saved: that is a folder.");
        return false;
    }
    if (!fs::is_directory(file.parent_path(), ec)) {
        world.log.Error("The screenshot " + file.string() + " cannot be saved: the folder " +
                        file.parent_path().string() + " does not exist.");
        return false;
    }
    return true;
}

}  // namespace

RunningProgram::RunningProgram(const ProgramOptions& options)
    : options_(options), world_(std::make_unique<World>(options.seed)) {}

RunningProgram::~RunningProgram() {
    if (world_) world_->app.SetShell(nullptr);
}

std::unique_ptr<RunningProgram> RunningProgram::Start(const ProgramOptions& options, const GameHooks& hooks,
                                                      int& exitCode) {
    // The program's own handlers end a run on SIGTERM and SIGINT, windowed or headless.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    auto run = std::unique_ptr<RunningProgram>(new RunningProgram(options));
    World& world = *run->world_;
    EngineConfig config;
    config.headless = options.headless;
    config.seed = options.seed;
    config.width = options.width;
    config.height = options.height;
    config.broadcastAddress = options.broadcastAddress;
    config.dataDir = options.dataDir.empty() ? DefaultDataDir() : fs::path(options.dataDir);
    world.log.echo = true;
    // Whole lines as they come, also into a file or a pipe: a run that is stopped or killed loses
    // none, and whoever watches the output sees it live.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    world.log.verbose = options.verbose;
    exitCode = 1;
    if (!OpenDataFolder(world, config.dataDir, !options.dataDir.empty())) return nullptr;
    // An absolute path or one relative to where the program was started: the person running it
    // typed it.
    run->screenshot_ = options.screenshot.empty() ? fs::path() : fs::absolute(options.screenshot);
    if (!run->screenshot_.empty() && !ScreenshotFolderExists(world, run->screenshot_)) return nullptr;

    if (!options.headless) {
        std::string error;
        WindowDef def;
        def.width = options.width;
        def.height = options.height;
        def.fullscreen = options.fullscreen;
        auto window = Window::Open(world, def, error);
        if (!window) {
            world.log.Error(error);
            exitCode = 2;
            return nullptr;
        }
        world.AdoptService(std::move(window));
        run->shell_ = MakeSystemShell();
        world.app.SetShell(run->shell_.get());
    }
    InstallEngineServices(world, config);
    if (hooks.registerGame) hooks.registerGame(world, options);
    InstallStopSignals();  // after the window: these replace the display library's own handlers
    if (!BuildFirstScene(world, options)) return nullptr;
    if (world.app.failed()) return nullptr;  // already reported by the log
    exitCode = 0;
    return run;
}

bool RunningProgram::Frame(double dt) {
    World& world = *world_;
    if (StopRequested(world) || world.app.quitRequested() || (options_.frames >= 0 && frames_ >= options_.frames))
        return false;
    world.RunFrame(dt);
    ++frames_;
    return true;
}

int RunningProgram::Finish() {
    int code = 0;
    if (!screenshot_.empty()) {
        // The renderer reports its own failures; only its absence is reported here.
        Renderer* renderer = world_->GetService<Renderer>();
        if (renderer == nullptr)
            world_->log.Error("The screenshot " + screenshot_.string() + " could not be saved: nothing was drawn.");
        if (renderer == nullptr || !renderer->CaptureScreenshot(screenshot_)) code = 1;
    }
    world_->app.SetShell(nullptr);
    return world_->app.failed() ? 1 : code;
}

int RunProgram(const ProgramOptions& options, const GameHooks& hooks) {
    int code = 0;
    std::unique_ptr<RunningProgram> run = RunningProgram::Start(options, hooks, code);
    if (!run) return code;
#ifdef __EMSCRIPTEN__
    RunInBrowser(std::move(run));
    return 0;
#else
    if (options.headless) {
        while (run->Frame(options.frameTime)) {
        }
    } else {
        RunWindowed(*run);
    }
    return run->Finish();
#endif
}

}  // namespace lf

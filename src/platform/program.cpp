#include "platform/program.h"

#include <SDL.h>

#include <chrono>
#include <pthread.h>
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include "platform/engine.h"
#include "platform/render/renderer.h"
#include "platform/window.h"
#include "platform/world.h"

namespace lf {

namespace {

class SdlShell final : public SystemShell {
public:
    bool Open(const std::string& target) override { return SDL_OpenURL(target.c_str()) == 0; }
};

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
        std::fprintf(stderr, "There is no scene %s to start with.\n",
                     options.scene.empty() ? "with build index 0"
                                           : ("named \"" + options.scene + "\"").c_str());
        return false;
    }
    world.scenes.BuildNow(*first);
    return true;
}

void RunHeadless(World& world, const ProgramOptions& options) {
    for (int n = 0; !StopRequested(world) && !world.app.quitRequested() && (options.frames < 0 || n < options.frames); ++n)
        world.RunFrame(options.frameTime);
}

void RunWindowed(World& world, const ProgramOptions& options) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    for (int n = 0; !StopRequested(world) && !world.app.quitRequested() && (options.frames < 0 || n < options.frames);
         ++n) {
        const auto frameStart = clock::now();
        const double dt = std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;
        world.RunFrame(dt);
        const int fps = world.app.targetFrameRate;
        if (fps > 0) {
            const auto next = frameStart + std::chrono::duration<double>(1.0 / fps);
            std::this_thread::sleep_until(next);
        }
    }
}

}  // namespace

int RunProgram(const ProgramOptions& options, const GameHooks& hooks) {
    // The program's own handlers end a run on SIGTERM and SIGINT, windowed or headless.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    World world(options.seed);
    EngineConfig config;
    config.headless = options.headless;
    config.seed = options.seed;
    config.width = options.width;
    config.height = options.height;
    config.broadcastAddress = options.broadcastAddress;
    config.dataDir = options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
    world.log.echo = true;
    // Whole lines as they come, also into a file or a pipe: a run that is stopped or killed loses
    // none, and whoever watches the output sees it live.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    SdlShell shell;
    if (!options.headless) {
        std::string error;
        WindowDef def;
        def.width = options.width;
        def.height = options.height;
        def.fullscreen = options.fullscreen;
        auto window = Window::Open(world, def, error);
        if (!window) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        world.AdoptService(std::move(window));
        world.app.SetShell(&shell);
    }
    InstallEngineServices(world, config);
    if (hooks.registerGame) hooks.registerGame(world, options);
    InstallStopSignals();  // after the window: these replace the display library's own handlers
    if (!BuildFirstScene(world, options)) return 1;
    if (world.app.failed()) return 1;  // already reported by the log

    if (options.headless)
        RunHeadless(world, options);
    else
        RunWindowed(world, options);
    int code = 0;
    if (!options.screenshot.empty()) {
        // An absolute path or one relative to where the program was started: the person running
        // it typed it.
        Renderer* renderer = world.GetService<Renderer>();
        const auto file = std::filesystem::absolute(options.screenshot);
        if (renderer == nullptr || !renderer->CaptureScreenshot(file)) {
            std::fprintf(stderr, "The screenshot %s could not be saved.\n", file.string().c_str());
            code = 1;
        }
    }
    world.app.SetShell(nullptr);
    return world.app.failed() ? 1 : code;
}

}  // namespace lf

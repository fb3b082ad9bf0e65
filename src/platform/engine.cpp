#include "platform/engine.h"

#include <SDL.h>

#include "platform/animation/animation_set.h"
#include "platform/audio/audio.h"
#include "platform/audio/sound_effects.h"
#include "platform/input/input.h"
#include "platform/input/virtual_input.h"
#include "platform/net/net_session.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics2d.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui.h"
#include "platform/web/browser_storage.h"
#include "platform/window.h"
#include "platform/world.h"

namespace lf {

void InstallEngineServices(World& world, const EngineConfig& config) {
    world.random.Seed(config.seed);
    world.settings.Open(config.dataDir);
    NetSession::Of(world).broadcastAddress = config.broadcastAddress;
    // Navigation steers the path agents before the physics step moves their bodies.
    world.AddService<Navigation>(world);
    world.AddService<Physics>(world);
    world.AddService<Physics2D>(world);

    // Rendering: the window's renderer, or an offscreen picture when headless.
    RendererConfig render;
    render.headless = config.headless;
    render.window = world.GetService<Window>();
    render.width = config.width;
    render.height = config.height;
    std::string error;
    if (auto renderer = Renderer::Create(world, render, error))
        world.AdoptService(std::move(renderer));
    else
        world.log.Error(error);

    // Interface, devices, animation sets and sound. The window (when there is one) hands its
    // events to Input, which passes pointers and typed text on to the interface.
    const std::filesystem::path assets(LF_ASSET_DIR);
    Ui& ui = world.AddService<Ui>(world);
    Input& input = world.AddService<Input>(world, &ui);
    world.AddService<VirtualInput>(&input);
    world.AddService<AnimationLibrary>(world.log, assets / "animations");
    world.AddService<Audio>(world.log, LF_SOUND_DIR, config.headless);
    world.AddService<SoundEffects>(world);
    if (Window* window = world.GetService<Window>()) window->AddListener(&input);
}

std::filesystem::path DefaultDataDir() {
#ifdef __EMSCRIPTEN__
    return kBrowserDataDir;
#else
    char* path = SDL_GetPrefPath("Lanternfall", "Lanternfall");
    if (path == nullptr) return std::filesystem::current_path() / "lanternfall-data";
    std::filesystem::path p(path);
    SDL_free(path);
    return p;
#endif
}

}  // namespace lf

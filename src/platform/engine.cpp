#include "platform/engine.h"

#include <SDL.h>

#include "platform/net/net_session.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics2d.h"
#include "platform/render/renderer.h"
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
}

std::filesystem::path DefaultDataDir() {
    char* path = SDL_GetPrefPath("Lanternfall", "Lanternfall");
    if (path == nullptr) return std::filesystem::current_path() / "lanternfall-data";
    std::filesystem::path p(path);
    SDL_free(path);
    return p;
}

}  // namespace lf

#include "platform/engine.h"

#include <SDL.h>

#include "platform/physics/physics.h"
#include "platform/world.h"

namespace lf {

void InstallEngineServices(World& world, const EngineConfig& config) {
    world.random.Seed(config.seed);
    world.settings.Open(config.dataDir);
    world.AddService<Physics>(world);
}

std::filesystem::path DefaultDataDir() {
    char* path = SDL_GetPrefPath("Lanternfall", "Lanternfall");
    if (path == nullptr) return std::filesystem::current_path() / "lanternfall-data";
    std::filesystem::path p(path);
    SDL_free(path);
    return p;
}

}  // namespace lf

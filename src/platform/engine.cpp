#include "platform/engine.h"

#include <SDL.h>

#include "platform/net/net_session.h"
#include "platform/world.h"

namespace lf {

void InstallEngineServices(World& world, const EngineConfig& config) {
    world.random.Seed(config.seed);
    world.settings.Open(config.dataDir);
    NetSession::Of(world).broadcastAddress = config.broadcastAddress;
}

std::filesystem::path DefaultDataDir() {
    char* path = SDL_GetPrefPath("Lanternfall", "Lanternfall");
    if (path == nullptr) return std::filesystem::current_path() / "lanternfall-data";
    std::filesystem::path p(path);
    SDL_free(path);
    return p;
}

}  // namespace lf

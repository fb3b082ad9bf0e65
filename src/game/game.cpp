#include "game/game.h"

#include "game/scenes.h"
#include "platform/program.h"
#include "platform/world.h"

namespace lf {

void RegisterGame(World& world, const ProgramOptions& /*options*/) { RegisterScenes(world); }

}  // namespace lf

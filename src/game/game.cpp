#include "game/game.h"

#include "game/attack_templates.h"
#include "game/hero_template.h"
#include "game/lobby_templates.h"
#include "game/scenes.h"
#include "game/zombie_template.h"
#include "platform/program.h"
#include "platform/world.h"

namespace lf {

void RegisterGame(World& world, const ProgramOptions& options) {
    RegisterAttackTemplates(world);
    RegisterHeroTemplate(world);
    RegisterLobbyTemplates(world);
    RegisterZombieTemplates(world);
    RegisterScenes(world, options.bot);
}

}  // namespace lf

#include "game/game.h"

#include "game/attack_templates.h"
#include "game/hero_template.h"
#include "game/lobby_templates.h"
#include "game/scenes.h"
#include "game/zombie_template.h"
#include "menu/game_options.h"
#include "platform/program.h"
#include "platform/world.h"

namespace lf {

void RegisterGame(World& world, const ProgramOptions& options) {
    // The player's options, read once and applied before the first scene.
    world.AddService<GameOptions>(world).Load(!options.headless && !options.windowGiven);
    RegisterAttackTemplates(world);
    RegisterHeroTemplate(world);
    RegisterLobbyTemplates(world);
    RegisterZombieTemplates(world);
    RegisterScenes(world, options.bot);
}

}  // namespace lf

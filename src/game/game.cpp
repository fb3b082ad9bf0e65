#include "game/game.h"

#include "game/attack_templates.h"
#include "game/hero_template.h"
#include "game/lobby_templates.h"
#include "game/match_link_template.h"
#include "game/scenes.h"
#include "game/zombie_template.h"
#include "heroes/hero_events.h"
#include "net/lobby_events.h"
#include "net/player_names.h"
#include "options/game_options.h"
#include "platform/program.h"
#include "platform/world.h"
#include "shared/match_events.h"

namespace lf {

void RegisterGame(World& world, const ProgramOptions& options) {
    // The player's options, read once and applied before the first scene.
    world.AddService<GameOptions>(world).Load(!options.headless && !options.windowGiven);
    // The events between the subsystems, before any scene: their listeners connect as the
    // scenes are built, and nothing adds a service during a frame.
    MatchEvents::Of(world);
    HeroEvents::Of(world);
    LobbyEvents::Of(world);
    PlayerNames::Of(world);
    RegisterAttackTemplates(world);
    RegisterHeroTemplate(world);
    RegisterLobbyTemplates(world);
    RegisterMatchLinkTemplate(world);
    RegisterZombieTemplates(world);
    RegisterScenes(world, options.bot);
}

}  // namespace lf

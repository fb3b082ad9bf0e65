#include "game/scenes.h"

#include "game/match_scene.h"
#include "game/menu_scenes.h"
#include "autopilot/autopilot.h"
#include "platform/world.h"
#include "shared/names.h"

namespace lf {

void RegisterScenes(World& world, bool bot) {
    // The match: the map of the "Map" setting, its pools and the round controller.
    RegisterMenuScenes(world, bot);  // the logo (0), the start-up step (1) and "Menu"
    world.scenes.Register({scene_name::kMatch, 2, [bot](World& w) {
                               BuildMatchScene(w);
                               if (bot) Autopilot::AttachTo(w);
                           },
                           nullptr});
}

}  // namespace lf

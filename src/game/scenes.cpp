#include "game/scenes.h"

#include "game/match_scene.h"
#include "platform/world.h"
#include "shared/names.h"

namespace lf {

void RegisterScenes(World& world) {
    // The match: the map of the "Map" setting, its pools and the round controller.
    world.scenes.Register({scene_name::kMatch, 2, [](World& w) { BuildMatchScene(w); }, nullptr});
}

}  // namespace lf

#include "game/scenes.h"

#include "platform/world.h"
#include "shared/names.h"

namespace lf {

void RegisterScenes(World& world) {
    // The match scene; its content is built by the match builder as the subsystems arrive.
    world.scenes.Register({scene_name::kMatch, 2, [](World&) {}, nullptr});
}

}  // namespace lf

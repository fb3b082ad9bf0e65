#include "game/match_link_template.h"

#include "net/zombie_sync.h"
#include "platform/world.h"
#include "shared/names.h"

namespace lf {

namespace {

// One root object; every part of the shared world is a networked behaviour on it, so all of
// them arrive with one spawn and go with the match scene.
GameObject& BuildMatchLink(World& world) {
    GameObject& root = world.CreateObject(template_name::kMatchLink);
    root.AddComponent<ZombieSync>();
    return root;
}

}  // namespace

void RegisterMatchLinkTemplate(World& world) { world.templates.Register(template_name::kMatchLink, BuildMatchLink); }

}  // namespace lf

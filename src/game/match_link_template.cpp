#include "game/match_link_template.h"

#include "net/barrier_sync.h"
#include "net/match_end_sync.h"
#include "net/round_sync.h"
#include "net/zombie_sync.h"
#include "platform/world.h"
#include "shared/names.h"

namespace lf {

namespace {

// One root object; every part of the shared world is a networked behaviour on it, so all of
// them arrive with one spawn and go with the match scene.
GameObject& BuildMatchLink(World& world) {
    GameObject& root = world.CreateObject(template_name::kMatchLink);
    root.AddComponent<ZombieSync>();    // the host's zombies, shown on every client
    root.AddComponent<RoundSync>();     // the rounds, alive counts and kills
    root.AddComponent<BarrierSync>();   // the windows' boards
    root.AddComponent<MatchEndSync>();  // the host tells every phone when every hero has fallen
    return root;
}

}  // namespace

void RegisterMatchLinkTemplate(World& world) { world.templates.Register(template_name::kMatchLink, BuildMatchLink); }

}  // namespace lf

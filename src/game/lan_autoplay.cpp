/*
 * Turns the command-line options into one configured LanAutopilot object, or leaves the world
 * untouched when no game is to be hosted or joined.
 */
#include "game/lan_autoplay.h"

#include "autopilot/lan_autopilot.h"
#include "net/overriden_network_discovery.h"
#include "platform/world.h"

namespace lf {

void InstallLanAutopilot(World& world, const LanAutoplayOptions& options) {
    // An address alone also counts as active, without a host or join name.
    if (!options.active()) return;
    // Opened before the object is created, so its lifecycle starts only when the scope ends, with
    // every option already copied.
    World::BuildScope build(world);
    auto& pilot = world.CreateObject("LanAutopilot").AddComponent<LanAutopilot>();
    pilot.hostName = options.host;
    pilot.joinName = options.join;
    pilot.joinAddress = options.joinAddress;
    pilot.players = options.players;
    pilot.gamePort = options.gamePort;
    pilot.beaconPort = options.beaconPort;
    pilot.leaveInRound = options.leaveInRound;
    pilot.untilTeammatesKill = options.untilTeammatesKill;
    pilot.fallInRound = options.fallInRound;
    pilot.pace = options.pace;
    pilot.fallAfterHost = options.fallAfterHost;
    pilot.repairInRound = options.repairInRound;
    pilot.playMatch = options.playMatch;
    pilot.seed = options.seed;
}

}  // namespace lf

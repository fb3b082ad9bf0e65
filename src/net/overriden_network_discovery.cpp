/*
 * Switches LAN discovery between announcing a hosted game and listening for others, and passes
 * beacons heard on to LobbyEvents. Nothing starts when Initialize() fails, and a beacon that
 * arrives while the world has no LobbyEvents is dropped.
 */
#include "net/overriden_network_discovery.h"

#include "net/lobby_events.h"
#include "platform/world.h"
#include "shared/names.h"

namespace lf {

void OverridenNetworkDiscovery::ChangeDatatoStream(const std::string& data) { broadcastData = data; }

void OverridenNetworkDiscovery::Broadcast() {
    if (Initialize()) StartBroadcasting();
}

void OverridenNetworkDiscovery::Listen() {
    if (Initialize()) StartListening();
}

void OverridenNetworkDiscovery::Stop() {
    if (running()) StopDiscovery();
}

void OverridenNetworkDiscovery::OnBeaconReceived(const std::string& fromAddress, const std::string& data) {
    if (LobbyEvents* lobby = LobbyEvents::Find(world())) lobby->gameFound.Emit(data, fromAddress, heardSameVersion(), heardPlayers(), heardPlayerLimit());
}

}  // namespace lf

/*
 * Wraps ENet calls: one sets a peer's throttle, the other services the host for index 0 and
 * otherwise takes queued events.
 */
#include "platform/net/transport_tuning.h"

#include <enet/enet.h>

namespace lf {

void KeepEveryUnreliablePacket(_ENetPeer* peer) {
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
}

int NextTransportEvent(_ENetHost* host, _ENetEvent& event, int index) {
    return index == 0 ? enet_host_service(host, &event, 0) : enet_host_check_events(host, &event);
}

}  // namespace lf

#include "platform/net/transport_tuning.h"

#include <enet/enet.h>

namespace lf {

void KeepEveryUnreliablePacket(_ENetPeer* peer) {
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
}

}  // namespace lf

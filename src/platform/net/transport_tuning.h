#pragma once
// How the session sets up each transport connection beyond the transport's defaults, and how it
// serves the transport each frame.

struct _ENetEvent;
struct _ENetHost;
struct _ENetPeer;

namespace lf {

// The transport's packet throttle drops unreliable packets at random whenever a round trip takes
// longer than the last ones did. Between peers that each serve the transport once a frame, round
// trips vary by a frame or two all the time, so the throttle kept dropping state samples on a
// line that lost nothing (a few in a hundred between real programs, far more on a busy
// machine). The game's unreliable traffic is small and paced by the game itself (20 samples a
// second per hero), so the throttle is told never to slow down (deceleration 0). Call it on a
// connected peer (on the client once the connection is up: the handshake takes no other command).
void KeepEveryUnreliablePacket(_ENetPeer* peer);

// The events of one frame, `index` counting from 0: the first comes with the transport's one pass
// over the socket (what is queued goes out, everything waiting is read), the others were read in
// that pass. So what the handlers send (relays, a joiner's objects) leaves with the frame's
// flush, in one datagram per peer with the frame's own messages. Serving the transport until it
// has nothing left makes a second pass, with a send to every peer that got a relay and a read that
// finds nothing: on a LAN host, a quarter of its networking. Returns as enet_host_service does.
int NextTransportEvent(_ENetHost* host, _ENetEvent& event, int index);

}  // namespace lf

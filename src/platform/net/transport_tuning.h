#pragma once
// How the session sets up each transport connection beyond the transport's defaults.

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

}  // namespace lf

/*
 * Times every occupied peer place that carries no data and resets it after kHandshakeMs. since_
 * runs parallel to the host's peers, so a changed peer count restarts all the watches.
 */
#include "platform/net/handshake_guard.h"

#include <enet/enet.h>

#include <chrono>

namespace lf {

int64_t HandshakeGuard::NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void HandshakeGuard::Sweep(_ENetHost& host, int64_t nowMs) {
    if (since_.size() != host.peerCount) since_.assign(host.peerCount, Watch{});
    for (size_t i = 0; i < host.peerCount; ++i) {
        ENetPeer& peer = host.peers[i];
        Watch& w = since_[i];
        const bool free = peer.state == ENET_PEER_STATE_DISCONNECTED || peer.state == ENET_PEER_STATE_ZOMBIE;
        if (free || peer.data != nullptr) {
            w = Watch{};
            continue;
        }
        // A new attempt only starts its clock here: first seen at 5000 ms, it is freed by the
        // first sweep at 6000 ms or later.
        if (w.sinceMs < 0 || w.connectId != peer.connectID) {
            w.connectId = peer.connectID;
            w.sinceMs = nowMs;
            continue;
        }
        if (nowMs - w.sinceMs < kHandshakeMs) continue;
        enet_peer_reset(&peer);  // silently: the other side never completed joining
        w = Watch{};
        ++freed_;
    }
}

}  // namespace lf

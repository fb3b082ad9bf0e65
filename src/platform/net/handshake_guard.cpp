#include "platform/net/handshake_guard.h"

#include <enet/enet.h>

#include <chrono>

namespace lf {

int64_t HandshakeGuard::NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void HandshakeGuard::Free(_ENetHost& host, size_t place) {
    enet_peer_reset(&host.peers[place]);  // silently: the other side never completed joining
    since_[place] = Watch{};
    ++freed_;
}

void HandshakeGuard::Sweep(_ENetHost& host, int64_t nowMs) {
    if (nowMs - lastSweepMs_ < kSweepEveryMs) return;
    lastSweepMs_ = nowMs;
    if (since_.size() != host.peerCount) since_.assign(host.peerCount, Watch{});
    size_t freePlaces = 0;
    for (size_t i = 0; i < host.peerCount; ++i) {
        ENetPeer& peer = host.peers[i];
        Watch& w = since_[i];
        const bool free = peer.state == ENET_PEER_STATE_DISCONNECTED || peer.state == ENET_PEER_STATE_ZOMBIE;
        if (free || peer.data != nullptr) {
            w = Watch{};
            if (free) ++freePlaces;
            continue;
        }
        if (w.sinceMs < 0 || w.connectId != peer.connectID) {
            w.connectId = peer.connectID;
            w.sinceMs = nowMs;
            continue;
        }
        if (nowMs - w.sinceMs < kSlowHandshakeMs) continue;
        Free(host, i);
        ++freePlaces;
    }
    // Short of places: the oldest attempts past kHandshakeMs go until half the places are free.
    while (freePlaces < (host.peerCount + 1) / 2) {
        size_t oldest = host.peerCount;
        for (size_t i = 0; i < host.peerCount; ++i) {
            const Watch& w = since_[i];
            if (w.sinceMs >= 0 && nowMs - w.sinceMs >= kHandshakeMs &&
                (oldest == host.peerCount || w.sinceMs < since_[oldest].sinceMs))
                oldest = i;
        }
        if (oldest == host.peerCount) break;
        Free(host, oldest);
        ++freePlaces;
    }
}

}  // namespace lf

#pragma once
// A flood of connects that never finish their handshake, the way a hostile or broken peer floods a
// host: `perSecond` attempts a second for `seconds`, to 127.0.0.1 only, on its own thread. All of
// them leave one socket (the host tells attempts apart by their connect id), which never reads
// the host's answers, so none completes; and the flood takes no ports from the machine's
// ephemeral range, where other tests running beside it find theirs.

#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace lf::testing {

inline void HalfOpenFlood(int port, int perSecond, double seconds, std::atomic<int>& sent) {
    enet_initialize();
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = static_cast<enet_uint16>(port);
    constexpr size_t kPlaces = 64;  // attempts in flight from this side; each is reused
    ENetHost* h = enet_host_create(nullptr, kPlaces, 1, 0, 0);
    if (h == nullptr) return;
    const int total = static_cast<int>(perSecond * seconds);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < total; ++i) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>(i) * 1000000 / perSecond));
        enet_peer_reset(&h->peers[static_cast<size_t>(i) % kPlaces]);  // forget it here, silently
        if (enet_host_connect(h, &to, 1, 0) != nullptr) enet_host_flush(h);
        ++sent;
    }
    enet_host_destroy(h);
}

}  // namespace lf::testing

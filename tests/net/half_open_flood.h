#pragma once
// A flood of connects that never finish their handshake, the way a hostile or broken peer floods a
// host: each attempt's socket is closed right after its first packet. `perSecond` attempts a
// second for `seconds`, to 127.0.0.1 only, on its own thread.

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
    const int total = static_cast<int>(perSecond * seconds);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < total; ++i) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>(i) * 1000000 / perSecond));
        ENetHost* h = enet_host_create(nullptr, 1, 1, 0, 0);
        if (h == nullptr) continue;
        if (enet_host_connect(h, &to, 1, 0) != nullptr) enet_host_flush(h);
        enet_host_destroy(h);
        ++sent;
    }
}

}  // namespace lf::testing

// The transport's own throttle, left alone, drops unreliable packets on a line that loses
// nothing when round trips vary; the session's tuning keeps every one. Two pairs of raw transport
// hosts on loopback, served once a "frame" with uneven gaps as two programs would be.

#include <gtest/gtest.h>

#include <enet/enet.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/net/transport_tuning.h"

namespace lf::testing {
namespace {

struct Outcome {
    int sent = 0;
    int received = 0;
    bool connected = false;
};

// Samples every third frame from the client, reliable messages both ways beside them, frames 0
// to 25 ms apart for `seconds` (the throttle judges round trips after its first 5 s).
Outcome UnevenFrames(bool tuned, double seconds, unsigned seed) {
    Outcome out;
    ENetAddress any{};
    enet_address_set_host_ip(&any, "127.0.0.1");
    ENetHost* server = enet_host_create(&any, 2, 2, 0, 0);
    ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
    if (server == nullptr || client == nullptr) return out;
    ENetAddress to{};
    enet_socket_get_address(server->socket, &to);
    enet_address_set_host_ip(&to, "127.0.0.1");
    ENetPeer* up = enet_host_connect(client, &to, 2, 0);
    ENetPeer* down = nullptr;
    bool clientUp = false;
    ENetEvent ev;
    for (int i = 0; i < 500 && !(clientUp && down != nullptr); ++i) {
        while (enet_host_service(server, &ev, 1) > 0)
            if (ev.type == ENET_EVENT_TYPE_CONNECT) down = ev.peer;
        while (enet_host_service(client, &ev, 1) > 0)
            if (ev.type == ENET_EVENT_TYPE_CONNECT) clientUp = true;
    }
    out.connected = clientUp && down != nullptr;
    if (out.connected && tuned) {
        KeepEveryUnreliablePacket(up);
        KeepEveryUnreliablePacket(down);
    }
    auto serveServer = [&] {
        while (enet_host_service(server, &ev, 0) > 0)
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                out.received += ev.channelID == 1 ? 1 : 0;
                enet_packet_destroy(ev.packet);
            }
        enet_host_flush(server);
    };
    std::mt19937 random(seed);
    const uint8_t bytes[64] = {};
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (int frame = 0; out.connected && std::chrono::steady_clock::now() < end; ++frame) {
        if (frame % 3 == 0 && enet_peer_send(up, 1, enet_packet_create(bytes, 58, 0)) == 0) ++out.sent;
        if (frame % 7 == 0) enet_peer_send(up, 0, enet_packet_create(bytes, 20, ENET_PACKET_FLAG_RELIABLE));
        if (frame % 5 == 0) enet_peer_send(down, 0, enet_packet_create(bytes, 64, ENET_PACKET_FLAG_RELIABLE));
        while (enet_host_service(client, &ev, 0) > 0)
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        enet_host_flush(client);
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 26));
        serveServer();
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 26));
    }
    for (int i = 0; i < 50 && out.received < out.sent; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        serveServer();
    }
    enet_host_destroy(client);
    enet_host_destroy(server);
    return out;
}

TEST(TransportTuning, EveryUnreliablePacketArrivesOnALineThatLosesNothing) {
    enet_initialize();
    Outcome plain, tuned;
    std::thread a([&] { plain = UnevenFrames(false, 8.0, 3); });
    std::thread b([&] { tuned = UnevenFrames(true, 8.0, 3); });
    a.join();
    b.join();
    ASSERT_TRUE(plain.connected && tuned.connected);
    ASSERT_GT(tuned.sent, 80);
    EXPECT_EQ(tuned.received, tuned.sent) << "tuned: every sample arrives";
    // Untuned, the same frames lose some (43 % on the machine this was written on): the case is
    // one where the throttle drops. A run where it happened not to proves nothing either way.
    if (plain.received == plain.sent) GTEST_SKIP() << "the untuned throttle dropped nothing this time";
}

}  // namespace
}  // namespace lf::testing

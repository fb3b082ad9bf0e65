// Peers refused at the door write one line and a summary, however many knock.

#include <gtest/gtest.h>

#include <enet/enet.h>

#include "net_peers.h"

namespace lf::testing {
namespace {

int LinesWith(const Log& log, const std::string& text) {
    int n = 0;
    for (const Log::Line& l : log.lines()) n += l.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

TEST(NetRefusalLog, ManyPeersOfAnotherVersionWriteOneLineAndOneSummary) {
    Peer host;
    ASSERT_TRUE(host.manager->StartHost());
    host.world().log.capture = true;
    // Raw connections whose compatibility checksum does not match, from one socket.
    constexpr int kPeers = 30;
    ENetHost* raw = enet_host_create(nullptr, kPeers, 1, 0, 0);
    ASSERT_NE(raw, nullptr);
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = static_cast<enet_uint16>(host.manager->boundPort());
    for (int i = 0; i < kPeers; ++i) ASSERT_NE(enet_host_connect(raw, &a, 1, 12345), nullptr);
    int refused = 0;
    ASSERT_TRUE(PumpUntil({&host}, [&] {
        ENetEvent ev;
        while (enet_host_service(raw, &ev, 0) > 0)
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT && ev.data == static_cast<uint32_t>(DisconnectReason::Incompatible))
                ++refused;
        return refused == kPeers;
    }, 20.0));
    enet_host_destroy(raw);
    host.session().FlushDropSummaries();
    const Log& log = host.world().log;
    EXPECT_EQ(LinesWith(log, "it runs a different version of the game."), 1);
    // The refusals may straddle a second: then the first summary comes at its end, and the rest
    // start a new window.
    EXPECT_GE(LinesWith(log, "more connections from new peers in the last second: a different version of the game."), 1);
    EXPECT_LE(LinesWith(log, "Refused a connection") + LinesWith(log, "more connections from new peers"), 4);
}

}  // namespace
}  // namespace lf::testing

// The lobby and the start over a lossy, delaying relay: at 0, 1, 5 and 20 % loss every command,
// every client call and every state change reaches every peer exactly once and in order, and the
// scene switch takes every peer along. A handshake whose acknowledgement is lost still joins.
#include "lossy_relay.h"
#include "net_peers.h"

namespace lf::testing {
namespace {

class LossyNetwork : public ::testing::TestWithParam<double> {};

// The TestButton of the object `netId` on `p`; nullptr when that peer does not have it (it lost
// its connection), so the waits below fail with a message instead of crashing.
TestButton* SpawnedButton(Peer& p, uint32_t netId) {
    GameObject* o = p.session().FindSpawned(netId);
    return o != nullptr ? o->GetComponent<TestButton>() : nullptr;
}

// The connection losses every peer reported, for failure messages.
std::string Losses(const std::vector<Peer*>& all) {
    std::string out;
    for (size_t i = 0; i < all.size(); ++i)
        for (const std::string& e : all[i]->manager->events)
            if (e.find("Disconnect") != std::string::npos) out += " peer " + std::to_string(i) + ": " + e + ";";
    return out.empty() ? " no peer lost its connection" : out;
}

TEST_P(LossyNetwork, LobbyTrafficAndTheStartArriveExactlyOnceAndInOrder) {
    const double loss = GetParam();
    constexpr int kClients = 3;
    constexpr int kMessages = 30;
    // At 20 % loss on a loaded machine the transport's retransmission backoff can leave a link
    // silent for over 8 s; what is checked here is delivery, not the timeout.
    constexpr int kTimeoutMs = 20000;
    Peer host(kTimeoutMs);
    ASSERT_TRUE(host.manager->StartHost());
    LossyRelay relay(host.manager->boundPort(), /*seed=*/static_cast<uint32_t>(loss * 1000) + 7, loss, 2, 25);
    std::vector<std::unique_ptr<Peer>> clients;
    std::vector<Peer*> all = {&host};
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<Peer>(kTimeoutMs));
        clients.back()->manager->networkAddress = "127.0.0.1:" + std::to_string(relay.port());
        ASSERT_TRUE(clients.back()->manager->StartClient());
        all.push_back(clients.back().get());
    }
    auto pump = [&] { relay.Pump(); };
    auto everyoneSees = [&](size_t n) {
        for (Peer* p : all)
            if (p->Buttons().size() != n) return false;
        return true;
    };
    ASSERT_TRUE(PumpUntil(all, [&] { return everyoneSees(kClients + 1); }, 30.0, pump)) << "everyone joined;" << Losses(all);

    // Every client sends its commands; the host changes a field and sends client calls.
    TestButton* hostOwn = host.ButtonOwnedHere();
    ASSERT_NE(hostOwn, nullptr);
    std::vector<uint32_t> clientButtons;
    for (auto& c : clients) {
        TestButton* own = c->ButtonOwnedHere();
        ASSERT_NE(own, nullptr);
        clientButtons.push_back(own->netId());
    }
    for (int k = 1; k <= kMessages; ++k) {
        for (uint32_t i = 0; i < kClients; ++i)
            if (TestButton* own = SpawnedButton(*clients[i], clientButtons[i])) own->CallCmdSetValue(k);
        hostOwn->CallRpcPing(k);
        hostOwn->SetNetworklabel("label " + std::to_string(k));
        for (Peer* p : all) p->Frame();
        relay.Pump();
    }
    std::vector<int> expected;
    for (int k = 1; k <= kMessages; ++k) expected.push_back(k);
    const uint32_t hostButton = hostOwn->netId();
    auto done = [&] {
        for (uint32_t id : clientButtons) {
            TestButton* own = SpawnedButton(host, id);
            if (own == nullptr || own->commands.size() < kMessages) return false;
            for (Peer* p : all) {
                TestButton* seen = SpawnedButton(*p, id);
                if (seen == nullptr || seen->hookCalls.empty() || seen->hookCalls.back() != kMessages) return false;
            }
        }
        for (Peer* p : all) {
            TestButton* b = SpawnedButton(*p, hostButton);
            if (b == nullptr || b->pings.size() < kMessages || b->label != "label " + std::to_string(kMessages))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(PumpUntil(all, done, 30.0, pump)) << "every message arrived;" << Losses(all);
    PumpFor(all, 0.2, pump);  // nothing arrives twice later on
    ASSERT_TRUE(done()) << Losses(all);
    for (uint32_t id : clientButtons) {
        EXPECT_EQ(SpawnedButton(host, id)->commands, expected);
        // Each peer saw the owner's value rise through the hook, never backwards and ending at the last.
        for (Peer* p : all) {
            const auto& seen = SpawnedButton(*p, id)->hookCalls;
            ASSERT_FALSE(seen.empty());
            EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
            EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "no value twice";
            EXPECT_EQ(seen.back(), kMessages);
        }
    }
    for (Peer* p : all) EXPECT_EQ(SpawnedButton(*p, hostButton)->pings, expected);

    // The start: every peer goes to the match scene once.
    host.manager->ServerChangeScene(kTestScene);
    ASSERT_TRUE(PumpUntil(all, [&] {
        for (Peer* p : all)
            if (p->world().scenes.activeSceneName() != kTestScene) return false;
        return true;
    }, 30.0, pump)) << "every peer switched;" << Losses(all);
    PumpFor(all, 0.05, pump);
    for (Peer* p : all) {
        const auto& ev = p->manager->events;
        EXPECT_EQ(std::count(ev.begin(), ev.end(), "ClientSceneChanged testscene"), 1);
    }
    if (loss > 0) {
        EXPECT_GT(relay.dropped(), 0u) << "the relay did lose datagrams";
    }
}

// The client counts itself connected once the server's handshake reply arrives; when its
// acknowledgement is lost, the server's place must wait for the retransmitted reply instead of
// being freed as a half-open connect, which would leave the client talking to nobody.
TEST(LossyHandshake, AClientWhoseHandshakeAcknowledgementIsLostStillJoins) {
    Peer host(10000);
    ASSERT_TRUE(host.manager->StartHost());
    LossyRelay relay(host.manager->boundPort(), /*seed=*/1, /*lossRate=*/0.0, 1, 2);
    Peer client(10000);
    client.manager->networkAddress = "127.0.0.1:" + std::to_string(relay.port());
    ASSERT_TRUE(client.manager->StartClient());
    std::vector<Peer*> all = {&host, &client};
    auto pump = [&] { relay.Pump(); };
    ASSERT_TRUE(PumpUntil(all, [&] { return relay.forwarded() >= 1; }, 5.0, pump)) << "the connect went out";
    // Everything the client sends for the next 1.2 s is lost: the acknowledgement of the
    // server's reply and the retransmission after 0.5 s; the one after 1.5 s gets through.
    relay.DropUpstreamFor(1200);
    const bool joined = PumpUntil(all, [&] { return host.Buttons().size() == 2 && client.Buttons().size() == 2; }, 10.0, pump);
    EXPECT_TRUE(joined) << Losses(all);
    EXPECT_TRUE(client.manager->isClientConnected());
    EXPECT_GT(relay.dropped(), 0u) << "the relay did cut the acknowledgement";
}

INSTANTIATE_TEST_SUITE_P(Loss, LossyNetwork, ::testing::Values(0.0, 0.01, 0.05, 0.20),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "Percent" + std::to_string(static_cast<int>(info.param * 100 + 0.5));
                         });

}  // namespace
}  // namespace lf::testing

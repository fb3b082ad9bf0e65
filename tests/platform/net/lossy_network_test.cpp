// The lobby and the start over a lossy, delaying relay: at 0, 1, 5 and 20 % loss every command,
// every client call and every state change reaches every peer exactly once and in order, and the
// scene switch takes every peer along.
#include "lossy_relay.h"
#include "net_peers.h"

namespace lf::testing {
namespace {

class LossyNetwork : public ::testing::TestWithParam<double> {};

TEST_P(LossyNetwork, LobbyTrafficAndTheStartArriveExactlyOnceAndInOrder) {
    const double loss = GetParam();
    constexpr int kClients = 3;
    constexpr int kMessages = 30;
    Peer host(8000);
    ASSERT_TRUE(host.manager->StartHost());
    LossyRelay relay(host.manager->boundPort(), /*seed=*/static_cast<uint32_t>(loss * 1000) + 7, loss, 2, 25);
    std::vector<std::unique_ptr<Peer>> clients;
    std::vector<Peer*> all = {&host};
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<Peer>(8000));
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
    ASSERT_TRUE(PumpUntil(all, [&] { return everyoneSees(kClients + 1); }, 30.0, pump)) << "everyone joined";

    // Every client sends its commands; the host changes a field and sends client calls.
    TestButton* hostOwn = host.ButtonOwnedHere();
    for (int k = 1; k <= kMessages; ++k) {
        for (auto& c : clients) c->ButtonOwnedHere()->CallCmdSetValue(k);
        hostOwn->CallRpcPing(k);
        hostOwn->SetNetworklabel("label " + std::to_string(k));
        for (Peer* p : all) p->Frame();
        relay.Pump();
    }
    std::vector<int> expected;
    for (int k = 1; k <= kMessages; ++k) expected.push_back(k);
    const uint32_t hostButton = hostOwn->netId();
    auto done = [&] {
        for (auto& c : clients) {
            GameObject* own = host.session().FindSpawned(c->ButtonOwnedHere()->netId());
            if (own->GetComponent<TestButton>()->commands.size() < kMessages) return false;
            for (Peer* p : all) {
                const auto& seen = p->session().FindSpawned(own->GetComponent<NetObject>()->netId())
                                       ->GetComponent<TestButton>()->hookCalls;
                if (seen.empty() || seen.back() != kMessages) return false;
            }
        }
        for (Peer* p : all) {
            auto* b = p->session().FindSpawned(hostButton)->GetComponent<TestButton>();
            if (b->pings.size() < kMessages || b->label != "label " + std::to_string(kMessages)) return false;
        }
        return true;
    };
    ASSERT_TRUE(PumpUntil(all, done, 30.0, pump));
    PumpFor(all, 0.2, pump);  // nothing arrives twice later on
    for (auto& c : clients) {
        const uint32_t id = c->ButtonOwnedHere()->netId();
        EXPECT_EQ(host.session().FindSpawned(id)->GetComponent<TestButton>()->commands, expected);
        // Each peer saw the owner's value rise through the hook, never backwards and ending at the last.
        for (Peer* p : all) {
            const auto& seen = p->session().FindSpawned(id)->GetComponent<TestButton>()->hookCalls;
            ASSERT_FALSE(seen.empty());
            EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
            EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "no value twice";
            EXPECT_EQ(seen.back(), kMessages);
        }
    }
    for (Peer* p : all) EXPECT_EQ(p->session().FindSpawned(hostButton)->GetComponent<TestButton>()->pings, expected);

    // The start: every peer goes to the match scene once.
    host.manager->ServerChangeScene(kTestScene);
    ASSERT_TRUE(PumpUntil(all, [&] {
        for (Peer* p : all)
            if (p->world().scenes.activeSceneName() != kTestScene) return false;
        return true;
    }, 30.0, pump));
    PumpFor(all, 0.05, pump);
    for (Peer* p : all) {
        const auto& ev = p->manager->events;
        EXPECT_EQ(std::count(ev.begin(), ev.end(), "ClientSceneChanged testscene"), 1);
    }
    if (loss > 0) {
        EXPECT_GT(relay.dropped(), 0u) << "the relay did lose datagrams";
    }
}

INSTANTIATE_TEST_SUITE_P(Loss, LossyNetwork, ::testing::Values(0.0, 0.01, 0.05, 0.20),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "Percent" + std::to_string(static_cast<int>(info.param * 100 + 0.5));
                         });

}  // namespace
}  // namespace lf::testing

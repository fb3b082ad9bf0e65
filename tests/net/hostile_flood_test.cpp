// A host flooded with half-open connects still lets a real player in quickly: the host and the
// joiner are real lobby peers in this process, the flood comes from a thread of its own, all on
// loopback.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "half_open_flood.h"
#include "lan_menu_peers.h"

namespace lf::testing {
namespace {

TEST(HostileFlood, ARealJoinerGetsInWithinTwoSecondsAgainstFourHundredHalfOpenConnectsASecond) {
    LanGame g;
    g.Add().Host("Ana");
    ASSERT_TRUE(g.EveryPeerSees(1));
    const int port = g.host().manager()->boundPort();
    std::atomic<int> sent{0};
    std::thread flood(HalfOpenFlood, port, 400, 5.0, std::ref(sent));
    // The flood is in full swing (every place it can take is taken) before the player comes.
    g.PumpUntil([&] { return sent.load() >= 600; }, 20.0);
    const int before = sent.load();
    MenuPeer& joiner = g.Add();
    const auto start = std::chrono::steady_clock::now();
    joiner.JoinAddress(port);
    const bool in = g.PumpUntil([&] { return joiner.OwnButton() != nullptr; }, 2.0);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int atJoin = sent.load();
    flood.join();
    EXPECT_GE(before, 600) << "the flood ran before the joiner came";
    EXPECT_LT(atJoin, sent.load()) << "and went on after it joined";
    EXPECT_TRUE(in) << "the joiner was in after " << took << " s";
    std::printf("joined in %.3f s against a flood of %d half-open connects\n", took, sent.load());
    EXPECT_EQ(joiner.Setting(settings_key::kCurrentPlayer), 1);
}

}  // namespace
}  // namespace lf::testing

// Two real programs on loopback: one hosts "Ana", the other finds it by its beacon, joins, and
// both reach the match when the host starts it.

#include <gtest/gtest.h>

#include "lan_programs.h"

namespace lf::testing {
namespace {

TEST(LanProgram, TwoHeadlessProgramsFindEachOtherJoinAndStartTheMatch) {
    BeaconPort beacon;
    const std::string port = std::to_string(beacon.port());
    const std::vector<std::string> common = {"--headless", "--verbose", "--scene", "Menu", "--frames", "200000",
                                             "--game-port", "0", "--beacon-port", port,
                                             "--broadcast-address", "127.255.255.255"};
    Program host;
    Program joiner;
    std::vector<std::string> hostArgs = common;
    hostArgs.insert(hostArgs.end(), {"--host", "Ana", "--players", "2"});
    std::vector<std::string> joinArgs = common;
    joinArgs.insert(joinArgs.end(), {"--join", "Ana"});
    ASSERT_TRUE(host.Start(hostArgs));
    ASSERT_TRUE(joiner.Start(joinArgs));
    const int joinerCode = joiner.Wait(90.0);
    const int hostCode = host.Wait(30.0);
    const std::string hostOut = host.Output();
    const std::string joinOut = joiner.Output();
    EXPECT_EQ(hostCode, 0) << hostOut;
    EXPECT_EQ(joinerCode, 0) << joinOut;
    EXPECT_NE(joinOut.find("LAN autopilot: joining \"Ana\" at 127.0.0.1:"), std::string::npos) << joinOut;
    EXPECT_NE(hostOut.find("LAN autopilot: starting the match of 2 players."), std::string::npos) << hostOut;
    // Each program holds both heroes and its own is the one whose owner is its player index.
    EXPECT_NE(hostOut.find("LAN autopilot: the match has 2 heroes; the own hero's owner is 0."), std::string::npos)
        << hostOut;
    EXPECT_NE(joinOut.find("LAN autopilot: the match has 2 heroes; the own hero's owner is 1."), std::string::npos)
        << joinOut;
}

TEST(LanProgram, ALongHostNameIsRefusedByTheCommandLine) {
    Program p;
    ASSERT_TRUE(p.Start({"--headless", "--frames", "1", "--host", std::string(40, 'x')}));
    EXPECT_NE(p.Wait(30.0), 0);
    EXPECT_NE(p.Output().find("1 to 32 bytes"), std::string::npos) << p.Output();
}

}  // namespace
}  // namespace lf::testing

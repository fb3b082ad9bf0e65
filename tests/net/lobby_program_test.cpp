// The lobby of a real hosting program on loopback: joined by address where its beacons never
// arrive, through a flood of half-open connects, and by players who leave and join.

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "half_open_flood.h"
#include "lan_menu_peers.h"
#include "lan_programs.h"

#include <arpa/inet.h>

namespace lf::testing {
namespace {

// A UDP port that was free a moment ago, for a hosting program's game port (its output reaches
// the file only when it ends, so an ephemeral port could not be read back in time).
int FreeUdpPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// Waits until a program's server holds `port` (binding it here then fails); false after 20 s.
bool WaitUntilBound(int port) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        const bool taken = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0;
        ::close(fd);
        if (taken) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::vector<std::string> HostArgs(const BeaconPort& beacon, int players, int gamePort) {
    return {"--headless", "--verbose", "--scene", "Menu", "--frames", "400000", "--game-port", std::to_string(gamePort),
            "--beacon-port", std::to_string(beacon.port()), "--broadcast-address", "127.255.255.255",
            "--host", "Ana", "--players", std::to_string(players)};
}

TEST(LobbyProgram, AJoinByAddressWorksWhereTheBeaconsNeverArrive) {
    BeaconPort unheard;  // the host announces here; nobody reads it
    BeaconPort listened;  // the joiner listens here and hears nothing
    Program host;
    const int port = FreeUdpPort();
    ASSERT_TRUE(host.Start(HostArgs(unheard, 2, port)));
    ASSERT_TRUE(WaitUntilBound(port));
    Program joiner;
    ASSERT_TRUE(joiner.Start({"--headless", "--verbose", "--scene", "Menu", "--frames", "400000", "--beacon-port",
                              std::to_string(listened.port()), "--join-address", "127.0.0.1:" + std::to_string(port)}));
    const int joinerCode = joiner.Wait(90.0);
    const int hostCode = host.Wait(30.0);
    const std::string hostOut = host.Output();
    const std::string joinOut = joiner.Output();
    EXPECT_EQ(joinerCode, 0) << joinOut;
    EXPECT_EQ(hostCode, 0) << hostOut;
    EXPECT_EQ(joinOut.find("GAMEFOUND CALLED"), std::string::npos) << "no beacon was heard";
    EXPECT_NE(joinOut.find("Joining by address: 127.0.0.1:" + std::to_string(port)), std::string::npos) << joinOut;
    EXPECT_NE(hostOut.find("LAN autopilot: the match has 2 heroes; the own hero's owner is 0."), std::string::npos)
        << hostOut;
    EXPECT_NE(joinOut.find("LAN autopilot: the match has 2 heroes; the own hero's owner is 1."), std::string::npos)
        << joinOut;
}

TEST(LobbyProgram, ARealJoinerGetsInWithinTwoSecondsDuringAFloodOfHalfOpenConnects) {
    LanGame g;  // in-process joiners, all to the hosting program
    Program host;
    const int port = FreeUdpPort();
    ASSERT_TRUE(host.Start(HostArgs(g.beacon, 4, port)));
    ASSERT_TRUE(WaitUntilBound(port));
    std::atomic<int> sent{0};
    std::thread flood(HalfOpenFlood, port, 20, 4.0, std::ref(sent));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the flood is in full swing
    const int before = sent.load();
    MenuPeer& first = g.Add();
    first.JoinAddress(port);
    const bool inTime = g.PumpUntil([&] { return first.OwnButton() != nullptr; }, 2.0);
    MenuPeer& second = g.Add();
    second.JoinAddress(port);
    const bool secondIn = g.PumpUntil([&] { return second.OwnButton() != nullptr && first.CharacterButtons().size() == 3; }, 2.0);
    flood.join();
    EXPECT_GE(before, 20) << "the flood ran before the joiners came";
    EXPECT_TRUE(inTime) << "a real joiner is in within 2 s";
    EXPECT_TRUE(secondIn);
    EXPECT_EQ(first.Setting(settings_key::kCurrentPlayer), 1);
    EXPECT_EQ(second.Setting(settings_key::kCurrentPlayer), 2);
    host.Wait(0.0);
}

TEST(LobbyProgram, AfterALeaverTheNextJoinerGetsTheFreeNumberAndNoNumberIsShared) {
    LanGame g;
    Program host;
    const int port = FreeUdpPort();
    ASSERT_TRUE(host.Start(HostArgs(g.beacon, 4, port)));  // four would start it: three never do
    ASSERT_TRUE(WaitUntilBound(port));
    MenuPeer& leaver = g.Add();
    leaver.JoinAddress(port);
    ASSERT_TRUE(g.PumpUntil([&] { return leaver.OwnButton() != nullptr; }, 20.0));
    MenuPeer& stays = g.Add();
    stays.JoinAddress(port);
    ASSERT_TRUE(g.PumpUntil([&] { return stays.OwnButton() != nullptr; }));
    EXPECT_EQ(leaver.Setting(settings_key::kCurrentPlayer), 1);
    EXPECT_EQ(stays.Setting(settings_key::kCurrentPlayer), 2);
    leaver.menu()->BackPressed();
    ASSERT_TRUE(g.PumpUntil([&] { return stays.CharacterButtons().size() == 2; }));
    g.peers.erase(g.peers.begin());  // the leaver is gone for good
    MenuPeer& next = g.Add();
    next.JoinAddress(port);
    // The newcomer's button reaches the other joiner a little after the newcomer has its own.
    ASSERT_TRUE(g.PumpUntil([&] {
        return next.OwnButton() != nullptr && next.CharacterButtons().size() == 3 &&
               stays.CharacterButtons().size() == 3;
    }));
    EXPECT_EQ(next.Setting(settings_key::kCurrentPlayer), 1) << "the leaver's number, free again";
    for (MenuPeer* p : {&stays, &next}) {
        std::vector<int> numbers;
        for (CharacterMultiplayerButton* b : p->CharacterButtons()) numbers.push_back(b->playerIndex);
        EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2})) << "distinct numbers on every peer";
    }
    EXPECT_EQ(stays.Setting(settings_key::kCurrentPlayer), 2);
    host.Wait(0.0);
}

}  // namespace
}  // namespace lf::testing

namespace lf::testing {
namespace {

// A hosting program announces how many players it has, and the name its player chose in the
// Options (kept in its data folder) reaches a player who joins it from the list.
TEST(LobbyProgram, AHostingProgramAnnouncesItsPlayersAndItsPlayersNameReachesAJoiner) {
    BeaconPort beacon;
    Program host;
    { std::ofstream(host.data.path() / Settings::kTextsFileName) << "{\"Options.PlayerName\": \"Hostess\"}"; }
    const int port = FreeUdpPort();
    ASSERT_TRUE(host.Start(HostArgs(beacon, 3, port)));  // waits for three: it does not start
    MenuPeer joiner(beacon.port());
    joiner.OpenJoinList();
    const auto pump = [&](const std::function<bool()>& done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            joiner.tw->StepFrames(1);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    };
    ASSERT_TRUE(pump([&] {
        auto entries = joiner.Entries();
        return entries.size() == 1 && joiner.LabelText(entries[0]->gameObject().FindChild("Note")) == "1 / 4";
    }, 30.0)) << host.Output();
    EXPECT_EQ(joiner.Entries()[0]->caption(), "Ana");
    joiner.Entries()[0]->gameObject().GetComponent<Button>()->Click();
    ASSERT_TRUE(pump([&] {
        auto buttons = joiner.CharacterButtons();
        return buttons.size() == 2 && buttons[0]->NameText->GetComponent<Label>()->text == "Hostess";
    }, 30.0)) << host.Output();
    EXPECT_EQ(joiner.LabelText(joiner.menu()->HostMenu->FindChild("GameName")), "Ana");
    joiner.menu()->BackPressed();
    host.Wait(0.1);  // stopped: its match never starts
}

}  // namespace
}  // namespace lf::testing

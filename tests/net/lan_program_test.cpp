// Two real programs on loopback: one hosts "Ana", the other finds it by its beacon, joins, and
// both reach the match when the host starts it.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lan_menu_peers.h"
#include "support/test_world.h"

extern char** environ;

namespace lf::testing {
namespace {

// One running program with its output in a file of its own folder.
struct Program {
    TempDir data;
    pid_t pid = -1;
    std::filesystem::path output = data.path() / "output.txt";

    bool Start(std::vector<std::string> args) {
        args.insert(args.begin(), LF_PROGRAM_PATH);
        args.push_back("--data-dir");
        args.push_back(data.path().string());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
        const int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        return rc == 0;
    }
    // The exit code, or -1 when it had to be stopped after `seconds`.
    int Wait(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    std::string Output() const {
        std::ifstream in(output);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST(LanProgram, TwoHeadlessProgramsFindEachOtherJoinAndStartTheMatch) {
    BeaconPort beacon;
    const std::string port = std::to_string(beacon.port());
    const std::vector<std::string> common = {"--headless", "--scene", "Menu", "--frames", "200000",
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

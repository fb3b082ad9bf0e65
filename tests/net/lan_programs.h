#pragma once
// Real programs on loopback for LAN tests: each runs in a throw-away data folder with its output
// in a file there. `LanMatchPrograms` starts a host and joiners of one game on an ephemeral game
// port and the reserved beacon port of BeaconPort, so tests run side by side.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lan_menu_peers.h"
#include "support/test_world.h"

extern char** environ;

namespace lf::testing {

// One running program with its output in a file of its own folder.
struct Program {
    TempDir data;
    pid_t pid = -1;
    int code = -2;  // the exit code once waited for; -1 when it had to be stopped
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
        if (code != -2) return code;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (waitpid(pid, &status, WNOHANG) == pid) return code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return code = -1;
    }
    // Waits until the output holds `text`; false after `seconds` (or when the program ended).
    bool WaitForOutput(const std::string& text, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (Output().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    std::string Output() const {
        std::ifstream in(output);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Has(const std::string& text) const { return Output().find(text) != std::string::npos; }
};

struct LanMatchPrograms {
    BeaconPort beacon;
    std::vector<std::unique_ptr<Program>> programs;  // [0] hosts "Ana"

    std::vector<std::string> Common(int players, bool bot) const {
        std::vector<std::string> a = {"--headless", "--verbose", "--scene", "Menu", "--frames", "2000000", "--game-port", "0",
                                      "--beacon-port", std::to_string(beacon.port()), "--broadcast-address",
                                      "127.255.255.255", "--players", std::to_string(players)};
        if (bot) a.push_back("--bot");
        return a;
    }
    // Starts the host and players - 1 joiners; `extra[i]` goes to program i.
    bool Start(int players, bool bot, const std::vector<std::vector<std::string>>& extra = {}) {
        for (int i = 0; i < players; ++i) {
            std::vector<std::string> args = Common(players, bot);
            if (i == 0) args.insert(args.end(), {"--host", "Ana"});
            else args.insert(args.end(), {"--join", "Ana"});
            if (static_cast<size_t>(i) < extra.size()) args.insert(args.end(), extra[i].begin(), extra[i].end());
            programs.push_back(std::make_unique<Program>());
            if (!programs.back()->Start(args)) return false;
        }
        return true;
    }
    Program& host() { return *programs[0]; }
    Program& at(size_t i) { return *programs[i]; }
    // Waits for every program; joiners first, as the host stays until they have left.
    void WaitAll(double seconds) {
        for (size_t i = programs.size(); i-- > 0;) programs[i]->Wait(seconds);
    }
};

}  // namespace lf::testing

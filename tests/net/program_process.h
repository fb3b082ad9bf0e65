#pragma once
// One run of the real program in the background, its output in a file of its own folder, for
// tests that play LAN games between programs on loopback.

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

#include "support/test_world.h"

extern char** environ;

namespace lf::testing {

// One running program with its output in a file of its own folder.
struct Program {
    ~Program() {
        if (pid > 0) Wait(0.0);  // never left running after its test
    }
    TempDir data;
    pid_t pid = -1;  // -1 once it has ended and been waited for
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
        if (pid <= 0) return exitCode;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        do {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return exitCode;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < end);
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        pid = -1;
        exitCode = -1;
        return -1;
    }
    int exitCode = -1;
    std::string Output() const {
        std::ifstream in(output);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};


}  // namespace lf::testing

// Runs the real program, as CI and players do.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/test_world.h"

namespace lf::testing {
namespace {

struct ProgramRun {
    int exitCode;
    std::string output;
};

ProgramRun RunProgram(const std::string& args, const std::string& env = "") {
    const char* program = LF_PROGRAM_PATH;
    TempDir out;
    const std::string log = (out.path() / "out.txt").string();
    const std::string cmd = env + " '" + program + "' " + args + " >'" + log + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

TEST(Program, HeadlessRunsAGivenNumberOfFramesAndExitsZero) {
    TempDir data;
    const ProgramRun run = RunProgram("--headless --frames 30 --scene testscene --data-dir '" +
                               data.path().string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(Program, MissingDisplayEndsWithOneClearSentence) {
    TempDir data;
    const ProgramRun run = RunProgram("--frames 1 --data-dir '" + data.path().string() + "'",
                               "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("No display is available"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("--headless"), std::string::npos);
}

TEST(Program, UnknownSceneAndBadOptionsFailClearly) {
    TempDir data;
    ProgramRun run = RunProgram("--headless --frames 1 --scene Nowhere --data-dir '" + data.path().string() + "'");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("There is no scene named \"Nowhere\""), std::string::npos) << run.output;
    run = RunProgram("--headless --window big");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("--window takes a size like 1280x720"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace lf::testing

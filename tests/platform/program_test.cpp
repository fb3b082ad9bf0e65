// Runs the real program, as CI and players do.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/test_world.h"

namespace lf::testing {
namespace {

// Drives the built program from outside through the shell and judges it by what a user could see:
// its exit code, its printed text and the files it leaves. RunProgram builds the command line,
// waits for the program to end and returns both results in a ProgramRun. Tests that need a data
// folder make their own and pass it with --data-dir, so a log left by one test cannot reach
// another.
struct ProgramRun {
    int exitCode;
    std::string output;
};

// The env text goes unquoted in front of the program, so it can be an env command with its own
// options. args is unquoted too, which is why callers put single quotes around paths. The output
// file is redirected first and 2>&1 comes after it, so both streams end up in it.
ProgramRun RunProgram(const std::string& args, const std::string& env = "") {
    const char* program = LF_PROGRAM_PATH;
    TempDir out;
    const std::string log = (out.path() / "out.txt").string();
    const std::string cmd = env + " '" + program + "' " + args + " >'" + log + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // system() gives a wait status, not an exit code: on Linux an exit with 2 arrives as 512 and
    // is unpacked to 2 here. A status without a normal exit becomes -1, which no exit code equals.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

TEST(Program, HeadlessRunsAGivenNumberOfFramesAndExitsZero) {
    TempDir data;
    const ProgramRun run = RunProgram("--headless --frames 30 --scene testscene --data-dir '" +
                               data.path().string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// Counts newline characters, so text after the last newline is not counted: "a\nb" gives 1.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(Program, MissingDisplayEndsAtOnceWithOneClearSentence) {
    // Without a display SDL would settle on a driver that draws nowhere; the run must not go on
    // invisibly (it would end with 0 after its frames) but stop with the reason.
    const char* environments[] = {
        "env -u DISPLAY -u WAYLAND_DISPLAY",                            // what a player meets
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11",        // the desktop driver fails
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen",  // a driver that shows nothing
    };
    for (const char* env : environments) {
        TempDir data;
        const ProgramRun run = RunProgram("--frames 600 --data-dir '" + data.path().string() + "'", env);
        EXPECT_EQ(run.exitCode, 2) << env << "\n" << run.output;
        EXPECT_EQ(Lines(run.output), 1) << env << "\n" << run.output;
        EXPECT_NE(run.output.find("No display is available"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("--headless"), std::string::npos) << run.output;
    }
}

TEST(Program, DebugLinesGoToTheLogFileOfTheLastRunAndToTheTerminalOnlyWhenVerbose) {
    TempDir data;
    const auto logFile = data.path() / "lanternfall.log";
    {
        // The inner scope closes the stream, so the old line is on disk before the program starts.
        std::ofstream old(logFile);
        old << "a line of the run before\n";
    }
    // A bot match of 6000 frames: the hero moves every tick, levels up, zombies die.
    const std::string args = "--headless --bot --frames 6000 --data-dir '" + data.path().string() + "'";
    ProgramRun run = RunProgram(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_LE(Lines(run.output), 5) << "a normal run prints warnings and errors only:\n" << run.output.substr(0, 2000);
    EXPECT_EQ(run.output.find("TriesToMove"), std::string::npos);
    std::string kept = ReadFile(logFile);
    EXPECT_EQ(kept.find("the run before"), std::string::npos) << "the file holds the last run only";
    EXPECT_NE(kept.find("debug: TriesToMove\n"), std::string::npos);
    EXPECT_NE(kept.find("debug: Hay "), std::string::npos);
    EXPECT_GT(Lines(kept), 1000);

    // Far fewer frames than the first run's 6000, in the same folder: had the log been appended
    // to, it would hold more lines than before, so the smaller count below shows it was replaced.
    run = RunProgram("--verbose --headless --bot --frames 1500 --data-dir '" + data.path().string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The leading newline ties the match to the start of a line, so a copy with the "debug: "
    // prefix would not match.
    EXPECT_NE(run.output.find("\nPlayers: Player\n"), std::string::npos) << run.output.substr(0, 2000);
    EXPECT_EQ(run.output.find("debug: "), std::string::npos) << "the terminal shows the lines as they are";
    const std::string second = ReadFile(logFile);
    EXPECT_LT(Lines(second), Lines(kept)) << "the shorter second run replaced the first";
    EXPECT_NE(second.find("debug: Players: Player\n"), std::string::npos);
}

TEST(Program, HelpSetsTheAutopilotAndTestOptionsApart) {
    const ProgramRun run = RunProgram("--help");
    EXPECT_EQ(run.exitCode, 0);
    // The heading's position divides the help text: an option found after it belongs to the group,
    // one found before it does not.
    const size_t group = run.output.find("Autopilot and test options");
    ASSERT_NE(group, std::string::npos) << run.output;
    for (const char* option : {"--host", "--join", "--players", "--game-port", "--beacon-port"})
        EXPECT_GT(run.output.find(option), group) << option << " is listed under the autopilot heading";
    for (const char* option : {"--headless", "--data-dir", "--window", "--verbose"})
        EXPECT_LT(run.output.find(option), group) << option << " is a player's option";
}

TEST(Program, DataFolderThatCannotBeCreatedIsOneClearError) {
    TempDir data;
    std::ofstream(data.path() / "a-file") << "in the way\n";
    // Two ways to fail: the folder's own name is taken by a file, or a file stands where its
    // parent folder should be.
    for (const std::string& folder : {(data.path() / "a-file").string(), (data.path() / "a-file" / "below").string()}) {
        const ProgramRun run = RunProgram("--headless --frames 1 --data-dir '" + folder + "'");
        EXPECT_NE(run.exitCode, 0) << folder;
        EXPECT_EQ(Lines(run.output), 1) << run.output;
        EXPECT_NE(run.output.find("The data folder " + folder + " cannot be created"), std::string::npos)
            << run.output;
    }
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

#pragma once
// Drives the real game in a TestWorld the way a player does: the game registered as the program
// registers it, the first scene built, buttons found by their panel and name and clicked while
// interactable, and frames stepped until something a player would notice has happened.

#include <functional>
#include <string>
#include <string_view>

#include "platform/program.h"
#include "support/test_world.h"

namespace lf::testing {

// Registers the game with `options` and builds the scene of build index 0, as the program does.
void LaunchGame(TestWorld& tw, const ProgramOptions& options = {});

// The object called `name` whose parent (or any ancestor) is called `under`; active or not.
GameObject* FindUnder(World& world, std::string_view under, std::string_view name);

// Clicks the button `name` on the panel `panel` (a player's click: nothing when not interactable).
// Returns false when there is no such active button.
bool ClickButton(World& world, std::string_view panel, std::string_view name);

// Steps frames until `done` holds, at most `maxSeconds` of game frames; returns whether it held.
bool StepUntil(TestWorld& tw, const std::function<bool()>& done, double maxSeconds);

// Runs the real program (LF_PROGRAM_PATH of the test) with `args`; its exit code and its output.
struct ProgramRun {
    int exitCode;
    std::string output;
};
ProgramRun RunProgramBinary(const std::string& program, const std::string& args);

}  // namespace lf::testing

// How far the autopilot gets, as `lanternfall --headless --bot --scene testscene --seed N` plays it
// alone: each class on two fixed seeds reaches a round safely below where it usually falls (the
// Mage and the Archer usually get to round 6 and 8), read from the program's --stats lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "support/menu_driver.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

struct Reach {
    const char* name;
    int character;
    int seed;
    int frames;    // the run's budget
    int minRound;  // the first match gets at least this far
};

// Reads "<key>=<n>" from a --stats line; -1 when the line has no such field.
int Field(const std::string& line, const std::string& key) {
    const auto at = line.find(" " + key + "=");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + key.size() + 2));
}

class BotReach : public ::testing::TestWithParam<Reach> {};

TEST_P(BotReach, TheFirstMatchGetsToItsRound) {
    const Reach& c = GetParam();
    TempDir data;
    std::ofstream(data.path() / "settings.json") << "{\"Character\": " << c.character << "}\n";
    const std::string stats = (data.path() / "stats.txt").string();
    const ProgramRun run = RunProgramBinary(
        LF_PROGRAM_PATH, "--headless --bot --scene testscene --seed " + std::to_string(c.seed) + " --frames " +
                             std::to_string(c.frames) + " --data-dir '" + data.path().string() + "' --stats '" + stats +
                             "'");
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
    std::ifstream in(stats);
    std::string line, lines;
    int reached = 0;
    int fellIn = 0;
    while (std::getline(in, line)) {
        lines += line.substr(0, 80) + "\n";
        if (Field(line, "match") != 1) continue;
        if (line.rfind("round ", 0) == 0) reached = std::max(reached, Field(line, "round"));
        if (line.rfind("defeat ", 0) == 0) fellIn = Field(line, "round");
    }
    EXPECT_GE(reached, c.minRound) << lines;
    if (fellIn > 0) {
        EXPECT_GE(fellIn, c.minRound) << "the hero fell too early\n" << lines;
    }
}

// Round 4 begins near frame 9000 and round 3 near frame 5000 when the waves are cleared in time.
INSTANTIATE_TEST_SUITE_P(Classes, BotReach,
                         ::testing::Values(Reach{"ArcherSeed1", 2, 1, 10500, 4}, Reach{"ArcherSeed2", 2, 2, 10500, 4},
                                           Reach{"MageSeed1", 0, 1, 6500, 3}, Reach{"MageSeed2", 0, 2, 6500, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lf::testing

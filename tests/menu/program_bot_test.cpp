// The real program with --bot plays from launch through the menu into the match, and every
// start of a match counts in the store it keeps in --data-dir.

#include <gtest/gtest.h>

#include "shared/settings_keys.h"
#include "support/menu_driver.h"

namespace lf::testing {
namespace {

TEST(ProgramBot, MatchNumberRisesOnEveryRunWithTheSameDataFolder) {
    TempDir data;
    // About eight seconds of frames: the logo, the reveal, four presses, the loading bar, the match.
    const std::string args = "--headless --bot --frames 480 --data-dir '" + data.path().string() + "'";
    for (int run = 1; run <= 2; ++run) {
        const ProgramRun r = RunProgramBinary(LF_PROGRAM_PATH, args);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        TestWorld store(data.path(), 1);  // what the next start reads
        EXPECT_EQ(store->settings.GetInt(settings_key::kMatchNumber), run) << r.output;
        EXPECT_EQ(store->settings.GetInt(settings_key::kMultiplayer), 0);
        EXPECT_EQ(store->settings.GetInt(settings_key::kMap), 0) << "the Castle";
        EXPECT_EQ(store->settings.GetInt(settings_key::kCharacter), 0) << "nothing stored: the Mage";
    }
}

}  // namespace
}  // namespace lf::testing

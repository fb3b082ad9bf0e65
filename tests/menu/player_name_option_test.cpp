// The player's name as the Options keep it: a damaged stored name falls back to the player's
// number without losing anything else, and a good one is read at start. (Typing it in the panel
// is in options_panel_test.cpp, with the other rows.)

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "options/game_options.h"
#include "platform/settings.h"
#include "platform/world.h"
#include "shared/options_keys.h"
#include "support/menu_driver.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

// A stored name that is no player name (a control character, too long, spaces at its ends, or no
// text at all, which damages the texts' file) is dropped with one warning: the player goes by
// its number, nothing else is lost, and the next start says nothing.
TEST(PlayerNameOption, ADamagedStoredNameFallsBackToThePlayersNumber) {
    const struct {
        const char* what;
        nlohmann::json value;
        const char* warning;
    } cases[] = {
        {"a number", 5, "settings_texts.json is damaged"},
        {"a control character", "Ana\nBo", "Options.PlayerName is not a player name"},
        {"seventeen characters", std::string(17, 'x'), "Options.PlayerName is not a player name"},
        {"a tab", "Ana\tBo", "Options.PlayerName is not a player name"},
        {"spaces at its ends", " Ana ", "Options.PlayerName is not a player name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir data;
        {
            nlohmann::json texts = nlohmann::json::object();
            texts[options_key::kPlayerName] = c.value;
            std::ofstream(data.path() / Settings::kTextsFileName) << texts.dump();
            std::ofstream(data.path() / Settings::kFileName) << "{\"Options.MusicVolume\": 40}";
        }
        TestWorld tw(data.path(), 1);
        LaunchGame(tw);
        tw.StepFrames(2);
        GameOptions& options = *tw->GetService<GameOptions>();
        EXPECT_EQ(options.playerName(), "");
        EXPECT_EQ(options.musicVolume(), 40) << "nothing else is lost";
        EXPECT_TRUE(tw.LogContains(c.warning));
        EXPECT_FALSE(tw->settings.HasKey(options_key::kPlayerName));
        TestWorld again(data.path(), 1);
        LaunchGame(again);
        again.StepFrames(2);
        EXPECT_FALSE(again.LogContains("is not a player name")) << "said once";
        EXPECT_FALSE(again.LogContains("damaged")) << "said once";
    }
    // A good one is kept.
    TempDir data;
    { std::ofstream(data.path() / Settings::kTextsFileName) << "{\"Options.PlayerName\": \"Ana\"}"; }
    TestWorld tw(data.path(), 1);
    LaunchGame(tw);
    tw.StepFrames(2);
    EXPECT_EQ(tw->GetService<GameOptions>()->playerName(), "Ana");
}

}  // namespace
}  // namespace lf::testing

/*
 * Checks that the settings store keeps its values on disk and copes with files or folders it
 * cannot use. Each test gives a TestWorld a TempDir, changes values through its settings, then
 * opens another world on the same folder, so what that one reads came from the files. Integers and
 * texts lie in separate files, which lets one be damaged while the other still loads. Damage and
 * failed saves are observed through the world's log.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "support/test_world.h"

namespace lf::testing {
namespace {

namespace fs = std::filesystem;

TEST(Settings, AbsentKeysReadZeroAndValuesSurviveARestart) {
    TempDir dir;
    {
        TestWorld first(dir.path(), 1);
        EXPECT_EQ(first->settings.GetInt("Character"), 0);
        // GetInt gives 0 for an absent key as well as for a stored 0; only HasKey tells them
        // apart.
        EXPECT_FALSE(first->settings.HasKey("Character"));
        first->settings.SetInt("Character", 2);
        first->settings.SetInt("MatchNumber", 17);
        first->settings.SetInt("Map", -1);
    }
    TestWorld second(dir.path(), 1);
    EXPECT_EQ(second->settings.GetInt("Character"), 2);
    EXPECT_EQ(second->settings.GetInt("MatchNumber"), 17);
    EXPECT_EQ(second->settings.GetInt("Map"), -1);
    second->settings.DeleteKey("Map");
    EXPECT_FALSE(second->settings.HasKey("Map"));
    EXPECT_FALSE(fs::exists(dir.path() / "settings.json.tmp")) << "no temporary file is left";
}

// Texts (the player's name) live beside the integers: kept across a restart, one kind per key,
// and a key of the other kind reads as absent without the file counting as damaged.
TEST(Settings, TextsSurviveARestartAndAKeyHoldsOneKind) {
    TempDir dir;
    {
        TestWorld first(dir.path(), 1);
        EXPECT_EQ(first->settings.GetString("Options.PlayerName", "none"), "none");
        // The last two bytes are the UTF-8 form of one accented letter, so text beyond ASCII must
        // come back byte for byte.
        first->settings.SetString("Options.PlayerName", "Ana \xC3\xA9");
        first->settings.SetInt("Character", 2);
        first->settings.SetString("Map", "Castle");  // replaces nothing: Map was never set
    }
    TestWorld second(dir.path(), 1);
    EXPECT_FALSE(second.LogContains("damaged"));
    EXPECT_EQ(second->settings.GetString("Options.PlayerName"), "Ana \xC3\xA9");
    EXPECT_EQ(second->settings.GetInt("Character"), 2);
    EXPECT_EQ(second->settings.GetInt("Map", 7), 7) << "a text is no integer";
    EXPECT_EQ(second->settings.GetString("Character", "x"), "x") << "an integer is no text";
    EXPECT_TRUE(second->settings.HasKey("Map"));
    second->settings.SetInt("Map", 1);
    EXPECT_FALSE(second->settings.HasString("Map")) << "the integer replaced the text";
    second->settings.DeleteKey("Options.PlayerName");
    EXPECT_FALSE(second->settings.HasKey("Options.PlayerName"));
    // The second world is still alive here, so its changes must reach the disk as they are made,
    // not when the store is destroyed.
    TestWorld third(dir.path(), 1);
    EXPECT_EQ(third->settings.GetInt("Map"), 1);
    EXPECT_FALSE(third->settings.HasKey("Options.PlayerName"));
    third->settings.SetString("Options.PlayerName", "Bo");
    // The integers' file holds integers only, as every build reads it.
    std::ifstream numbers(dir.path() / Settings::kFileName);
    const std::string content((std::istreambuf_iterator<char>(numbers)), {});
    EXPECT_EQ(content.find("Bo"), std::string::npos) << content;
    // A damaged texts file loses the texts only.
    { std::ofstream(dir.path() / Settings::kTextsFileName) << "{\"Options.PlayerName\": 7}"; }
    // The file just written is valid JSON, but 7 is not a text: a value of the wrong kind is
    // enough to count as damage.
    TestWorld fourth(dir.path(), 1);
    EXPECT_EQ(fourth->settings.GetString("Options.PlayerName", "none"), "none");
    EXPECT_EQ(fourth->settings.GetInt("Map"), 1);
    EXPECT_TRUE(fourth.LogContains("settings_texts.json is damaged"));
    EXPECT_TRUE(fs::exists(dir.path() / (std::string(Settings::kTextsFileName) + ".damaged")));
}

TEST(Settings, DamagedFileIsKeptAsideReportedOnceAndDefaultsUsed) {
    // The middle three parse as JSON and fail on shape alone: a list at the root, a text value, a
    // fraction.
    const char* damaged[] = {"{\"Character\": 2", "[1, 2, 3]", "{\"Character\": \"two\"}", "{\"Map\": 0.5}",
                             "\x01\x02garbage"};
    for (const char* text : damaged) {
        // A fresh folder for each case, so a .damaged file from the case before cannot satisfy the
        // checks below.
        TempDir dir;
        { std::ofstream(dir.path() / "settings.json") << text; }
        TestWorld tw(dir.path(), 1);
        EXPECT_EQ(tw->settings.GetInt("Character"), 0) << text;
        int errors = 0;
        // Each matching line adds 1, so a second report of the same damage would fail the test.
        for (const auto& line : tw->log.lines()) errors += line.text.find("damaged") != std::string::npos;
        EXPECT_EQ(errors, 1) << text;
        ASSERT_TRUE(fs::exists(dir.path() / "settings.json.damaged")) << text;
        std::ifstream kept(dir.path() / "settings.json.damaged");
        std::string content((std::istreambuf_iterator<char>(kept)), {});
        EXPECT_EQ(content, text) << "the damaged file is kept as it was";

        // The store works again from defaults and writes a sound file.
        tw->settings.SetInt("Character", 1);
        TestWorld again(dir.path(), 1);
        EXPECT_EQ(again->settings.GetInt("Character"), 1);
        // The .damaged copy still lies in the folder and must not be reported again.
        EXPECT_FALSE(again.LogContains("damaged"));
    }
}

TEST(Settings, UnwritableFolderIsReportedAndValueKeptInMemory) {
    TempDir dir;
    TestWorld tw(dir.path(), 1);
    // With a plain file at the folder's path, nothing can be created beneath it, whatever rights
    // the user running the tests has.
    fs::remove_all(dir.path());
    { std::ofstream(dir.path()) << "a file where the folder was"; }
    tw->settings.SetInt("Character", 2);
    EXPECT_EQ(tw->settings.GetInt("Character"), 2);
    EXPECT_TRUE(tw.LogContains("Could not save settings"));
    // The folder is put back because tw and dir, destroyed after this, were both given the path as
    // a folder.
    fs::remove(dir.path());
    fs::create_directory(dir.path());
}

}  // namespace
}  // namespace lf::testing

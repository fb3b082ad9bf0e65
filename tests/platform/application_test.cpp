/*
 * Checks which addresses, files and folders the application agrees to open, and that a quit
 * request is remembered. Each table test sends all its targets through one world, so the recording
 * afterwards holds just the accepted ones, in table order. Refusals are checked through the return
 * value and the log.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "support/test_world.h"

namespace lf::testing {
namespace {

TEST(Application, OpensWebAddressesAndExistingFilesOnly) {
    TestWorld tw;
    const auto file = tw.dataDir() / "Game1.png";
    { std::ofstream(file) << "png"; }
    struct Case {
        std::string target;
        bool opens;
    } cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org", true},
        {file.string(), true},
        {"--help", false},
        {"relative/Game1.png", false},
        {(tw.dataDir() / "missing.png").string(), false},
        {"javascript:alert(1)", false},
        {"https://example.org/\nrm", false},
    };
    // The last target starts like a valid web address, yet the line break inside it is enough to
    // have it refused.
    for (const Case& c : cases) EXPECT_EQ(tw->app.OpenURL(c.target), c.opens) << c.target;
    ASSERT_EQ(tw->app.recording().opened.size(), 3u);
    EXPECT_EQ(tw->app.recording().opened[2], "file://" + file.string());
    EXPECT_TRUE(tw.LogContains("Refused to open \"--help\""));
}

TEST(Application, OpensExistingFoldersOnly) {
    TestWorld tw;
    const auto file = tw.dataDir() / "Game1.png";
    { std::ofstream(file) << "png"; }
    struct Case {
        std::string folder;
        bool opens;
    } cases[] = {
        {tw.dataDir().string(), true},
        {file.string(), false},                     // a file is not a folder
        {(tw.dataDir() / "gone").string(), false},  // missing
        {"relative", false},
        {"--help", false},
        {tw.dataDir().string() + "\nrm", false},
    };
    for (const Case& c : cases) EXPECT_EQ(tw->app.OpenFolder(c.folder), c.opens) << c.folder;
    ASSERT_EQ(tw->app.recording().opened.size(), 1u);
    EXPECT_EQ(tw->app.recording().opened[0], "file://" + tw.dataDir().string());
    EXPECT_TRUE(tw.LogContains("Refused to open \"--help\""));
}

TEST(Application, QuitIsRecorded) {
    TestWorld tw;
    EXPECT_FALSE(tw->app.quitRequested());
    tw->app.Quit();
    EXPECT_TRUE(tw->app.quitRequested());
}

}  // namespace
}  // namespace lf::testing

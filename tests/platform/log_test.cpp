// The run's log file stays within its size limit, says so in its last line, and the lines that no
// longer fit still reach the capture.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/log.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

// Binary mode keeps the bytes as they are on disk, so the text's size can be compared with the
// byte limit.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives the last line without its line break, whether or not the text ends in one. For "a\nb\n"
// the end is 3, the break before it is at 1, and the result is the one character from index 2,
// "b".
std::string LastLine(const std::string& text) {
    if (text.empty()) return {};
    const size_t end = text.back() == '\n' ? text.size() - 1 : text.size();
    const size_t start = text.rfind('\n', end - 1);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

TEST(LogFile, AFloodOfLinesStopsAtTheLimitWithALastLineThatSaysSo) {
    const struct {
        const char* what;
        size_t limit;
        int lines;
        bool full;
    } cases[] = {
        {"well under the limit", 4096, 10, false},
        {"many more lines than fit", 4096, 10000, true},
        {"a limit smaller than the closing line", 10, 3, true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const auto file = dir.path() / "run.log";
        Log log;
        log.echo = false;
        log.capture = true;
        log.maxFileBytes = c.limit;
        ASSERT_TRUE(log.OpenFile(file)) << c.what;
        for (int i = 0; i < c.lines; ++i) log.Warning("Dropped a message from connection 3: line " + std::to_string(i));
        log.CloseFile();
        const std::string text = ReadAll(file);
        EXPECT_EQ(log.fileFull(), c.full) << c.what;
        if (c.full) {
            // The closing line is written even when it is longer than the limit itself. With a
            // limit of 10 the file may therefore be as long as that line and its break, and no
            // longer.
            EXPECT_LE(text.size(), std::max<size_t>(c.limit, LastLine(text).size() + 1)) << c.what;
            EXPECT_EQ(LastLine(text), "error: The log file reached its size limit; later lines are not written to it.")
                << c.what;
        } else {
            // The line break is part of the search, so the final message must be there in full.
            EXPECT_NE(text.find("line " + std::to_string(c.lines - 1) + "\n"), std::string::npos) << c.what;
        }
        // Whole lines only: the file never ends in the middle of one.
        EXPECT_TRUE(text.empty() || text.back() == '\n') << c.what;
        EXPECT_TRUE(log.Contains("line " + std::to_string(c.lines - 1))) << "the capture keeps every line: " << c.what;
    }
}

TEST(LogFile, OpeningTheFileAgainStartsAFreshLimit) {
    TempDir dir;
    Log log;
    log.echo = false;
    log.maxFileBytes = 200;
    ASSERT_TRUE(log.OpenFile(dir.path() / "a.log"));
    // Each line takes 28 bytes with its break, so fifty make 1400, well past the limit of 200.
    for (int i = 0; i < 50; ++i) log.Info("a line that takes some room");
    EXPECT_TRUE(log.fileFull());
    // The first file is not closed beforehand: opening another must switch files and clear the
    // full state by itself.
    ASSERT_TRUE(log.OpenFile(dir.path() / "b.log"));
    EXPECT_FALSE(log.fileFull());
    log.Info("the next run's first line");
    log.CloseFile();
    EXPECT_EQ(ReadAll(dir.path() / "b.log"), "the next run's first line\n");
}

}  // namespace
}  // namespace lf::testing

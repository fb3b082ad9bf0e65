// The program's --screenshot option: the last frame saved as a PNG before exit.

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/test_world.h"

namespace lf::testing {
namespace {

int RunLanternfall(const std::string& args, std::string& output) {
    TempDir out;
    const std::string log = (out.path() / "out.txt").string();
    const std::string cmd = std::string("env -u DISPLAY '") + LF_PROGRAM_PATH + "' " + args + " >'" + log + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(log);
    output.assign(std::istreambuf_iterator<char>(in), {});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProgramScreenshot, HeadlessRunSavesItsLastFrameAtTheWindowSize) {
    TempDir dir;
    const auto shot = dir.path() / "last.png";
    std::string out;
    const int code = RunLanternfall("--headless --frames 5 --scene testscene --window 640x360 --data-dir '" +
                             dir.path().string() + "' --screenshot '" + shot.string() + "'",
                         out);
    ASSERT_EQ(code, 0) << out;
    SDL_Surface* png = IMG_Load(shot.c_str());
    ASSERT_NE(png, nullptr) << out;
    EXPECT_EQ(png->w, 640);
    EXPECT_EQ(png->h, 360);
    SDL_FreeSurface(png);
}

// The logo's first frames on every window shape: wide ones once made the software renderer read
// past its picture and crash.
TEST(ProgramScreenshot, FirstFramesAreSavedOnEveryWindowShape) {
    for (const char* window : {"1024x768", "1920x1080", "2400x1080", "2960x1440"}) {
        TempDir dir;
        const auto shot = dir.path() / "logo.png";
        std::string out;
        const int code = RunLanternfall(std::string("--headless --frames 5 --window ") + window + " --data-dir '" +
                                            dir.path().string() + "' --screenshot '" + shot.string() + "'",
                                        out);
        EXPECT_EQ(code, 0) << window << "\n" << out;
        EXPECT_TRUE(std::filesystem::exists(shot)) << window;
    }
}

TEST(ProgramScreenshot, UnwritablePathEndsWithOneSentenceAndNonZero) {
    struct Case {
        const char* file;    // under the data folder
        const char* reason;  // what the one sentence says
    } cases[] = {
        {"missing-folder/x.png", "does not exist"},
        {"", "that is a folder"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string shot = (dir.path() / c.file).string();
        std::string out;
        const int code = RunLanternfall("--headless --frames 1 --scene testscene --data-dir '" + dir.path().string() +
                                            "' --screenshot '" + shot + "'",
                                        out);
        EXPECT_NE(code, 0) << c.file;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << "reported once, before the run:\n" << out;
        EXPECT_NE(out.find("The screenshot " + shot), std::string::npos) << out;
        EXPECT_NE(out.find(c.reason), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace lf::testing

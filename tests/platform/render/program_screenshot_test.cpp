// The program's --screenshot option: the last frame saved as a PNG before exit.

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/test_world.h"

namespace lf::testing {
namespace {

// Runs the built program as a separate process and judges it by its exit code, its printed text
// and the PNG it leaves. RunLanternfall sends both output streams to a log in its own temporary
// folder, reads the log back into output and returns the exit code. The tests make a fresh data
// folder for each run, so no run sees another's files, and they attach the printed text to most
// checks to explain a failure.
int RunLanternfall(const std::string& args, std::string& output) {
    TempDir out;
    const std::string log = (out.path() / "out.txt").string();
    // The shell receives args unchanged, so callers put single quotes around their paths. Standard
    // error is redirected after standard output, which makes it land in the same log, and DISPLAY
    // is removed so that the run cannot lean on a desktop session.
    const std::string cmd = std::string("env -u DISPLAY '") + LF_PROGRAM_PATH + "' " + args + " >'" + log + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(log);
    output.assign(std::istreambuf_iterator<char>(in), {});
    // std::system gives a wait status, not an exit code. A crash comes back as -1, or as 128 plus
    // the signal number when the shell reports it, so it is not taken for success.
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
        // A failed EXPECT does not end the test, so the remaining window shapes are still tried.
        EXPECT_EQ(code, 0) << window << "\n" << out;
        EXPECT_TRUE(std::filesystem::exists(shot)) << window;
    }
}

// A bot's match on every window shape: large turned walls across the screen's edge once crashed
// the software renderer at 2960x1440. The picture is the window's size and shows the match (many
// colours, not one backdrop).
TEST(ProgramScreenshot, AMatchIsSavedOnEveryWindowShape) {
    struct Shape {
        const char* window;
        int w, h;
    } shapes[] = {{"1024x768", 1024, 768},    {"1280x720", 1280, 720},   {"1920x1080", 1920, 1080},
                  {"2400x1080", 2400, 1080}, {"2960x1440", 2960, 1440}};
    for (const Shape& shape : shapes) {
        TempDir dir;
        const auto shot = dir.path() / "match.png";
        std::string out;
        const int code = RunLanternfall(std::string("--headless --bot --frames 3000 --window ") + shape.window +
                                            " --data-dir '" + dir.path().string() + "' --screenshot '" +
                                            shot.string() + "'",
                                        out);
        EXPECT_EQ(code, 0) << shape.window << "\n" << out;
        SDL_Surface* png = IMG_Load(shot.c_str());
        ASSERT_NE(png, nullptr) << shape.window << "\n" << out;
        // A loaded PNG may have another pixel layout; in ARGB8888 each pixel is one Uint32, which
        // the sampling loop relies on.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
        // Freed before the check below, since a failing ASSERT returns from the test at once.
        SDL_FreeSurface(png);
        ASSERT_NE(argb, nullptr);
        EXPECT_EQ(argb->w, shape.w);
        EXPECT_EQ(argb->h, shape.h);
        std::set<Uint32> colours;
        for (int y = 0; y < argb->h; y += 9)
            for (int x = 0; x < argb->w; x += 9)
                colours.insert(static_cast<const Uint32*>(argb->pixels)[y * (argb->pitch / 4) + x] & 0xF0F0F0u);
        EXPECT_GT(colours.size(), 50u) << shape.window;
        SDL_FreeSurface(argb);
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
        // A single newline in the combined output means that nothing else was printed beside the
        // message.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << "reported once, before the run:\n" << out;
        EXPECT_NE(out.find("The screenshot " + shot), std::string::npos) << out;
        EXPECT_NE(out.find(c.reason), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace lf::testing

// The real program in a window on a virtual display of its own (Xvfb on a free display number),
// pressed with real mouse clicks from outside (xdotool): "Single player" leads to the selection.
// Skipped where Xvfb or xdotool cannot run. Both processes are stopped by the test, always.

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/menu_driver.h"

namespace lf::testing {
namespace {

// A child process that is killed and reaped when the object goes.
class Child {
public:
    // Starts `argv` with `env` added; `fd3` (when not -1) becomes the child's descriptor 3.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, int fd3 = -1) {
        pid_ = fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
            if (fd3 >= 0 && fd3 != 3) dup2(fd3, 3);
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
        return true;
    }
    // Whether it ended by itself within `seconds`; its exit code in `code`.
    bool Wait(double seconds, int& code) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int code = 0;
            if (!Wait(3.0, code)) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
        }
    }

private:
    pid_t pid_ = -1;
};

// Starts Xvfb on a free display number it picks itself; returns the number, or -1.
int StartXvfb(Child& xvfb) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const bool started = xvfb.Start({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x720x24", "-nolisten", "tcp"},
                                    {}, fds[1]);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (started && poll(&p, 1, 5000) > 0) {  // bounded: Xvfb writes the number within seconds
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    return number.empty() ? -1 : std::atoi(number.c_str());
}

bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

TEST(WindowedMenu, MouseClickOnSinglePlayerOpensTheSelection) {
    if (!Have("Xvfb") || !Have("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    Child xvfb;
    const int display = StartXvfb(xvfb);
    if (display < 0) GTEST_SKIP() << "Xvfb could not start";
    const std::string displayEnv = "DISPLAY=:" + std::to_string(display);

    TempDir data;
    const std::string shot = (data.path() / "end.png").string();
    Child game;
    // About ten seconds at sixty frames a second; the picture of the last frame is kept.
    ASSERT_TRUE(game.Start({LF_PROGRAM_PATH, "--window", "1280x720", "--frames", "600", "--data-dir",
                            data.path().string(), "--screenshot", shot},
                           {displayEnv, "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11"}));
    // A click every half second on "Single player" (a spot that is no button on the selection
    // panel), from before the reveal until the program ends: the first one that lands counts.
    const std::string click = "env " + displayEnv +
                              " timeout 5 xdotool search --sync --name '^Lanternfall$' mousemove --window %1 780 280 click 1 "
                              ">/dev/null 2>&1";
    int code = -1;
    bool ended = false;
    for (int i = 0; i < 60 && !ended; ++i) {  // bounded: at most about thirty seconds
        std::system(click.c_str());
        ended = game.Wait(0.5, code);
    }
    if (!ended) ended = game.Wait(20.0, code);
    ASSERT_TRUE(ended) << "the program did not end after its frames";
    ASSERT_EQ(code, 0);

    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(picture, nullptr);
    auto at = [&](int x, int y) {
        const auto* px = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch + x * 4;
        return SDL_Color{px[0], px[1], px[2], px[3]};
    };
    const SDL_Color mage = at(250, 280);  // the Mage, chosen by default, on the selection panel
    const SDL_Color play = at(735, 590);  // Play, answering
    SDL_FreeSurface(picture);
    EXPECT_GT(mage.r, 190);
    EXPECT_GT(mage.g, 130);
    EXPECT_GT(play.g, play.r + 40);
}

// Where SDL hands out its software renderer for a window (no GPU driver, or the render-driver
// setting naming it), the game draws the way that renderer wants: lights on the CPU.
TEST(WindowedMenu, ASoftwareRendererInAWindowIsTakenForOne) {
    if (!Have("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    Child xvfb;
    const int display = StartXvfb(xvfb);
    if (display < 0) GTEST_SKIP() << "Xvfb could not start";
    TempDir data;
    Child game;
    ASSERT_TRUE(game.Start({LF_PROGRAM_PATH, "--window", "1280x720", "--frames", "60", "--bot", "--scene",
                            "testscene", "--data-dir", data.path().string()},
                           {"DISPLAY=:" + std::to_string(display), "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11",
                            "SDL_RENDER_DRIVER=software"}));
    int code = -1;
    ASSERT_TRUE(game.Wait(60.0, code)) << "the program did not end after its frames";
    ASSERT_EQ(code, 0);
    std::ifstream log(data.path() / "lanternfall.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Renderer: software (software)"), std::string::npos) << text.substr(0, 2000);
}

// On a GPU emulated on the processor (as Xvfb's is), the first start measures a few frames of the
// emulated GPU and of the software renderer and keeps the choice for the display and the window's
// size; the next start at that size takes it without measuring, a new size measures again.
TEST(WindowedMenu, OnAnEmulatedGpuTheRendererIsMeasuredOnceForTheDisplayAndSize) {
    if (!Have("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    Child xvfb;
    const int display = StartXvfb(xvfb);
    if (display < 0) GTEST_SKIP() << "Xvfb could not start";
    TempDir data;
    auto run = [&](const char* size) {
        Child game;
        EXPECT_TRUE(game.Start({LF_PROGRAM_PATH, "--window", size, "--frames", "20", "--bot", "--scene", "testscene",
                                "--data-dir", data.path().string()},
                               {"DISPLAY=:" + std::to_string(display), "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11"}));
        int code = -1;
        EXPECT_TRUE(game.Wait(60.0, code)) << "the program did not end after its frames";
        EXPECT_EQ(code, 0);
        std::ifstream log(data.path() / "lanternfall.log");
        return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    };
    const std::string first = run("1280x720");
    if (first.find("The GPU is emulated") == std::string::npos) GTEST_SKIP() << "no emulated GPU on this display";
    EXPECT_NE(first.find("Renderer: measured"), std::string::npos) << first.substr(0, 2000);
    std::ifstream settings(data.path() / "settings.json");
    const std::string kept((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
    EXPECT_NE(kept.find("\"Options.RendererWidth\": 1280"), std::string::npos) << kept;
    EXPECT_NE(kept.find("\"Options.RendererEmulatedGpu\""), std::string::npos) << kept;
    const std::string second = run("1280x720");
    EXPECT_NE(second.find("as measured before for this display and size"), std::string::npos) << second.substr(0, 2000);
    EXPECT_EQ(second.find("Renderer: measured"), std::string::npos);
    const std::string resized = run("1024x600");
    EXPECT_NE(resized.find("Renderer: measured"), std::string::npos) << resized.substr(0, 2000);
}

}  // namespace
}  // namespace lf::testing

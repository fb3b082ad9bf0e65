/*
 * Runs the game's menus inside a TestWorld, or the built program as a separate process, for
 * scenario tests. In a TestWorld, LaunchGame comes first: it registers the game and builds the
 * scene whose objects are then searched. ClickButton acts on the object FindUnder finds, and
 * StepUntil runs frames until the result shows.
 */
#include "support/menu_driver.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "game/game.h"
#include "platform/ui/button.h"
#include "platform/world.h"

namespace lf::testing {

void LaunchGame(TestWorld& tw, const ProgramOptions& options) {
    RegisterGame(tw.world(), options);
    const SceneDef* first = tw->scenes.FindScene(0);
    if (first != nullptr) tw->scenes.BuildNow(*first);
}

GameObject* FindUnder(World& world, std::string_view under, std::string_view name) {
    for (GameObject* o : world.allObjects()) {
        if (o->name != name) continue;
        // The whole chain of ancestors is walked, so an object nested several levels inside its
        // panel still matches.
        for (GameObject* p = o->parent(); p != nullptr; p = p->parent())
            if (p->name == under) return o;
    }
    return nullptr;
}

bool ClickButton(World& world, std::string_view panel, std::string_view name) {
    GameObject* o = FindUnder(world, panel, name);
    if (o == nullptr || !o->activeInHierarchy()) return false;
    auto* button = o->GetComponent<Button>();
    if (button == nullptr) return false;
    button->Click();
    return true;
}

bool StepUntil(TestWorld& tw, const std::function<bool()>& done, double maxSeconds) {
    // The extra frame covers the fraction the cast drops; with maxSeconds 0, one frame still runs
    // between two checks.
    const int frames = static_cast<int>(maxSeconds / TestWorld::kFrameTime) + 1;
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        tw.StepFrames(1);
    }
    return done();
}

ProgramRun RunProgramBinary(const std::string& program, const std::string& args) {
    TempDir out;
    const std::string log = (out.path() / "out.txt").string();
    // args stays unquoted so that the shell splits it into separate arguments.
    const std::string cmd = "SDL_AUDIODRIVER=dummy '" + program + "' " + args + " >'" + log + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

}  // namespace lf::testing

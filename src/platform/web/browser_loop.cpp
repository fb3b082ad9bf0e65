#ifdef __EMSCRIPTEN__
#include "platform/web/browser_loop.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "platform/game_object.h"
#include "platform/program.h"
#include "platform/transform.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "platform/world.h"

// web/page/library_lanternfall.js
extern "C" void lf_web_first_frame();
extern "C" void lf_web_game_exit(int code);

namespace lf {

namespace {

// The one run of the page: the loop's callback has no other way to reach it.
struct BrowserRun {
    std::unique_ptr<RunningProgram> program;
    double lastMs = 0.0;
    bool drawn = false;  // the first frame was run: the page takes its loading cover away
    int frames = 0;
};
BrowserRun* current = nullptr;

// A frame longer than this (a tab in the background, a debugger stop) counts as this long, so the
// game does not try to catch up seconds at once.
constexpr double kLongestFrameSeconds = 0.25;

void OneFrame(void*) {
    BrowserRun& run = *current;
    const double now = emscripten_get_now();
    const double dt = std::clamp((now - run.lastMs) / 1000.0, 0.0, kLongestFrameSeconds);
    run.lastMs = now;
    if (run.program->Frame(dt)) {
        ++run.frames;
        if (!run.drawn) lf_web_first_frame();
        run.drawn = true;
        return;
    }
    emscripten_cancel_main_loop();
    const int code = run.program->Finish();
    delete current;
    current = nullptr;
    lf_web_game_exit(code);
}

}  // namespace

// What the page's tests read of the running game (web/tests): the active scene, the frames run, the
// own hero's position on the field (the object tagged "Player"), how many objects named `name` are
// active and, for an interface element of that name, its centre on the screen in pixels (where a
// player would tap it). Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lf_web_probe(const char* name) {
    static std::string out;
    if (current == nullptr) return "{\"running\":false}";
    World& world = current->program->world();
    std::string hero = "null";
    if (GameObject* h = world.FindWithTag("Player")) {
        const auto p = h->transform().position();
        hero = fmt::format("[{:.3f},{:.3f}]", p.x, p.z);
    }
    int count = 0;
    std::string at = "null";
    const Ui* ui = world.GetService<Ui>();
    if (name != nullptr && *name != '\0')
        for (GameObject* o : world.allObjects()) {
            if (!o->activeInHierarchy() || o->name != name) continue;
            if (count++ > 0 || ui == nullptr) continue;
            if (const RectTransform* r = o->GetComponent<RectTransform>()) {
                const glm::vec2 c = ui->CanvasToScreen(r->canvasRect().center(), r->rootCanvas());
                at = fmt::format("[{:.1f},{:.1f}]", c.x, c.y);
            }
        }
    out = fmt::format(R"({{"running":true,"scene":"{}","frames":{},"hero":{},"count":{},"at":{}}})",
                      world.scenes.activeSceneName(), current->frames, hero, count, at);
    return out.c_str();
}

void RunInBrowser(std::unique_ptr<RunningProgram> run) {
    current = new BrowserRun{std::move(run), emscripten_get_now()};
    // 0: at the display's frame rate (requestAnimationFrame); false: return to the caller, which
    // returns from main, instead of unwinding its stack.
    emscripten_set_main_loop_arg(OneFrame, nullptr, 0, false);
}

}  // namespace lf
#endif

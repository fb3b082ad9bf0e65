/*
 * Measures frame times and draws them as one line of text at the top left. The first overlay
 * claims the shared state and survives scene changes; a later one finds `created` set and destroys
 * its object, and without `owner_` its ticks do nothing.
 */
#include "extras/fps_display.h"

#include <fmt/format.h>

#include "platform/render/renderer.h"
#include "platform/ui/ui.h"

namespace lf {

FpsOverlayState* FPSDisplay::State() {
    if (auto* s = world().GetService<FpsOverlayState>()) return s;
    return &world().AddService<FpsOverlayState>();
}

void FPSDisplay::OnCreate() {
    FpsOverlayState* state = State();
    if (state->created) {
        world().Destroy(&gameObject());
        return;
    }
    owner_ = true;
    gameObject().KeepAcrossScenes();
    state->created = true;
    if (auto* renderer = world().GetService<Renderer>()) {
        const glm::ivec2 screen = renderer->screenSize();
        state->swidth = screen.x;
        state->sheight = screen.y;
    }
    text_.reserve(96);
}

void FPSDisplay::OnTick() {
    if (!owner_) return;
    const float dt = world().clock.unscaledDeltaTime();
    // A zero step would make the divisions below fail.
    if (dt <= 0.0f) return;
    // Moves a tenth of the way to the new value each frame: from 0, steady steps of 0.016 give
    // 0.0016, then 0.00304.
    deltaTime += (dt - deltaTime) * 0.1f;
    timeleft -= dt;
    accum += world().clock.timeScale / dt;
    frames += 1;
    if (timeleft <= 0.0f) {
        fps = accum / static_cast<float>(frames);
        timeleft = updateInterval;
        accum = 0.0f;
        frames = 0;
    }
    const FpsOverlayState* state = State();
    text_.clear();
    fmt::format_to(std::back_inserter(text_), "{}x{} {:.1f} ms ({:.0f} unscaledfps) ({:.0f} truefps)",
                   state->swidth, state->sheight, deltaTime * 1000.0f, 1.0f / deltaTime, fps);
    if (auto* ui = world().GetService<Ui>()) {
        // Four percent of the height, rounded down: 1080 gives 43.
        const int size = state->sheight * 4 / 100;
        ui->DrawLabel({0.0f, 0.0f, static_cast<float>(state->swidth), static_cast<float>(size)}, text_,
                      size, TextCol, TextAlign::UpperLeft);
    }
}

}  // namespace lf

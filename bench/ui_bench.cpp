// The interface of a match: a HUD of about 150 elements (bars, labels, round buttons with filled
// cooldown images, a joystick), 60 zombie bars on the world canvas, 20 animated panels, a finger
// dragging the joystick and the mouse hovering every frame, and the frame-rate label. Reports the
// time of a frame's interface work (events, animators, layout) and of drawing it with the
// software renderer at 1280 x 720, and heap allocations per frame after warm-up.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/animation/animation_set.h"
#include "platform/animation/animator.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui.h"
#include "platform/world.h"
#include "support/alloc_counter.h"

namespace {

using namespace lf;

constexpr const char* kPanelSet = R"({ "unscaledTime": true, "default": "Aparece", "states": {
  "Aparece": { "duration": 0.5, "loop": true, "tracks": [
     { "property": "alpha", "keys": [[0, 0], [0.25, 1], [0.5, 0.2]] },
     { "property": "scale", "keys": [[0, [0.8, 0.8]], [0.5, [1, 1]]] } ],
     "events": [ { "time": 0.25, "name": "Shown" } ] } } })";

// One world with the whole interface in it, built anew by each benchmark. ui and renderer point at
// services installed in world and are no use without it. t counts frames, not seconds.
struct HudWorld {
    World world;
    Ui* ui = nullptr;
    Renderer* renderer = nullptr;
    float t = 0;

    HudWorld() {
        world.log.echo = false;
        EngineConfig config;
        config.headless = true;
        InstallEngineServices(world, config);
        ui = world.GetService<Ui>();
        renderer = world.GetService<Renderer>();
        // Added under this name before the panels below ask for it with SetAnimationSet.
        world.GetService<AnimationLibrary>()->AddFromJson("panel", kPanelSet);
        GameObject& cam = world.CreateObject("Main Camera");
        cam.transform().localPosition = {0, 10, 0};
        // The same quarter turn as mapCanvas gets, so the camera and the world canvas share one
        // orientation.
        cam.transform().SetLocalEulerAngles({90, 0, 0});
        cam.AddComponent<Camera>();

        GameObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>();
        // Twelve action buttons with an icon, a cooldown sweep and a countdown label each.
        for (int i = 0; i < 12; ++i) {
            RectTransform& b = CreateUiElement(world, "Button" + std::to_string(i), &canvas);
            // Four columns and three rows, counted from the anchored corner: button 5 is column 1,
            // row 1, at offset (-200, 200).
            b.Anchor({1, 0}, {110, 110}, {-80.0f - 120.0f * static_cast<float>(i % 4), 80.0f + 120.0f * static_cast<float>(i / 4)});
            b.gameObject().AddComponent<Image>().sprite = "ui/button_round";
            b.gameObject().AddComponent<Button>();
            RectTransform& icon = CreateUiElement(world, "Icon", &b.gameObject());
            icon.Stretch({20, 20}, {20, 20});
            icon.gameObject().AddComponent<Image>().sprite = "ui/icon_bolt";
            RectTransform& cd = CreateUiElement(world, "Cooldown", &b.gameObject());
            cd.Stretch();
            Image& fill = cd.gameObject().AddComponent<Image>();
            fill.color = {0, 0, 0, 0.6f};
            fill.type = ImageType::Filled;
            // Gives the sweeps different sizes: button 3 is at 0.3, while buttons 0 and 10 are
            // both at 0.
            fill.fillAmount = 0.1f * static_cast<float>(i % 10);
            RectTransform& label = CreateUiElement(world, "cdtext", &b.gameObject());
            label.Stretch();
            Label& l = label.gameObject().AddComponent<Label>();
            l.text = "1.25";
            l.alignment = TextAlign::MiddleCenter;
        }
        // Bars with frames and labels, and rows of small labels (counters, level boxes).
        for (int i = 0; i < 4; ++i) {
            RectTransform& bar = CreateUiElement(world, "Bar", &canvas);
            // Each bar sits 34 below the one before, 6 more than its height: -30, -64, -98, -132.
            bar.Anchor({0, 1}, {400, 28}, {220, -30.0f - 34.0f * static_cast<float>(i)});
            Slider& s = bar.gameObject().AddComponent<Slider>();
            RectTransform& fill = CreateUiElement(world, "Fill", &bar.gameObject());
            fill.Stretch();
            fill.gameObject().AddComponent<Image>().color = Color::Hex(0xC02020FF);
            // Set before the value, so that SetValue already finds the rectangle it has to fill.
            s.fillRect = &fill;
            s.SetValue(0.7f);
            RectTransform& frame = CreateUiElement(world, "Frame", &bar.gameObject());
            frame.Stretch();
            frame.gameObject().AddComponent<Image>().sprite = "ui/bar_frame";
        }
        for (int i = 0; i < 20; ++i) {
            RectTransform& panel = CreateUiElement(world, "Panel", &canvas);
            // Two rows of ten: panel 13 lands at (-130, 100). The panels are 180 wide but only 90
            // apart, so neighbours in a row overlap and are drawn over each other.
            panel.Anchor({0.5f, 0.5f}, {180, 60}, {-400.0f + 90.0f * static_cast<float>(i % 10), 100.0f * static_cast<float>(i / 10)});
            Image& img = panel.gameObject().AddComponent<Image>();
            img.sprite = "ui/panel";
            img.type = ImageType::Sliced;
            panel.gameObject().AddComponent<CanvasGroup>();
            panel.gameObject().AddComponent<Animator>().SetAnimationSet("panel");
            RectTransform& text = CreateUiElement(world, "Text", &panel.gameObject());
            text.Stretch();
            Label& l = text.gameObject().AddComponent<Label>();
            l.text = "Level " + std::to_string(i);
            l.alignment = TextAlign::MiddleCenter;
        }
        // The joystick area the finger drags in.
        RectTransform& stick = CreateUiElement(world, "Joystick", &canvas);
        stick.Anchor({0, 0}, {500, 400}, {250, 200});
        // Alpha 0: the area has an image but shows nothing.
        stick.gameObject().AddComponent<Image>().color = {1, 1, 1, 0};
        // Zombie bars on the world canvas.
        GameObject& map = world.CreateObject("mapCanvas");
        map.transform().SetLocalEulerAngles({90, 0, 0});
        map.AddComponent<RectTransform>().sizeDelta = {0, 0};
        map.AddComponent<Canvas>().renderMode = CanvasRenderMode::WorldSpace;
        for (int i = 0; i < 60; ++i) {
            RectTransform& bar = CreateUiElement(world, "Hpbar", &map);
            // Sizes and offsets are in world units here, hence the small numbers. Bar 10 is at
            // (-5.3, -2); from bar 50 on the height starts again at -3 while x goes on.
            bar.Anchor({0.5f, 0.5f}, {1.2f, 0.16f}, {-8.0f + 0.27f * static_cast<float>(i), -3.0f + 0.1f * static_cast<float>(i % 50)});
            bar.gameObject().AddComponent<Image>().color = Color::Hex(0x101010FF);
            RectTransform& fill = CreateUiElement(world, "Health", &bar.gameObject());
            fill.Stretch();
            Image& f = fill.gameObject().AddComponent<Image>();
            f.type = ImageType::Filled;
            f.fillMethod = FillMethod::Horizontal;
            f.fillAmount = 0.5f;
        }
        // Pressed once, after the joystick exists, and never released: that is what makes every
        // later PointerMove a drag.
        ui->PointerDown(0, {200, 520});
    }

    // The pointers move before RunFrame, so the frame works on new positions each time. The finger
    // circles within x 160 to 240 and y 490 to 550, once in about 63 frames; the mouse swings
    // between x 1050 and 1150 in about 126.
    void Frame() {
        t += 1.0f;
        ui->PointerMove(0, {200.0f + 40.0f * std::sin(t * 0.1f), 520.0f + 30.0f * std::cos(t * 0.1f)});
        ui->MouseHover({1100.0f + 50.0f * std::sin(t * 0.05f), 640.0f});
        ui->DrawLabel({0, 0, 1280, 28}, "1280x720 16.7 ms (60 unscaledfps) (60 truefps)", 28);
        world.RunFrame(1.0 / 60.0);
    }
};

void BM_InterfaceFrame(benchmark::State& state) {
    HudWorld hud;
    // Two seconds of game time, four rounds of the panel animation, so that buffers have grown and
    // first-use work is done before the count starts.
    for (int i = 0; i < 120; ++i) hud.Frame();
    const uint64_t before = bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        hud.Frame();
        // Nothing is drawn in this benchmark, so the interface is brought up to date by hand
        // inside the timed loop.
        hud.ui->Refresh();
        ++frames;
    }
    // The count is this thread's alone; work done on other threads does not show. 300 allocations
    // over 100 frames give 3.
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_InterfaceFrame)->Unit(benchmark::kMicrosecond);

// Times the frame and its drawing together, so the cost of drawing is roughly what this adds to
// BM_InterfaceFrame. The warm-up draws as well, to keep the renderer's first-use allocations out
// of the count.
void BM_InterfaceDraw(benchmark::State& state) {
    HudWorld hud;
    for (int i = 0; i < 120; ++i) {
        hud.Frame();
        hud.renderer->RenderFrame();
    }
    const uint64_t before = bench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        hud.Frame();
        hud.renderer->RenderFrame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
    // Read once after the loop, not averaged over the frames.
    state.counters["draw_calls"] = hud.renderer->stats().drawCalls;
}
// Milliseconds here, microseconds for BM_InterfaceFrame: convert before comparing the two.
BENCHMARK(BM_InterfaceDraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

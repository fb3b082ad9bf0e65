#include "menu/loader.h"

#include "net/my_network_manager.h"
#include "platform/ui/slider.h"
#include "shared/names.h"
#include "shared/settings_keys.h"

namespace lf {

namespace {
constexpr float kHeldProgress = 0.89f;  // the scene service holds an unactivated load at 0.9
constexpr float kFullBarHold = 1.35f;
}  // namespace

void Loader::UpdateBar(float progress) {
    if (GameObject* bar = ProgressBar.get())
        if (auto* slider = bar->GetComponent<Slider>()) slider->SetValue(progress);
}

void Loader::OnActivate() { StartSequence(Run()); }

bool Loader::PhaseRunning(const Phase& phase, float deadline) {
    const float r = deadline - world().clock.realtimeSinceStartup();
    if (r <= 0.0f) return false;
    UpdateBar(phase.target - r / phase.divisor);
    return true;
}

Sequence Loader::Run() {
    Settings& settings = world().settings;
    settings.SetInt(settings_key::kMatchNumber, settings.GetInt(settings_key::kMatchNumber) + 1);
    UpdateBar(0.0f);

    // Each phase's deadline is set when it begins; the next begins in the frame the last ended.
    static constexpr Phase kFirstPhases[] = {{1.5f, 0.15f, 10.0f}, {0.7f, 0.3f, 4.67f}, {0.4f, 0.45f, 2.67f}};
    for (const Phase& phase : kFirstPhases) {
        const float deadline = world().clock.realtimeSinceStartup() + phase.seconds;
        while (PhaseRunning(phase, deadline)) co_await NextFrame{};
    }

    const int multiplayer = settings.GetInt(settings_key::kMultiplayer);
    if (multiplayer != 0) {
        // Every peer reaches this after its own 2.6 s; the server's scene switch takes them all.
        if (multiplayer == 1)
            if (GameObject* nm = world().Find(object_name::kNetworkManager))
                if (auto* manager = nm->GetComponent<MyNetworkManager>()) manager->LoadingScreenCall();
        co_return;
    }

    std::shared_ptr<AsyncSceneLoad> load = world().scenes.LoadSceneAsync(scene_name::kMatch);
    if (!load) co_return;
    load->allowSceneActivation = false;

    static constexpr Phase kLastPhase{1.8f, 0.9f, 4.0f};
    const float deadline = world().clock.realtimeSinceStartup() + kLastPhase.seconds;
    while (PhaseRunning(kLastPhase, deadline)) co_await NextFrame{};

    while (load->progress < kHeldProgress) co_await NextFrame{};
    UpdateBar(1.0f);
    co_await WaitRealSeconds{kFullBarHold};
    load->allowSceneActivation = true;
}

}  // namespace lf

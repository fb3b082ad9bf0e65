// InputManager: the match's start sequence on real time, pause, defeat, leaving and the
// screenshot.
#include <fmt/format.h>

#include "heroes/movement.h"
#include "hud/defeat_summary.h"
#include "hud/input_manager.h"
#include "match/spawner_script.h"
#include "net/my_network_manager.h"
#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/ui/label.h"
#include "shared/match_authority.h"
#include "shared/names.h"
#include "shared/settings_keys.h"

namespace lf {

namespace {
void Shown(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
void PlayOn(const Ref<GameObject>& object, std::string_view state) {
    if (object)
        if (auto* animator = object->GetComponent<Animator>()) animator->Play(state);
}
}  // namespace

void InputManager::RealStart() {
    Shown(TextBox, false);
    Shown(player, false);
    flow.ShowTopBars(false);
    flow.Realstarted = true;
    StartSequence(waitTime(MatchFlow::kFirstWaitSeconds, 0.0f, 1));
}

Sequence InputManager::waitTime(float time, float /*freezeTime*/, int starting) {
    co_await WaitRealSeconds{time};
    if (starting == 1) FinishStart();
    else if (starting == 2) FinishStart2();
}

void InputManager::FinishStart() {
    Shown(flow.Blackness, false);
    flow.started = false;
    Shown(player, false);
    LevelUPPressed();
}

void InputManager::FinishStart2() {
    flow.started = true;
    flow.run.Begin(world().clock.time());
    Shown(player, true);
    Shown(flow.Spawner, true);
    // In a LAN match the host begins round 1 for everyone once every player has picked.
    if (flow.Spawner && AuthorityOf(world()) == MatchAuthority::Solo)
        if (auto* spawner = flow.Spawner->GetComponent<SpawnerScript>()) spawner->IncrementarRonda();
    Shown(flow.joystick, true);
    flow.ShowTopBars(true);
}

void InputManager::Pause() {
    flow.ShowPlayingControls(false);
    PlayOn(flow.pausePopUP, "DeathPopup");
    // A LAN match is shared: it goes on for everyone (the popup says so).
    if (world().settings.GetInt(settings_key::kMultiplayer) == 0) world().clock.timeScale = 0.0f;
    flow.paused = true;
    // A panel already open stays the thing the player is using: it goes above the popup.
    if (flow.levelPanelOpen) flow.RaiseAbovePause(panel.levelUPMenu.get());
}

void InputManager::Unpause() {
    PlayOn(flow.pausePopUP, "DeathPopupBack");
    flow.paused = false;
    if (flow.levelPanelOpen) {
        // The open panel still holds the game: single player stays stopped, no playing controls.
        world().clock.timeScale = world().settings.GetInt(settings_key::kMultiplayer) == 0 ? 0.0f : 1.0f;
        return;
    }
    flow.ShowPlayingControls(true);
    world().clock.timeScale = 1.0f;
}

void InputManager::TogglePause() {
    if (flow.paused) Unpause();
    else if (flow.ExitButton && flow.ExitButton->activeInHierarchy()) Pause();
}

void InputManager::FocusLost() {
    if (world().settings.GetInt(settings_key::kMultiplayer) != 0) return;  // LAN play goes on
    if (!flow.started || flow.paused || flow.defeated) return;
    Pause();
}

void InputManager::OnTick() {
    if (devices_ == nullptr) devices_ = world().GetService<Input>();  // the world's, for its life
    if (devices_ != nullptr && devices_->focusLostThisFrame()) FocusLost();
    if (flow.levelPanelOpen) FollowCardSelection();  // a pointer compare while the panel is open
}

void InputManager::LostGame(int round, int zombieskilled) {
    // The picture a screenshot saves: the match as it was, before its controls go and the popup
    // covers it (what is destroyed here goes at the end of the frame).
    if (!flow.defeated)
        if (auto* renderer = world().GetService<Renderer>()) renderer->KeepFrame();
    flow.defeated = true;
    flow.ShowDefeat(round, zombieskilled, world().settings.GetInt(settings_key::kMultiplayer) == 0);
    if (flow.deathPopUp)
        if (auto* summary = flow.deathPopUp->GetComponent<DefeatSummary>())
            summary->Show({currentChar, round, zombieskilled, panel.Level, flow.run.Survived(world().clock.time())},
                          flow.run);
    // Every control of the playing HUD goes: the action and repair buttons, then the joystick,
    // the pause button and the top bars.
    buttons.DestroyAll(world());
    flow.DestroyPlayingControls(world());
    PlayOn(flow.deathPopUp, "DeathPopup");
}

void InputManager::ExitPressed() {
    if (AskBeforeLeaving()) return;  // the question is shown; its Leave comes back to LeaveMatch
    LeaveMatch();
}

void InputManager::LeaveMatch() {
    world().clock.timeScale = 1.0f;
    // Leaving a LAN match leaves the game: a joiner's hero goes from the other phones, a host
    // ends the game for everyone (its joiners are told so).
    if (world().settings.GetInt(settings_key::kMultiplayer) == 1)
        if (GameObject* nm = world().Find(object_name::kNetworkManager))
            if (auto* manager = nm->GetComponent<MyNetworkManager>()) manager->Disconnect();
    world().scenes.LoadScene(scene_name::kMenu);
}

void InputManager::ContinuePressed() { ExitPressed(); }

void InputManager::RetryPressed() {
    World& w = world();
    if (w.settings.GetInt(settings_key::kMultiplayer) != 0) return;
    w.clock.timeScale = 1.0f;
    // A new match as the loading sequence starts one: its own number, so its screenshot is its own.
    w.settings.SetInt(settings_key::kMatchNumber, w.settings.GetInt(settings_key::kMatchNumber) + 1);
    w.scenes.LoadScene(scene_name::kMatch);
}

bool InputManager::TakeScreenshot() {
    auto* renderer = world().GetService<Renderer>();
    if (renderer == nullptr) return false;
    const std::string file = fmt::format("Game{}.png", world().settings.GetInt(settings_key::kMatchNumber));
    const bool saved = renderer->hasKeptFrame() ? renderer->SaveKeptFrame(file) : renderer->CaptureScreenshot(file);
    if (!saved) {
        world().log.Error(fmt::format("The screenshot {} could not be saved.", file));
        return false;
    }
    screenshotPath_ = (world().settings.folder() / file).string();
    if (flow.ScreenshotSavedText)
        if (auto* label = flow.ScreenshotSavedText->GetComponent<Label>()) label->text = "Saved to " + screenshotPath_;
    return true;
}

bool InputManager::OpenScreenshotFolder() {
    // Only ever the game's own data folder: nothing a player or a peer sends names the path.
    return world().app.OpenFolder(world().settings.folder().string());
}

}  // namespace lf

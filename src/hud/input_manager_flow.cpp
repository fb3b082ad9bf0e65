// InputManager: the match's start sequence on real time, pause, defeat, leaving and the
// screenshot.
#include <fmt/format.h>

#include "heroes/movement.h"
#include "hud/defeat_summary.h"
#include "hud/input_manager.h"
#include "match/spawner_script.h"
#include "net/my_network_manager.h"
#include "platform/application.h"
#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/ui/label.h"
#include "shared/names.h"
#include "shared/plural.h"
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
    Shown(TopBars, false);
    Shown(ExitButton, false);
    Realstarted = true;
    StartSequence(waitTime(kFirstWaitSeconds, 0.0f, 1));
}

Sequence InputManager::waitTime(float time, float /*freezeTime*/, int starting) {
    co_await WaitRealSeconds{time};
    if (starting == 1) FinishStart();
    else if (starting == 2) FinishStart2();
}

void InputManager::FinishStart() {
    Shown(Blackness, false);
    started = false;
    Shown(player, false);
    LevelUPPressed();
}

void InputManager::FinishStart2() {
    started = true;
    run.Begin(world().clock.time());
    Shown(player, true);
    Shown(Spawner, true);
    if (Spawner)
        if (auto* spawner = Spawner->GetComponent<SpawnerScript>()) spawner->IncrementarRonda();
    Shown(joystick, true);
    Shown(TopBars, true);
    Shown(ExitButton, true);
}

void InputManager::Pause() {
    Shown(joystick, false);
    Shown(ExitButton, false);
    PlayOn(pausePopUP, "DeathPopup");
    world().clock.timeScale = 0.0f;
    paused_ = true;
    // A panel already open stays the thing the player is using: it goes above the popup.
    if (levelPanelOpen_) RaisePanelAbovePause();
}

void InputManager::Unpause() {
    PlayOn(pausePopUP, "DeathPopupBack");
    paused_ = false;
    if (levelPanelOpen_) {
        // The open panel still holds the game: single player stays stopped, no playing controls.
        world().clock.timeScale = world().settings.GetInt(settings_key::kMultiplayer) == 0 ? 0.0f : 1.0f;
        return;
    }
    ShowPlayingControls();
    world().clock.timeScale = 1.0f;
}

void InputManager::ShowPlayingControls() {
    Shown(joystick, true);
    Shown(ExitButton, true);
}

void InputManager::RaisePanelAbovePause() {
    if (!levelUPMenu || !pausePopUP || levelUPMenu->parent() != pausePopUP->parent()) return;
    if (levelUPMenu->GetSiblingIndex() < pausePopUP->GetSiblingIndex())
        levelUPMenu->SetSiblingIndex(pausePopUP->GetSiblingIndex());
}

void InputManager::TogglePause() {
    if (paused_) Unpause();
    else if (ExitButton && ExitButton->activeInHierarchy()) Pause();
}

void InputManager::FocusLost() {
    if (world().settings.GetInt(settings_key::kMultiplayer) != 0) return;  // LAN play goes on
    if (!started || paused_ || defeated_) return;
    Pause();
}

void InputManager::OnTick() {
    if (devices_ == nullptr) devices_ = world().GetService<Input>();  // the world's, for its life
    if (devices_ != nullptr && devices_->focusLostThisFrame()) FocusLost();
}

void InputManager::LostGame(int round, int zombieskilled) {
    // The picture a screenshot saves: the match as it was, before its controls go and the popup
    // covers it (what is destroyed here goes at the end of the frame).
    if (!defeated_)
        if (auto* renderer = world().GetService<Renderer>()) renderer->KeepFrame();
    defeated_ = true;
    if (MaxRoundText)
        if (auto* label = MaxRoundText->GetComponent<Label>())
            label->text = fmt::format("You got to round {}!", round);
    if (MaxZombieKillsText)
        if (auto* label = MaxZombieKillsText->GetComponent<Label>())
            label->text = fmt::format("You killed {} {}!", zombieskilled, Plural(zombieskilled, "zombie", "zombies"));
    if (deathPopUp)
        if (auto* summary = deathPopUp->GetComponent<DefeatSummary>())
            summary->Show({currentChar, round, zombieskilled, Level, run.Survived(world().clock.time())}, run);
    // Retry replays a single-player match; a LAN match is restarted from the lobby.
    Shown(RetryButton, world().settings.GetInt(settings_key::kMultiplayer) == 0);
    // Share only where something takes the picture (a phone's share sheet); a desktop shows the
    // folder the picture is saved in instead.
    Shown(ShareButtonObject, Application::CanShareImages());
    Shown(OpenFolderButton, !Application::CanShareImages() && Application::CanOpenFolders());
    World& w = world();
    for (Ref<GameObject>* control :
         {&botonSpell1Mage, &botonPoisonMage, &botonSpell2Mage, &botonSpell1Archer, &botonSpell2Archer,
          &botonBasicArcher, &botonBasicWarr, &botonBasicMage, &botonArreglar, &joystick, &ExitButton,
          &TopBars})
        if (*control) w.Destroy(control->get());
    PlayOn(deathPopUp, "DeathPopup");
}

void InputManager::ExitPressed() {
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
    if (ScreenshotSavedText)
        if (auto* label = ScreenshotSavedText->GetComponent<Label>()) label->text = "Saved to " + screenshotPath_;
    return true;
}

bool InputManager::OpenScreenshotFolder() {
    // Only ever the game's own data folder: nothing a player or a peer sends names the path.
    return world().app.OpenFolder(world().settings.folder().string());
}

}  // namespace lf

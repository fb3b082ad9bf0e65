// InputManager: the match's start sequence on real time, pause, defeat, leaving and the
// screenshot.
#include <fmt/format.h>

#include "heroes/movement.h"
#include "hud/input_manager.h"
#include "match/spawner_script.h"
#include "platform/animation/animator.h"
#include "platform/render/renderer.h"
#include "platform/ui/label.h"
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
}

void InputManager::Unpause() {
    PlayOn(pausePopUP, "DeathPopupBack");
    Shown(joystick, true);
    Shown(ExitButton, true);
    world().clock.timeScale = 1.0f;
    paused_ = false;
}

void InputManager::TogglePause() {
    if (paused_) Unpause();
    else if (ExitButton && ExitButton->activeInHierarchy()) Pause();
}

void InputManager::LostGame(int round, int zombieskilled) {
    if (MaxRoundText)
        if (auto* label = MaxRoundText->GetComponent<Label>())
            label->text = fmt::format("You got to round {}!", round);
    if (MaxZombieKillsText)
        if (auto* label = MaxZombieKillsText->GetComponent<Label>())
            label->text = fmt::format("You killed {} zombies!", zombieskilled);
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
    world().scenes.LoadScene(scene_name::kMenu);
}

void InputManager::ContinuePressed() { ExitPressed(); }

bool InputManager::TakeScreenshot() {
    auto* renderer = world().GetService<Renderer>();
    if (renderer == nullptr) return false;
    const std::string file = fmt::format("Game{}.png", world().settings.GetInt(settings_key::kMatchNumber));
    const bool saved = renderer->CaptureScreenshot(file);
    if (!saved) world().log.Error(fmt::format("The screenshot {} could not be saved.", file));
    return saved;
}

}  // namespace lf

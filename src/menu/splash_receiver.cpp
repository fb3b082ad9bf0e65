/*
 * Runs the timed reveal beside a check for any press, and whichever comes first shows the menu.
 * Both paths share `revealed_`, which makes Defade run once, and both end in Finish.
 */
#include "menu/splash_receiver.h"

#include "menu/menu_script.h"
#include "platform/animation/animator.h"
#include "platform/input/input.h"

namespace lf {

void SplashReceiver::OnStart() { StartSequence(Reveal()); }

void SplashReceiver::OnTick() {
    const auto* input = world().GetService<Input>();
    // After the reveal has called Defade, a press is ignored and the last short wait runs out by
    // itself.
    if (revealed_ || input == nullptr || !input->anyPressThisFrame()) return;
    // Any press: the menu now, as the end of the reveal would show it.
    Finish();
}

void SplashReceiver::Finish() {
    // False only when a press got here first; from the end of Reveal the menu is already shown.
    if (!revealed_) {
        revealed_ = true;
        if (GameObject* controller = Controller.get())
            if (auto* menu = controller->GetComponent<MenuScript>()) menu->Defade();
    }
    if (GameObject* negro = Negro.get()) negro->SetActive(false);
    gameObject().SetActive(false);
}

Sequence SplashReceiver::Reveal() {
    if (GameObject* negro = Negro.get()) {
        negro->SetActive(true);
        if (auto* animator = negro->GetComponent<Animator>()) animator->Play("Blackout");
    }
    tiempo = world().clock.realtimeSinceStartup() + 0.33f;
    co_await WaitRealSeconds{0.33f};
    if (revealed_) co_return;  // skipped by a press
    revealed_ = true;
    if (GameObject* controller = Controller.get())
        if (auto* menu = controller->GetComponent<MenuScript>()) menu->Defade();
    tiempo = world().clock.realtimeSinceStartup() + 0.1f;
    // The cover stays for another 0.1 seconds while the intro panel begins its animation beneath
    // it.
    co_await WaitRealSeconds{0.1f};
    Finish();
}

}  // namespace lf

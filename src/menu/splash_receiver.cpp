#include "menu/splash_receiver.h"

#include "menu/menu_script.h"
#include "platform/animation/animator.h"

namespace lf {

void SplashReceiver::OnStart() { StartSequence(Reveal()); }

Sequence SplashReceiver::Reveal() {
    if (GameObject* negro = Negro.get()) {
        negro->SetActive(true);
        if (auto* animator = negro->GetComponent<Animator>()) animator->Play("Blackout");
    }
    tiempo = world().clock.realtimeSinceStartup() + 0.33f;
    co_await WaitRealSeconds{0.33f};
    if (GameObject* controller = Controller.get())
        if (auto* menu = controller->GetComponent<MenuScript>()) menu->Defade();
    tiempo = world().clock.realtimeSinceStartup() + 0.1f;
    co_await WaitRealSeconds{0.1f};
    if (GameObject* negro = Negro.get()) negro->SetActive(false);
    gameObject().SetActive(false);
}

}  // namespace lf

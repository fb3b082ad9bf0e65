#include "autopilot/menu_autopilot.h"

#include "menu/menu_script.h"
#include "autopilot/lan_autopilot.h"
#include "platform/ui/button.h"
#include "shared/codes.h"
#include "shared/settings_keys.h"

namespace lf {

void MenuAutopilot::OnStart() {
    // A LAN run (--host or --join) plays the menu by itself: two pilots would fight over it.
    if (world().FindObjectOfType<LanAutopilot>() != nullptr) {
        SetEnabled(false);
        return;
    }
    menu_ = Ref<MenuScript>(gameObject().GetComponent<MenuScript>());
    nextPress_ = world().clock.realtimeSinceStartup() + kPause;
}

bool MenuAutopilot::Press(GameObject* button) {
    if (button == nullptr || !button->activeInHierarchy()) return false;
    auto* b = button->GetComponent<Button>();
    if (b == nullptr || !b->IsInteractable()) return false;
    b->Click();
    return true;
}

GameObject* MenuAutopilot::StoredHeroButton() const {
    if (world().settings.GetInt(settings_key::kCharacter) == static_cast<int>(Character::Archer))
        return archerButton.get();
    return mageButton.get();
}

void MenuAutopilot::OnTick() {
    MenuScript* menu = menu_.get();
    if (menu == nullptr || step_ > 3) return;
    const float now = world().clock.realtimeSinceStartup();
    if (now < nextPress_) return;
    // Each press belongs to a menu state; in any other state the autopilot waits.
    const int wanted = step_ == 0 ? MenuScript::kIntro : MenuScript::kSelection;
    if (menu->menuId != wanted) return;
    GameObject* target = nullptr;
    switch (step_) {
        case 0: target = singlePlayerButton.get(); break;
        case 1: target = StoredHeroButton(); break;
        case 2: target = castleButton.get(); break;
        default: target = playButton.get(); break;
    }
    if (!Press(target)) return;  // not shown or not answering yet (the reveal, an animation)
    ++step_;
    nextPress_ = now + kPause;
}

}  // namespace lf

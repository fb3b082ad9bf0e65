/*
 * Flips an on/off flag and keeps the toggles of a group exclusive. Clicks go through SetIsOn,
 * which clears the rest of the group and then notifies; the check mark waits for UpdateVisuals.
 */
#include "platform/ui/toggle.h"

#include "platform/ui/graphic.h"
#include "platform/world.h"

namespace lf {

void Toggle::SetIsOnWithoutNotify(bool on) { isOn = on; }

void Toggle::SetIsOn(bool on) {
    if (isOn == on) return;
    isOn = on;
    if (on)
        if (ToggleGroup* g = group.get()) g->TurnOffOthers(*this);
    // Comes last, so listeners of the toggles being turned off hear false before this one reports
    // true.
    onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    const ToggleGroup* g = group.get();
    // Holds back clicks only; SetIsOn(false) from code can still leave the group empty.
    if (isOn && g != nullptr && !g->allowSwitchOff) return;
    SetIsOn(!isOn);
}

void Toggle::UpdateVisuals() {
    if (Graphic* check = graphic.get(); check != nullptr && check->enabled() != isOn)
        check->SetEnabled(isOn);
}

void ToggleGroup::TurnOffOthers(Toggle& except) {
    // Toggles name their group; the group finds them among the objects (a rare event: a click).
    for (GameObject* o : world().allObjects())
        if (Toggle* t = o->GetComponent<Toggle>(); t != nullptr && t != &except && t->isOn &&
                                                    t->group.get() == this)
            t->SetIsOn(false);
}

}  // namespace lf

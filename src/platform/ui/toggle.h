#pragma once
// An on/off switch: a click flips it; its `graphic` (the check mark) is shown while it is on.
// Toggles of one ToggleGroup are exclusive: turning one on turns the others off.

#include <vector>

#include "platform/object.h"
#include "platform/ui/event.h"
#include "platform/ui/selectable.h"

namespace lf {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable {
public:
    // Read freely; set with SetIsOn so that listeners and the group hear it.
    bool isOn = false;
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    Event<bool> onValueChanged;

    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(const PointerEvent& e) override;
    // Shows the check mark as isOn says (done before every draw).
    void UpdateVisuals();
};

class ToggleGroup : public Component {
public:
    // When false, clicking the one toggle that is on keeps it on.
    bool allowSwitchOff = false;

private:
    friend class Toggle;
    // Turns off every other toggle that names this group.
    void TurnOffOthers(Toggle& except);
};

}  // namespace lf

#pragma once
// One level box's row of skill buttons: highlights the selected one and enables or disables the
// whole row (a finished box greys out its buttons and labels).

#include <vector>

#include "platform/color.h"
#include "platform/world.h"

namespace lf {

class BotonSelectSkill;

class ButtonSelectorParent : public Behaviour {
public:
    Color colorTextDisabled{0.45f, 0.42f, 0.38f, 1.0f};
    Color colorTextEnabled{0.91f, 0.85f, 0.69f, 1.0f};

    // Select the button whose ID is `id`, deselect the others (-1 deselects all).
    void NewSelection(int id);
    void DisableAll();
    void EnableAll();

    void OnStart() override;

private:
    void SetAll(bool enabled);
    void CollectButtons();
    std::vector<Ref<GameObject>> botones;  // the row's child objects
    std::vector<BotonSelectSkill*> skillScratch_;
};

}  // namespace lf

/*
 * Drives a row of skill buttons found by searching below this object. At start the row is
 * deselected and each skill's ID is copied to its indicator; later calls move the highlight or
 * switch the whole row on and off.
 */
#include "hud/button_selector_parent.h"

#include "hud/boton_select_skill.h"
#include "hud/skill_button_indicator.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace lf {

void ButtonSelectorParent::CollectButtons() {
    botones.clear();
    for (GameObject* child : gameObject().children()) botones.emplace_back(child);
}

void ButtonSelectorParent::OnStart() {
    CollectButtons();
    NewSelection(-1);
    // NewSelection left its results in this shared list, so it is emptied before the next search.
    skillScratch_.clear();
    gameObject().GetComponentsInChildren<BotonSelectSkill>(skillScratch_, true);
    for (BotonSelectSkill* skill : skillScratch_)
        if (auto* indicator = skill->gameObject().GetComponentInChildren<SkillButtonIndicator>(true))
            indicator->ID = skill->ID;
}

// Each button is visited, so the earlier selection is dropped without having to be remembered.
void ButtonSelectorParent::NewSelection(int id) {
    skillScratch_.clear();
    gameObject().GetComponentsInChildren<BotonSelectSkill>(skillScratch_, true);
    for (BotonSelectSkill* skill : skillScratch_) {
        if (skill->ID == id) skill->Select();
        else skill->Deselect();
    }
}

// Changes only interactability and label colour; the selection highlight stays as it was.
void ButtonSelectorParent::SetAll(bool enabled) {
    std::vector<Button*> buttons;
    std::vector<Label*> labels;
    gameObject().GetComponentsInChildren<Button>(buttons, true);
    gameObject().GetComponentsInChildren<Label>(labels, true);
    for (Button* button : buttons) button->interactable = enabled;
    for (Label* label : labels) label->color = enabled ? colorTextEnabled : colorTextDisabled;
}

void ButtonSelectorParent::DisableAll() { SetAll(false); }
void ButtonSelectorParent::EnableAll() { SetAll(true); }

}  // namespace lf

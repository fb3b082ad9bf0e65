/*
 * Collects the selection buttons anew at each refresh, inactive ones included, so pointers from an
 * earlier refresh are not used again.
 */
#include "menu/maps_cointainer.h"

#include "menu/button_disabler.h"
#include "menu/selection_button.h"

namespace lf {

void MapsCointainer::UpdateColors() {
    buttons_.clear();
    gameObject().GetComponentsInChildren(buttons_, /*includeInactive=*/true);
    for (SelectionButton* b : buttons_) b->UpdateColors();
    if (GameObject* start = StartButton.get())
        if (auto* disabler = start->GetComponent<ButtonDisabler>()) disabler->UpdateStatus();
}

}  // namespace lf

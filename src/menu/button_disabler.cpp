/*
 * Looks up the button beside it at start, then sets whether it can be pressed from the stored map
 * and character; call UpdateStatus after either changes.
 */
#include "menu/button_disabler.h"

#include "shared/playable_selection.h"
#include "platform/ui/button.h"

namespace lf {

void ButtonDisabler::OnStart() {
    button = gameObject().GetComponent<Button>();
    UpdateStatus();
}

void ButtonDisabler::UpdateStatus() {
    map = world().settings.GetInt(settings_key::kMap);
    character = world().settings.GetInt(settings_key::kCharacter);
    if (Button* b = button.get()) b->interactable = IsPlayableSelection(map, character);
}

}  // namespace lf

/*
 * Compares one stored setting, map or character by the `map` flag, with `number`; call Selected
 * again after a choice to update the tint.
 */
#include "menu/selected_button.h"

#include "platform/ui/image.h"
#include "shared/settings_keys.h"

namespace lf {

void SelectedButton::Selected() {
    const int stored = world().settings.GetInt(map ? settings_key::kMap : settings_key::kCharacter);
    if (auto* image = gameObject().GetComponent<Image>()) image->color = stored == number ? selected : unselected;
}

}  // namespace lf

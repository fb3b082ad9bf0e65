/*
 * Recolours a button and its caption from the stored choice, at start and whenever UpdateColors is
 * called.
 */
#include "menu/selection_button.h"

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "shared/settings_keys.h"

namespace lf {

void SelectionButton::OnStart() {
    button = gameObject().GetComponent<Button>();
    // Keeps the button's own colour block, so that UpdateColors replaces only two of its colours.
    if (Button* b = button.get()) colors = b->colors;
    UpdateColors();
}

void SelectionButton::UpdateColors() {
    const int stored = world().settings.GetInt(MapNotChar ? settings_key::kMap : settings_key::kCharacter);
    const bool chosen = stored == iD;
    const Color c = chosen ? selected : unselected;
    colors.normalColor = c;
    // Same as the normal colour, so pointing at the button does not hide whether it is chosen.
    colors.highlightedColor = c;
    if (Button* b = button.get()) b->colors = colors;
    if (auto* caption = gameObject().GetComponentInChildren<Label>(true))
        caption->color = chosen ? selectedText : unselectedText;
}

}  // namespace lf

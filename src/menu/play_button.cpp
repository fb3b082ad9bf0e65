/*
 * Enables the button on its own object; with `protect` set, the stored selection decides.
 */
#include "menu/play_button.h"

#include "shared/playable_selection.h"
#include "platform/ui/button.h"

namespace lf {

void PlayButton::Changed() {
    if (auto* b = gameObject().GetComponent<Button>())
        b->interactable = !protect || IsPlayableSelection(world().settings);
}

}  // namespace lf

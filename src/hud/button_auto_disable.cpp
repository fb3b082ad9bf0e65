/*
 * Makes its button non-interactable when called and, if ChangeText is set, also writes NewText
 * into its label.
 */
#include "hud/button_auto_disable.h"

#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace lf {

void ButtonAutoDisable::DisableButton() {
    if (auto* button = gameObject().GetComponent<Button>()) button->interactable = false;
    if (!ChangeText) return;
    if (auto* label = gameObject().GetComponentInChildren<Label>(true)) label->text = NewText;
}

}  // namespace lf

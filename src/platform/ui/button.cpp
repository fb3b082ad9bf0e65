/*
 * Passes clicks on to onClick while the button is active, enabled and interactable.
 */
#include "platform/ui/button.h"

namespace lf {

void Button::Click() {
    if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(const PointerEvent&) { Click(); }

}  // namespace lf

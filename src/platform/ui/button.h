#pragma once
// A push button: a click (pointer released over it after pressing it, or a key binding) calls
// every listener of onClick while it is interactable. onClick.Invoke() calls them from code.

#include "platform/ui/event.h"
#include "platform/ui/selectable.h"

namespace lf {

class Button : public Selectable {
public:
    Event<> onClick;

    // A click as a player makes it: ignored unless interactable.
    void Click();

    void OnPointerClick(const PointerEvent& e) override;
};

}  // namespace lf

/*
 * Keeps a count of the pointers on a control and turns it, with the permission flags, into one of
 * four states and then a tint. The pointer handlers touch the counters alone; the graphic changes
 * when RefreshTint next reads them.
 */
#include "platform/ui/selectable.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/ui/graphic.h"

namespace lf {

bool Selectable::IsInteractable() const { return interactable && groupAllows_; }

// The first match wins, so a disabled control reports Disabled even while pressed. The counts keep
// running meanwhile: if it is enabled with a finger still down, it shows Pressed.
SelectionState Selectable::currentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressing_ > 0) return SelectionState::Pressed;
    if (hovering_ > 0) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::StateColor(SelectionState state) const {
    Color c;
    switch (state) {
        case SelectionState::Normal: c = colors.normalColor; break;
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    const float m = colors.colorMultiplier;
    // Only the upper end is capped: 0.78 with a multiplier of 2 gives 1.0, not 1.56.
    return {std::min(c.r * m, 1.0f), std::min(c.g * m, 1.0f), std::min(c.b * m, 1.0f),
            std::min(c.a * m, 1.0f)};
}

Graphic* Selectable::target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return gameObject().GetComponent<Graphic>();
}

void Selectable::RefreshTint(float now, bool instant) {
    Graphic* g = target();
    if (g == nullptr) return;
    // The first tint has nothing to fade from, so it snaps.
    const bool snap = instant || !tintKnown_;
    tintKnown_ = true;
    g->CrossFadeTint(StateColor(currentState()), snap ? 0.0f : colors.fadeDuration, now);
}

void Selectable::OnPointerDown(const PointerEvent&) { ++pressing_; }
// Stops at zero because a release can arrive after OnDeactivate cleared the count; at -1 the next
// press would go unseen.
void Selectable::OnPointerUp(const PointerEvent&) { pressing_ = std::max(pressing_ - 1, 0); }
void Selectable::OnPointerEnter(const PointerEvent&) { ++hovering_; }
void Selectable::OnPointerExit(const PointerEvent&) { hovering_ = std::max(hovering_ - 1, 0); }

void Selectable::OnDeactivate() {
    pressing_ = 0;
    hovering_ = 0;
}

}  // namespace lf

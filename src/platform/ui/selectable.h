#pragma once
// The base of every control a player presses: the interactable flag, and the colour block that
// tints its target graphic (by default the Graphic on the same object) for each state.
//
// A control that is not interactable (its own flag, or a CanvasGroup above) still catches the
// pointer, so nothing behind it is pressed, but it does not react; behaviours on its object that
// handle pointer events still receive them.

#include "platform/color.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui/pointer.h"

namespace lf {

class Graphic;

struct ColorBlock {
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;  // seconds of real time
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;  // null: the Graphic on this object
    // Keyboard and gamepad navigation (UiNavigation): whether arrows or the d-pad may select it
    // (playing controls that have keys of their own say no), and whether Escape or B presses it
    // as its screen's "back".
    bool navigable = true;
    bool backAction = false;

    // Its own flag and every CanvasGroup above it allow it.
    bool IsInteractable() const;
    SelectionState currentState() const;
    // The tint for a state, multiplier applied.
    Color StateColor(SelectionState state) const;
    Graphic* target() const;

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerEnter(const PointerEvent& e) override;
    void OnPointerExit(const PointerEvent& e) override;
    void OnDeactivate() override;

    // Brings the target graphic's tint to the current state (the interface does this every
    // frame before drawing; instant = no fade).
    void RefreshTint(float now, bool instant = false);
    // Whether the CanvasGroups above allow interaction; the interface sets it while it walks
    // the canvas (every pointer event and every frame).
    void SetGroupInteractable(bool allows) { groupAllows_ = allows; }

protected:
    friend class Ui;
    int hovering_ = 0;     // pointers over it
    int pressing_ = 0;     // pointers pressed on it
    bool groupAllows_ = true;  // written by the interface while it walks the canvas
    bool tintKnown_ = false;
};

}  // namespace lf

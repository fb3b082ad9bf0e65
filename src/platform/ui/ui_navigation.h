#pragma once
// Menus without a mouse: arrows or the d-pad move a visible selection over the controls a
// player could press right now, Enter or A presses the selected one, Escape or B presses the
// screen's back control. One mechanism for every screen and popup: nothing is registered per
// screen. A control takes part when it is a Selectable that is shown, interactable, marked
// `navigable`, and on top at its centre (a popup over it hides it, exactly as it would from a
// finger). The back control is the reachable one marked `backAction`.
//
// Owned by the interface (Ui); the Input service hands it the navigation keys and buttons first,
// and gives them to key bindings only when it did not use them. It does nothing per frame while
// no selection is shown.

#include <vector>

#include <glm/glm.hpp>

#include "platform/object.h"
#include "platform/ui/selectable.h"

namespace lf {

class Painter;
class Selectable;
class Ui;

enum class NavCommand { Up, Down, Left, Right, Submit, Cancel };

class UiNavigation {
public:
    explicit UiNavigation(Ui& ui);

    // A navigation key or button went down. Returns whether it was used, so key bindings do not
    // also get it: directions whenever a control can be selected; Submit while a selection is
    // shown (or, with none shown, it shows the first control); Cancel when a back control is
    // reachable.
    bool Command(NavCommand command);

    // The selected control while a selection is shown, else null.
    Selectable* selected() const { return shown_ ? selected_.get() : nullptr; }
    // Selects `control` and shows the selection (tests, screens that choose a first control).
    void Select(Selectable* control);
    // A pointer was used: the selection hides until the next navigation key.
    void HideSelection() { shown_ = false; }

    // The selection frame, over every canvas (the interface's draw pass calls it).
    void Draw(Painter& painter);
    void Forget();  // the scene changed

    // Thickness of the selection frame in canvas units.
    static constexpr float kFrameWidth = 4.0f;

private:
    struct Candidate {
        Selectable* control;
        glm::vec2 center;    // window pixels, y down
        glm::vec2 halfSize;  // window pixels
    };
    // The controls a player could reach now, in drawing order.
    void Collect();
    bool Reachable(Selectable& control, glm::vec2& center, glm::vec2& halfSize);
    void Press(Selectable& control);
    Selectable* Step(glm::vec2 from, glm::vec2 direction) const;

    Ui& ui_;
    Ref<Selectable> selected_;
    bool shown_ = false;
    std::vector<Candidate> candidates_;
};

}  // namespace lf

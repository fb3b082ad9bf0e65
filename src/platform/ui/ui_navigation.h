#pragma once
// Menus without a mouse: arrows or the d-pad move a visible selection over the controls a
// player could press right now, Enter or A presses the selected one, Escape or B presses the
// screen's back control. One mechanism for every screen and popup: nothing is registered per
// screen. A control takes part when it is a Selectable that is shown, interactable, marked
// `navigable`, and on top at its centre (a popup over it hides it, exactly as it would from a
// finger). The back control is the reachable one marked `backAction`.
//
// Every screen opens with a control selected: when the selected control goes (its screen closed,
// a popup or panel opened over it), the selection moves to a control of the screen now on top:
// after a back control was pressed (Escape, B, a Back button), the one last selected on the
// screen the player came back to; otherwise the screen's first. The frame
// shows while the player works the menus with keys or a pad (from the start, until a pointer is
// used; the next key shows it again).
//
// Owned by the interface (Ui); the Input service hands it the navigation keys and buttons first,
// and gives them to key bindings only when it did not use them. Per frame it checks that the
// selected control is still reachable (one raycast); only when it is not does it look for
// another, at most every kRetryFrames frames while there is none.

#include <array>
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
    void HideSelection() {
        shown_ = false;
        keys_ = false;
    }
    // Once a frame: keeps a control selected on the screen on top (see above).
    void Update();

    // The selection frame, over every canvas (the interface's draw pass calls it).
    void Draw(Painter& painter);
    void Forget();  // the scene changed

    // Thickness of the selection frame in canvas units.
    static constexpr float kFrameWidth = 4.0f;
    static constexpr int kHistory = 8;      // screens under one another that keep their control
    static constexpr int kRetryFrames = 6;  // how often to look again while nothing can be selected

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
    // After Collect: the control to select now that the selected one is gone: the latest
    // remembered one that is reachable again, else the first (a stand-in, until a remembered
    // one comes back or the player moves); null when there is none.
    Selectable* Recover();
    Selectable* Remembered();
    void Remember(Selectable* control);
    Selectable* Step(glm::vec2 from, glm::vec2 direction) const;

    Ui& ui_;
    Ref<Selectable> selected_;
    bool shown_ = false;
    bool keys_ = false;  // the player works the menus with keys or a pad (since the last key)
    int retryIn_ = 0;
    bool standIn_ = false;    // the selection is a screen's first control, not one the player chose
    bool returning_ = false;  // a back control was pressed: the screen below gets its control back
    std::array<Ref<Selectable>, kHistory> history_{};  // oldest first
    int historyCount_ = 0;
    std::vector<Candidate> candidates_;
};

}  // namespace lf

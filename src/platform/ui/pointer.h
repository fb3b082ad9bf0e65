#pragma once
// Pointer events of the interface: the mouse and every touch finger are pointers of their own.
//
// Coordinates are canvas units: the 1280 x 720 reference layout scaled to the window, origin at
// the bottom-left corner, y up (the same space as RectTransform::position()). `screenPosition`
// is the window pixel (origin top-left, y down) for code that needs it.
//
// Routing: a press goes to the topmost raycast target under the pointer, then up its parents to
// the first object with a PointerHandler component (a Button counts); that object receives the
// down, every drag of that pointer (wherever it moves) and the up, and a click when the pointer
// is released over it again. Enter and exit go to every object from the hit up to the canvas
// whose hover state changes. Events are delivered at once, in the order the system reports them,
// at the start of the frame before any tick.

#include <glm/glm.hpp>

namespace lf {

// Pointer ids: fingers count from 0 in the order they touch (a lifted finger's id is reused);
// the mouse's left button is kMousePointerId; a key or gamepad binding pressing a button is
// kBindingPointerId.
inline constexpr int kMousePointerId = -1;
inline constexpr int kBindingPointerId = -100;

struct PointerEvent {
    int pointerId = kMousePointerId;
    glm::vec2 position{0.0f};        // canvas units, y up
    glm::vec2 delta{0.0f};           // movement since the last event of this pointer, canvas units
    glm::vec2 pressPosition{0.0f};   // where this pointer went down
    glm::vec2 screenPosition{0.0f};  // window pixels, y down
};

// Mixed into a Component (usually a Behaviour) to receive pointer events of its object. Only
// handlers that are active and enabled receive them. The event is transient: do not store it.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent& /*e*/) {}
    virtual void OnPointerUp(const PointerEvent& /*e*/) {}
    virtual void OnPointerClick(const PointerEvent& /*e*/) {}
    virtual void OnPointerEnter(const PointerEvent& /*e*/) {}
    virtual void OnPointerExit(const PointerEvent& /*e*/) {}
    virtual void OnPointerDrag(const PointerEvent& /*e*/) {}
};

}  // namespace lf

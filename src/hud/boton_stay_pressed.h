#pragma once
// A button that repeats its click every physics tick while the pointer is held on it.

#include "platform/ui/pointer.h"
#include "platform/world.h"

namespace lf {

class Button;

class BotonStayPressed : public Behaviour, public PointerHandler {
public:
    Ref<Button> boton;     // the button on this object (taken at start)
    bool adentro = false;  // the pointer is pressed on it

    void Entro() { adentro = true; }
    void Salio() { adentro = false; }

    void OnStart() override;
    void OnPhysicsTick() override;
    void OnDeactivate() override { adentro = false; }
    void OnPointerDown(const PointerEvent&) override { Entro(); }
    void OnPointerUp(const PointerEvent&) override { Salio(); }
};

}  // namespace lf

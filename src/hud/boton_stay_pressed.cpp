/*
 * Invokes the button's click on each physics tick while the pointer holds it.
 */
#include "hud/boton_stay_pressed.h"

#include "platform/ui/button.h"

namespace lf {

void BotonStayPressed::OnStart() { boton = gameObject().GetComponent<Button>(); }

void BotonStayPressed::OnPhysicsTick() {
    if (adentro && boton) boton->onClick.Invoke();
}

}  // namespace lf

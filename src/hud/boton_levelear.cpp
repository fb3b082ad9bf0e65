/*
 * Switches a button between available and greyed out. Both public calls go through one helper that
 * sets interactability, particles and label colour, skipping a part that is absent.
 */
#include "hud/boton_levelear.h"

#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace lf {

void BotonLevelear::Apply(bool available) {
    if (auto* button = gameObject().GetComponent<Button>()) button->interactable = available;
    if (Particulas) Particulas->SetActive(available);
    if (auto* label = gameObject().GetComponentInChildren<Label>(true))
        label->color = available ? colorDisponible : colorNodisponible;
}

void BotonLevelear::Activar() { Apply(true); }
void BotonLevelear::Desactivar() { Apply(false); }

}  // namespace lf

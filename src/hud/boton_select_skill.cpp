/*
 * Switches a skill button's look by tinting its image and toggling its particles; a part that is
 * absent is skipped.
 */
#include "hud/boton_select_skill.h"

#include "platform/ui/image.h"

namespace lf {

void BotonSelectSkill::Select() {
    if (auto* image = gameObject().GetComponent<Image>()) image->color = Selected;
    if (Particles) Particles->SetActive(true);
}

void BotonSelectSkill::Deselect() {
    if (auto* image = gameObject().GetComponent<Image>()) image->color = Deselected;
    if (Particles) Particles->SetActive(false);
}

}  // namespace lf

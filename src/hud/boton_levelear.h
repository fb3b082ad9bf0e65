#pragma once
// The level-up panel's confirm button: interactable with its particles and colour
// `colorDisponible` while the selected skill may be picked now, greyed out otherwise.

#include "platform/color.h"
#include "platform/world.h"

namespace lf {

class BotonLevelear : public Behaviour {
public:
    Color colorDisponible{0.91f, 0.85f, 0.69f, 1.0f};
    Color colorNodisponible{0.45f, 0.42f, 0.38f, 1.0f};
    Ref<GameObject> Particulas;

    void Activar();
    void Desactivar();

    void OnStart() override { Desactivar(); }

private:
    void Apply(bool available);
};

}  // namespace lf

#include "extras/fondo_script.h"

#include "platform/animation/animator.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/image.h"

namespace lf {

void FondoScript::Show(int number) {
    currentBackground = number;
    const std::string* pictures[] = {&fondo1, &fondo2, &fondo3, &fondo4};
    // The slideshow shows on an interface image or on a sprite in the world.
    if (auto* image = gameObject().GetComponent<Image>()) image->sprite = *pictures[number - 1];
    if (auto* sprite = gameObject().GetComponent<SpriteRenderer>()) sprite->sprite = *pictures[number - 1];
}

void FondoScript::DrawCounter() { contador = TiempoFondos + world().random.Range(1, RandomFondos); }

void FondoScript::OnStart() {
    Show(world().random.Range(1, 5));
    DrawCounter();
}

void FondoScript::OnTick() {
    contador -= 1;
    if (contador != 1) return;  // a counter drawn at 1 or less never flashes
    if (auto* animator = gameObject().GetComponent<Animator>()) animator->Play("FondoRayo", 0, 0.0f);
    Show(currentBackground % 4 + 1);
    DrawCounter();
}

}  // namespace lf

/*
 * Both behaviours pass a state name to one helper, which gives the animator a random start between
 * 0 and 1; `numPico` 2 plays "Pico2Anim".
 */
#include "extras/out_of_step_animation.h"

#include "platform/animation/animator.h"

namespace lf {

namespace {
void PlayFromRandomPoint(Behaviour& b, const std::string& state) {
    if (auto* animator = b.gameObject().GetComponent<Animator>())
        animator->Play(state, 0, b.world().random.Range(0.0f, 1.0f));
}
}  // namespace

void PajaroScript::OnStart() { PlayFromRandomPoint(*this, "PajaroAnimation"); }

void PicoScript::OnStart() { PlayFromRandomPoint(*this, "Pico" + std::to_string(numPico) + "Anim"); }

}  // namespace lf

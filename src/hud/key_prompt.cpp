/*
 * Finds the input service once and keeps it, then shows `text` unless touch is in use; while no
 * service is found, `text` stays shown.
 */
#include "hud/key_prompt.h"

#include "platform/input/input.h"

namespace lf {

void KeyPrompt::Refresh() {
    if (input_ == nullptr) input_ = world().GetService<Input>();  // the world's, for its life
    const Input* input = input_;
    const bool show = input == nullptr || !input->touchInUse();
    if (text && text->activeSelf() != show) text->SetActive(show);
}

void KeyPrompt::OnActivate() { Refresh(); }
void KeyPrompt::OnTick() { Refresh(); }

}  // namespace lf

#include "hud/key_prompt.h"

#include "platform/input/input.h"

namespace lf {

void KeyPrompt::Refresh() {
    const auto* input = world().GetService<Input>();
    const bool show = input == nullptr || !input->touchInUse();
    if (text && text->activeSelf() != show) text->SetActive(show);
}

void KeyPrompt::OnActivate() { Refresh(); }
void KeyPrompt::OnTick() { Refresh(); }

}  // namespace lf

/*
 * Polls the last used device and touches the Label only when its state differs; without an input
 * service the label is off.
 */
#include "hud/key_hint.h"

#include "platform/input/input.h"
#include "platform/ui/label.h"

namespace lf {

void KeyHint::Refresh() {
    const Input* input = world().GetService<Input>();
    const bool shown = input != nullptr && input->lastDevice() == Input::Device::Keyboard;
    if (auto* label = gameObject().GetComponent<Label>(); label != nullptr && label->enabled() != shown)
        label->SetEnabled(shown);
}

}  // namespace lf

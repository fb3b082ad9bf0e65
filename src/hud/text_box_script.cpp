/*
 * Writes text to the first label found under the box and runs a one-shot hide timer on game time;
 * calling Disappear again replaces the deadline, and activation cancels it.
 */
#include "hud/text_box_script.h"

#include "platform/ui/label.h"

namespace lf {

void TextBoxScript::ChangeText(std::string_view text) {
    for (GameObject* child : gameObject().children())
        if (auto* label = child->GetComponentInChildren<Label>(true)) {
            label->text.assign(text);
            return;
        }
}

void TextBoxScript::Disappear(float secs) {
    disappTime = world().clock.time() + secs;
    appeared = true;
}

void TextBoxScript::OnTick() {
    if (appeared && world().clock.time() > disappTime) {
        appeared = false;
        gameObject().SetActive(false);
    }
}

}  // namespace lf

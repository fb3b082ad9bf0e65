/*
 * Writes one of two captions into the label; Detection passes the stored map plus one, so map 0
 * shows Texto1 and map 1 shows Texto2.
 */
#include "menu/change_text.h"

#include "platform/ui/label.h"
#include "shared/settings_keys.h"

namespace lf {

void ChangeText::Change(int num) {
    auto* label = gameObject().GetComponent<Label>();
    if (label == nullptr) return;
    if (num == 1) label->text = Texto1;
    if (num == 2) label->text = Texto2;
}

void DetectSelectedMap::Detection() {
    if (auto* text = gameObject().GetComponent<ChangeText>())
        text->Change(world().settings.GetInt(settings_key::kMap) + 1);
}

}  // namespace lf

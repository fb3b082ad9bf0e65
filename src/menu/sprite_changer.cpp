/*
 * Sets the portrait once at start: character 0 takes `Char0`, 2 takes `Char2`; later choices do
 * not change it.
 */
#include "menu/sprite_changer.h"

#include "platform/ui/image.h"
#include "shared/settings_keys.h"

namespace lf {

void SpriteChanger::OnStart() {
    auto* image = gameObject().GetComponent<Image>();
    if (image == nullptr) return;
    const int character = world().settings.GetInt(settings_key::kCharacter);
    if (character == 0) image->sprite = Char0;
    if (character == 2) image->sprite = Char2;
}

}  // namespace lf

/*
 * Picks the preview from the stored map at start and at each Change call; without an Image, only
 * selectedMap is updated.
 */
#include "menu/image_changer.h"

#include "platform/ui/image.h"
#include "shared/settings_keys.h"

namespace lf {

void ImageChanger::Change() {
    selectedMap = world().settings.GetInt(settings_key::kMap);
    auto* image = gameObject().GetComponent<Image>();
    if (image == nullptr) return;
    if (selectedMap == 0) image->sprite = sprite1;
    if (selectedMap == 1) image->sprite = sprite2;
}

}  // namespace lf

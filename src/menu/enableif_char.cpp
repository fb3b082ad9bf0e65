/*
 * Compares the stored character at start only, and does not switch the object back on.
 */
#include "menu/enableif_char.h"

#include "shared/settings_keys.h"

namespace lf {

void EnableifChar::OnStart() {
    if (world().settings.GetInt(settings_key::kCharacter) != character) gameObject().SetActive(false);
}

}  // namespace lf

/*
 * Hands a save of the data folder to the page's script.
 */
#ifdef __EMSCRIPTEN__
#include "platform/web/browser_storage.h"

extern "C" void lf_web_persist();  // web/page/library_lanternfall.js

namespace lf {

void PersistDataFolder() { lf_web_persist(); }

}  // namespace lf
#endif

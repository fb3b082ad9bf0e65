#pragma once
// The browser keeps the data folder (settings, screenshots) in the page's IndexedDB storage: the
// page loads it before the game starts, and every saved change is written back with this.

namespace lf {

// The data folder in the browser. The page mounts its storage at /persistent before the game
// starts (web/page/lanternfall.js).
inline constexpr const char* kBrowserDataDir = "/persistent/Lanternfall";

// Writes the data folder's changes to the browser's storage (in the background). Nothing to do on
// the desktop, where files are on disk.
#ifdef __EMSCRIPTEN__
void PersistDataFolder();
#else
inline void PersistDataFolder() {}
#endif

}  // namespace lf

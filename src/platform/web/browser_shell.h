#pragma once
// How the browser build hands addresses and files to the player: a web address opens in a new tab;
// a picture is shared through the browser's share sheet where it has one, otherwise downloaded; any
// other file (the privacy page) opens in a new tab.

#ifdef __EMSCRIPTEN__
#include <memory>

namespace lf {

class SystemShell;

std::unique_ptr<SystemShell> MakeSystemShell();

}  // namespace lf
#endif

#pragma once
// What the platform the game was built for lets a player do, for the menus to show only what
// works there. The browser build plays single player: a page cannot open the UDP sockets of LAN
// play, is closed with its tab rather than an Exit button, and has no window of its own to size
// (the page's canvas follows the browser's window).

namespace lf::platform_features {

#ifdef __EMSCRIPTEN__
inline constexpr bool kLanPlay = false;
inline constexpr bool kExitButton = false;
inline constexpr bool kWindowOptions = false;
#elif defined(__ANDROID__)
inline constexpr bool kLanPlay = true;
inline constexpr bool kExitButton = true;
inline constexpr bool kWindowOptions = false;  // a phone's screen is the window
#else
inline constexpr bool kLanPlay = true;
inline constexpr bool kExitButton = true;
inline constexpr bool kWindowOptions = true;
#endif

}  // namespace lf::platform_features

#include "platform/window.h"

#include <SDL.h>
#include <strings.h>

#include <cstdlib>

#include "platform/world.h"

namespace lf {

namespace {

// SDL falls back to drivers that draw nowhere when there is no display to reach: a window made
// with them is invisible and can never be closed by the player.
bool DrawsNowhere(const char* driver) {
    return driver == nullptr || strcasecmp(driver, "offscreen") == 0 || strcasecmp(driver, "dummy") == 0;
}

// The browser's page is always the game's display.
bool NoDesktopSession() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
#endif
}

}  // namespace

std::unique_ptr<Window> Window::Open(World& world, const WindowDef& def, std::string& error) {
    constexpr Uint32 kSystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
    const bool noDesktop = NoDesktopSession();
    // Without a desktop session only the console's driver can show a window; the desktop drivers
    // would print their own complaints first and SDL would settle on one that draws nowhere. A
    // driver chosen by the person running the game (SDL_VIDEODRIVER) is left alone.
    if (noDesktop && SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "KMSDRM");
    const char* cause = noDesktop ? "DISPLAY and WAYLAND_DISPLAY are unset" : nullptr;
    if (SDL_InitSubSystem(kSystems) != 0) {
        error = std::string("No display is available (") + (cause != nullptr ? cause : SDL_GetError()) +
                "); run with --headless to play without a window.";
        return nullptr;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver(); DrawsNowhere(driver)) {
        error = std::string("No display is available (") + (cause != nullptr ? cause : "the video driver \"") +
                (cause != nullptr ? "" : std::string(driver != nullptr ? driver : "none") + "\" shows no window") +
                "); run with --headless to play without a window.";
        SDL_QuitSubSystem(kSystems);
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* w = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, def.width, def.height, flags);
    if (w == nullptr) {
        error = std::string("The game window could not be opened (") + SDL_GetError() + ").";
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(world, w));
}

Window::~Window() {
    for (WindowEventListener* l : std::vector<WindowEventListener*>(listeners_)) l->OnWindowDestroyed();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

void Window::OnFrameStart() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        if (e.type == SDL_QUIT) world_.app.Quit();
        for (WindowEventListener* l : listeners_) l->OnWindowEvent(e);
    }
}

}  // namespace lf

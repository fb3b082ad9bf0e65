#include "platform/window.h"

#include "platform/world.h"

namespace lf {

std::unique_ptr<Window> Window::Open(World& world, const WindowDef& def, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("No display is available (") + SDL_GetError() +
                "); run with --headless to play without a window.";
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

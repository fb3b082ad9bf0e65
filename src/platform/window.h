#pragma once
// The desktop window: created with SDL, pumps the system's events at the start of every frame and
// hands each to the listeners (input, interface, renderer). Closing the window quits.

#include <memory>
#include <string>
#include <vector>

#include "platform/service.h"

// The device library's window and event, opaque here (only the engine's sources see them whole).
struct SDL_Window;
union SDL_Event;

namespace lf {

class World;

class WindowEventListener {
public:
    virtual ~WindowEventListener() = default;
    virtual void OnWindowEvent(const SDL_Event& event) = 0;
    // The window is about to be destroyed (shutdown): release what was made for it.
    virtual void OnWindowDestroyed() {}
};

struct WindowDef {
    std::string title = "Lanternfall";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
};

class Window final : public Service {
public:
    // Fails with `error` set (one sentence) when there is no display.
    static std::unique_ptr<Window> Open(World& world, const WindowDef& def, std::string& error);
    ~Window() override;

    SDL_Window* sdl() const { return window_; }
    void AddListener(WindowEventListener* l) { listeners_.push_back(l); }
    void RemoveListener(WindowEventListener* l) { std::erase(listeners_, l); }

    void OnFrameStart() override;

private:
    Window(World& world, SDL_Window* w) : world_(world), window_(w) {}
    World& world_;
    SDL_Window* window_;
    std::vector<WindowEventListener*> listeners_;
};

}  // namespace lf

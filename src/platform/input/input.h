#pragma once
// The player's devices, all at once: mouse, multi-touch, keyboard and any number of gamepads
// (plugged in and out while the game runs). The Window hands every system event to HandleEvent;
// headless tests call it with events they make. Pointer presses and moves go on to the
// interface (Ui), typed text to its focused input field.
//
// Key and gamepad-button bindings press an interface Button the way a finger would: the button's
// object receives a pointer down (id kBindingPointerId) when the key goes down and a pointer up
// when it comes back, and the button's click is invoked on the key press (when interactable).
// Bindings are ignored while an input field has the keyboard.

#include <SDL.h>

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "platform/object.h"
#include "platform/service.h"
#include "platform/window.h"

namespace lf {

class Button;
class Ui;
class World;

class Input final : public Service, public WindowEventListener {
public:
    static constexpr int kMaxGamepads = 8;
    // Stick values below this share of full travel read as 0 (worn sticks rest off-centre).
    static constexpr float kStickDeadZone = 0.2f;

    Input(World& world, Ui* ui);
    ~Input() override;

    void HandleEvent(const SDL_Event& event);
    void OnWindowEvent(const SDL_Event& event) override { HandleEvent(event); }

    // --- keyboard (scan codes: positions on the keyboard, whatever its layout)
    bool GetKey(SDL_Scancode key) const { return Valid(key) && keys_[key]; }
    bool GetKeyDown(SDL_Scancode key) const { return Valid(key) && keysDown_[key]; }  // this frame
    bool GetKeyUp(SDL_Scancode key) const { return Valid(key) && keysUp_[key]; }      // this frame

    // --- mouse (window pixels, y down)
    glm::vec2 mousePosition() const { return mouse_; }
    bool GetMouseButton(int sdlButton) const;
    // Wheel movement this frame (y: away from the player is positive), in notches.
    glm::vec2 mouseScrollDelta() const { return scroll_; }

    // --- touch
    int touchCount() const;
    // The fingers on the screen, by pointer id (0..9): whether that id is down, and where
    // (window pixels, y down). Two of them make a pinch.
    bool GetTouch(int pointerId, glm::vec2& pixels) const;

    // --- gamepads
    int gamepadCount() const;
    // The first gamepad's stick out of its dead zone (y up), length at most 1.
    glm::vec2 LeftStick() const;
    bool GetGamepadButton(SDL_GameControllerButton button) const;  // any gamepad

    // The movement the devices ask for (y up, length at most 1): the keyboard's WASD and arrows
    // when any is held, otherwise a gamepad's left stick.
    glm::vec2 MovementVector() const;

    // --- the device a player last pressed a key or button on, or touched (moves do not count,
    // nor mouse clicks: a mouse goes with the keyboard). On-screen key hints follow it, shown only
    // to someone at the keyboard.
    enum class Device { None, Keyboard, Touch, Gamepad };
    Device lastDevice() const { return lastDevice_; }

    // --- bindings
    void BindKey(SDL_Scancode key, Button& button);
    void BindGamepadButton(SDL_GameControllerButton padButton, Button& button);
    void UnbindKey(SDL_Scancode key);
    void UnbindGamepadButton(SDL_GameControllerButton padButton);
    void ClearBindings();

    void OnEndFrame() override;
    void OnSceneUnloaded() override;

private:
    struct Pad {
        SDL_JoystickID id = -1;
        SDL_GameController* handle = nullptr;
        std::array<int16_t, SDL_CONTROLLER_AXIS_MAX> axes{};
        std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
    };
    struct Binding {
        bool gamepad;
        int code;  // scan code or gamepad button
        Ref<Button> button;
        bool held = false;
    };
    struct Finger {
        bool used = false;
        SDL_TouchID touch = 0;
        SDL_FingerID finger = 0;
        glm::vec2 pixels{0.0f};
    };

    static bool Valid(SDL_Scancode k) { return k > SDL_SCANCODE_UNKNOWN && k < SDL_NUM_SCANCODES; }
    Pad* FindPad(SDL_JoystickID id, bool create);
    void RemovePad(SDL_JoystickID id);
    int FingerSlot(SDL_TouchID touch, SDL_FingerID finger, bool create);
    glm::vec2 TouchPixels(float x, float y) const;
    glm::vec2 MousePixels(Uint32 windowId, int x, int y) const;
    void Bind(bool gamepad, int code, Button& button);
    void Unbind(bool gamepad, int code);
    void PressBindings(bool gamepad, int code, bool down);
    void PressBinding(Binding& binding, bool down);

    World& world_;
    Ui* ui_;
    Device lastDevice_ = Device::None;
    std::array<bool, SDL_NUM_SCANCODES> keys_{};
    std::array<bool, SDL_NUM_SCANCODES> keysDown_{};
    std::array<bool, SDL_NUM_SCANCODES> keysUp_{};
    glm::vec2 mouse_{0.0f};
    glm::vec2 scroll_{0.0f};
    Uint32 mouseButtons_ = 0;
    std::array<Finger, 10> fingers_{};
    std::array<Pad, kMaxGamepads> pads_{};
    std::vector<Binding> bindings_;
};

}  // namespace lf

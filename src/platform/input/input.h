#pragma once
// The player's devices, all at once: mouse, multi-touch, keyboard and any number of gamepads
// (plugged in and out while the game runs). The Window hands every system event to HandleEvent;
// headless tests call it with events they make. Pointer presses and moves go on to the
// interface (Ui), typed text to its focused input field.
//
// Key and gamepad-button bindings press an interface Button the way a finger would: the button's
// object receives a pointer down (id kBindingPointerId) when the key goes down and a pointer up
// when it comes back, and the button's click is invoked on the key press (when interactable).
// Bindings are ignored while an input field has the keyboard. Navigation keys (arrows, Enter,
// Escape, the d-pad, A, B) go to the interface's navigation first (platform/ui/ui_navigation.h).

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/keys.h"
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

    // --- keyboard (keys are positions on the keyboard, whatever its layout: keys.h)
    bool GetKey(Key key) const { return Valid(Code(key)) && keys_[Code(key)]; }
    bool GetKeyDown(Key key) const { return Valid(Code(key)) && keysDown_[Code(key)]; }  // this frame
    bool GetKeyUp(Key key) const { return Valid(Code(key)) && keysUp_[Code(key)]; }      // this frame

    // --- mouse (window pixels, y down)
    glm::vec2 mousePosition() const { return mouse_; }
    bool GetMouseButton(MouseButton button) const;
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
    // The first gamepad's right stick out of its dead zone (y up): where a hero aims.
    glm::vec2 RightStick() const;
    // Whether the mouse is the device in use: it moved or clicked within the last
    // kMouseInUseSeconds of real time, later than any gamepad stick or d-pad use.
    bool mouseInUse() const;
    static constexpr float kMouseInUseSeconds = 3.0f;
    // Whether the mouse pointer may aim a hero now: it is inside the window and moved within the
    // last kMouseAimSeconds of real time, later than any gamepad stick or d-pad use. A resting
    // mouse leaves the facing to the game.
    bool mouseAiming() const;
    static constexpr float kMouseAimSeconds = 2.0f;
    // Whether the pointer is over the window (it left through an edge, or the window lost the
    // mouse); true until the window says otherwise.
    bool mouseInWindow() const { return mouseInWindow_; }
    // Whether a finger touched the screen more recently than any key, mouse button or gamepad
    // button was pressed: the player plays by touch, so hints name no keys.
    bool touchInUse() const { return touchUsedAt_ > std::max({keyUsedAt_, mouseUsedAt_, padUsedAt_}); }
    bool GetGamepadButton(PadButton button) const;  // any gamepad

    // The movement the devices ask for (y up, length at most 1): the keyboard's WASD and arrows
    // when any is held, otherwise a gamepad's left stick.
    glm::vec2 MovementVector() const;

    // --- the device a player last pressed a key or button on, or touched (moves do not count,
    // nor mouse clicks: a mouse goes with the keyboard). On-screen key hints follow it, shown only
    // to someone at the keyboard.
    enum class Device { None, Keyboard, Touch, Gamepad };
    Device lastDevice() const { return lastDevice_; }

    // Whether, this frame, the window lost the keyboard focus, was minimised, or the app went to
    // the background (phones): a match that can stop should pause now.
    bool focusLostThisFrame() const { return focusLost_; }
    // Whether any key, mouse button, finger or gamepad button went down this frame (skipping
    // the logo and the splash).
    bool anyPressThisFrame() const { return anyPress_; }

    // --- bindings
    void BindKey(Key key, Button& button);
    void BindGamepadButton(PadButton padButton, Button& button);
    void UnbindKey(Key key);
    void UnbindGamepadButton(PadButton padButton);
    void ClearBindings();

    void OnEndFrame() override;
    void OnSceneUnloaded() override;

private:
    // Sizes of the device library's key, axis and button numbering (checked in input.cpp).
    static constexpr int kKeyCodes = 512;
    static constexpr int kPadAxes = 6;
    static constexpr int kPadButtons = 21;
    struct Pad {
        int32_t id = -1;      // the device library's instance id of the gamepad
        bool opened = false;  // opened by us when it was plugged in: closed by us
        std::array<int16_t, kPadAxes> axes{};
        std::array<bool, kPadButtons> buttons{};
    };
    struct Binding {
        bool gamepad;
        int code;  // scan code or gamepad button
        Ref<Button> button;
        bool held = false;
    };
    struct Finger {
        bool used = false;
        int64_t touch = 0;
        int64_t finger = 0;
        glm::vec2 pixels{0.0f};
    };

    static int Code(Key k) { return static_cast<int>(k); }
    static bool Valid(int k) { return k > 0 && k < kKeyCodes; }
    // The first gamepad's stick of these two axes out of its dead zone.
    glm::vec2 Stick(int xAxis, int yAxis) const;
    Pad* FindPad(int32_t id, bool create);
    void RemovePad(int32_t id);
    int FingerSlot(int64_t touch, int64_t finger, bool create);
    glm::vec2 TouchPixels(float x, float y) const;
    glm::vec2 MousePixels(uint32_t windowId, int x, int y) const;
    void Bind(bool gamepad, int code, Button& button);
    void Unbind(bool gamepad, int code);
    void PressBindings(bool gamepad, int code, bool down);
    void PressBinding(Binding& binding, bool down);
    // Arrows, Enter, Escape, the d-pad, A and B move and press the interface's selection first;
    // true when it used the key (bindings then do not get it).
    bool Navigate(bool gamepad, int code);
    void StickFlick(const Pad& pad, int axis, int16_t value);
    bool BoundButtonOnTop(bool gamepad, int code);

    World& world_;
    Ui* ui_;
    Device lastDevice_ = Device::None;
    std::array<bool, kKeyCodes> keys_{};
    std::array<bool, kKeyCodes> keysDown_{};
    std::array<bool, kKeyCodes> keysUp_{};
    glm::vec2 mouse_{0.0f};
    glm::vec2 scroll_{0.0f};
    bool focusLost_ = false;
    bool anyPress_ = false;
    float mouseUsedAt_ = -1000.0f;  // real time of the last mouse motion or click
    float mouseMovedAt_ = -1000.0f; // real time of the last mouse motion
    bool mouseInWindow_ = true;
    float padUsedAt_ = -1000.0f;    // real time of the last gamepad stick or button use
    float keyUsedAt_ = -1000.0f;    // real time of the last key press
    float touchUsedAt_ = -2000.0f;  // real time of the last finger down
    uint32_t mouseButtons_ = 0;
    std::array<Finger, 10> fingers_{};
    std::array<Pad, kMaxGamepads> pads_{};
    std::vector<Binding> bindings_;
};

}  // namespace lf

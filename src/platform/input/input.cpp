/*
 * Turns SDL events into device state that game code polls, and passes presses, moves, text and
 * menu commands on to the interface. HandleEvent is the way in: it updates the key, mouse, finger
 * and pad tables and the time stamps that the getters compare to tell which device is in use. A
 * key press goes to the focused input field if there is one, then to menu navigation, and only
 * then to the bindings that press a Button. Per-frame flags build up over a frame's events until
 * OnEndFrame clears them, so readers must run between the two. The interface pointer may be null;
 * the state is then still tracked.
 */
#include "platform/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_walk.h"
#include "platform/world.h"

namespace lf {

// The engine's key and button numbers are the device library's own, so they convert by value.
static_assert(static_cast<int>(Key::A) == SDL_SCANCODE_A && static_cast<int>(Key::Z) == SDL_SCANCODE_Z);
// SDL numbers the digit row 1 to 9 and then 0, so these two are its ends.
static_assert(static_cast<int>(Key::Num1) == SDL_SCANCODE_1 && static_cast<int>(Key::Num0) == SDL_SCANCODE_0);
static_assert(static_cast<int>(Key::Return) == SDL_SCANCODE_RETURN &&
              static_cast<int>(Key::Space) == SDL_SCANCODE_SPACE);
static_assert(static_cast<int>(Key::F1) == SDL_SCANCODE_F1 && static_cast<int>(Key::F12) == SDL_SCANCODE_F12);
static_assert(static_cast<int>(Key::Right) == SDL_SCANCODE_RIGHT && static_cast<int>(Key::Up) == SDL_SCANCODE_UP);
static_assert(static_cast<int>(Key::KeypadEnter) == SDL_SCANCODE_KP_ENTER);
static_assert(static_cast<int>(Key::LeftCtrl) == SDL_SCANCODE_LCTRL &&
              static_cast<int>(Key::RightGui) == SDL_SCANCODE_RGUI);
// SDL's invalid button is -1, which the range check in GetGamepadButton turns away.
static_assert(static_cast<int>(PadButton::None) == SDL_CONTROLLER_BUTTON_INVALID);
static_assert(static_cast<int>(PadButton::A) == SDL_CONTROLLER_BUTTON_A);
static_assert(static_cast<int>(PadButton::Start) == SDL_CONTROLLER_BUTTON_START);
static_assert(static_cast<int>(PadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(static_cast<int>(MouseButton::Left) == SDL_BUTTON_LEFT &&
              static_cast<int>(MouseButton::Right) == SDL_BUTTON_RIGHT);

Input::Input(World& world, Ui* ui) : world_(world), ui_(ui) {
    // Checked inside a member because the sizes are private. The state arrays are indexed directly
    // by SDL's numbers, so they must match its counts.
    static_assert(kKeyCodes == SDL_NUM_SCANCODES && kPadAxes == SDL_CONTROLLER_AXIS_MAX &&
                  kPadButtons == SDL_CONTROLLER_BUTTON_MAX);
    bindings_.reserve(16);
}

Input::~Input() {
    // Only pads opened here are closed. A slot made by a bare axis or button event has no handle
    // of ours to give back.
    for (Pad& p : pads_)
        if (p.opened) SDL_GameControllerClose(SDL_GameControllerFromInstanceID(p.id));
}

// --- devices --------------------------------------------------------------------------------

bool Input::GetMouseButton(MouseButton button) const {
    const int b = static_cast<int>(button);
    // SDL_BUTTON(b) is 1 << (b - 1), so the range 1 to 32 keeps the shift valid: button 1 tests
    // mask 1, button 3 tests mask 4.
    return b >= 1 && b <= 32 && (mouseButtons_ & SDL_BUTTON(b)) != 0;
}

int Input::touchCount() const {
    return static_cast<int>(std::count_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.used; }));
}

// The pointer id is the slot index, which a finger keeps until it lifts, so other fingers coming
// and going do not renumber it. `pixels` is left untouched when the result is false.
bool Input::GetTouch(int pointerId, glm::vec2& pixels) const {
    if (pointerId < 0 || pointerId >= static_cast<int>(fingers_.size())) return false;
    const Finger& f = fingers_[static_cast<size_t>(pointerId)];
    if (f.used) pixels = f.pixels;
    return f.used;
}

int Input::gamepadCount() const {
    return static_cast<int>(std::count_if(pads_.begin(), pads_.end(), [](const Pad& p) { return p.id >= 0; }));
}

namespace {
// Applies the dead zone to the stick's length rather than to each axis, so direction is kept. What
// remains is stretched to start from 0: a length of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5.
glm::vec2 StickValue(int16_t x, int16_t y) {
    // SDL reports y down; the game's axes are y up.
    glm::vec2 v{static_cast<float>(x) / 32767.0f, -static_cast<float>(y) / 32767.0f};
    const float len = glm::length(v);
    // Also keeps a centred stick, of length 0, from reaching the division below.
    if (len <= Input::kStickDeadZone) return glm::vec2(0.0f);
    // A stick in a corner can be longer than 1 (full travel on both axes is about 1.41), hence the
    // cap.
    const float scaled = std::min((len - Input::kStickDeadZone) / (1.0f - Input::kStickDeadZone), 1.0f);
    return v / len * scaled;
}
}  // namespace

// Takes the first pad whose stick is out of its dead zone, in slot order, so an idle pad in an
// earlier slot does not mask one being used. The exact comparison with zero works because
// StickValue returns exactly zero inside the dead zone.
glm::vec2 Input::Stick(int xAxis, int yAxis) const {
    for (const Pad& p : pads_) {
        if (p.id < 0) continue;
        const glm::vec2 v = StickValue(p.axes[static_cast<size_t>(xAxis)], p.axes[static_cast<size_t>(yAxis)]);
        if (v != glm::vec2(0.0f)) return v;
    }
    return glm::vec2(0.0f);
}

glm::vec2 Input::LeftStick() const { return Stick(SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY); }
glm::vec2 Input::RightStick() const { return Stick(SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY); }

// The comparison is strict, so a tie goes to the gamepad. Before any input both stamps are equal
// and the answer is false.
bool Input::mouseInUse() const {
    const float now = world_.clock.realtimeSinceStartup();
    return mouseUsedAt_ > padUsedAt_ && now - mouseUsedAt_ <= kMouseInUseSeconds;
}

// Uses the motion stamp alone, so clicking with a still mouse does not extend aiming, and leaving
// the window ends it at once.
bool Input::mouseAiming() const {
    const float now = world_.clock.realtimeSinceStartup();
    return mouseInWindow_ && mouseMovedAt_ > padUsedAt_ && now - mouseMovedAt_ <= kMouseAimSeconds;
}

bool Input::GetGamepadButton(PadButton button) const {
    const int b = static_cast<int>(button);
    if (b < 0 || b >= kPadButtons) return false;
    return std::any_of(pads_.begin(), pads_.end(),
                       [&](const Pad& p) { return p.id >= 0 && p.buttons[static_cast<size_t>(b)]; });
}

// Opposite keys cancel. With A and D both held and nothing vertical, the sum is zero and the left
// stick is read instead; the same test keeps normalize away from a zero vector.
glm::vec2 Input::MovementVector() const {
    glm::vec2 k{0.0f};
    if (GetKey(Key::D) || GetKey(Key::Right)) k.x += 1.0f;
    if (GetKey(Key::A) || GetKey(Key::Left)) k.x -= 1.0f;
    if (GetKey(Key::W) || GetKey(Key::Up)) k.y += 1.0f;
    if (GetKey(Key::S) || GetKey(Key::Down)) k.y -= 1.0f;
    if (k != glm::vec2(0.0f)) return glm::normalize(k);  // diagonals as fast as straight lines
    return LeftStick();
}

// Searches every slot for the id before claiming a free one, so a pad never takes two slots. Null
// means the id is unknown, or with `create` that all slots are taken.
Input::Pad* Input::FindPad(int32_t id, bool create) {
    for (Pad& p : pads_)
        if (p.id == id) return &p;
    if (!create) return nullptr;
    for (Pad& p : pads_)
        if (p.id < 0) {
            p = Pad{};
            p.id = id;
            return &p;
        }
    return nullptr;
}

// Resetting the slot frees it and also drops the pad's pressed buttons and stick values, so an
// unplugged pad does not go on steering.
void Input::RemovePad(int32_t id) {
    if (Pad* p = FindPad(id, false)) {
        if (p->opened) SDL_GameControllerClose(SDL_GameControllerFromInstanceID(id));
        *p = Pad{};
    }
}

// SDL identifies a finger by touch device and finger id together. The lowest free slot is given to
// a new finger and becomes its pointer id.
int Input::FingerSlot(int64_t touch, int64_t finger, bool create) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i].used && fingers_[i].touch == touch && fingers_[i].finger == finger)
            return static_cast<int>(i);
    if (!create) return -1;
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (!fingers_[i].used) {
            fingers_[i] = {true, touch, finger, glm::vec2(0.0f)};
            return static_cast<int>(i);
        }
    return -1;  // more fingers than we track: ignored
}

// SDL gives finger positions as shares of the window: (0.5, 0.25) on a 1280 by 720 screen is (640,
// 180).
glm::vec2 Input::TouchPixels(float x, float y) const {
    const glm::vec2 screen = ui_ != nullptr ? glm::vec2(ui_->screenSize()) : glm::vec2(1280, 720);
    return {x * screen.x, y * screen.y};
}

// In a window 1280 wide drawn 2560 pixels wide, x = 100 becomes 200. Without an interface, SDL
// video or a known window, the coordinates pass through unscaled.
glm::vec2 Input::MousePixels(uint32_t windowId, int x, int y) const {
    glm::vec2 p{static_cast<float>(x), static_cast<float>(y)};
    // High-density displays draw more pixels than the window's coordinates count.
    if (ui_ != nullptr && SDL_WasInit(SDL_INIT_VIDEO) != 0)
        if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(w, &ww, &wh);
            if (ww > 0 && wh > 0) p *= glm::vec2(ui_->screenSize()) / glm::vec2(ww, wh);
        }
    return p;
}

// --- events ---------------------------------------------------------------------------------

void Input::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN: {
            // Keys and bindings use the scan code, a position on the keyboard; text editing below
            // uses the key symbol, which follows the layout.
            const SDL_Scancode k = e.key.keysym.scancode;
            // Repeats never reach keysDown_ or the bindings, so a held key counts as one press.
            // Enter and Escape are left out of repeated navigation so that holding them does not
            // submit or cancel again and again.
            if (e.key.repeat != 0) {
                if (ui_ != nullptr && e.key.keysym.sym == SDLK_BACKSPACE) ui_->EditKey(SDLK_BACKSPACE);
                // A held arrow keeps moving a shown selection.
                else if (ui_ != nullptr && ui_->focusedField() == nullptr && ui_->navigation().selected() != nullptr &&
                         k != SDL_SCANCODE_RETURN && k != SDL_SCANCODE_KP_ENTER && k != SDL_SCANCODE_ESCAPE)
                    Navigate(false, k);
                break;
            }
            if (Valid(k)) {
                keys_[k] = true;
                // Set apart from keys_, so a key pressed and released within one frame is still
                // seen by GetKeyDown.
                keysDown_[k] = true;
            }
            lastDevice_ = Device::Keyboard;
            anyPress_ = true;
            keyUsedAt_ = world_.clock.realtimeSinceStartup();
            // While a field is being edited the key goes no further than the field, yet keys_ is
            // already set, so GetKey reports it even during typing.
            const bool editing = ui_ != nullptr && ui_->focusedField() != nullptr;
            if (editing) {
                ui_->EditKey(e.key.keysym.sym);
                break;
            }
            if (Navigate(false, k)) break;
            PressBindings(false, k, true);
            break;
        }
        case SDL_KEYUP: {
            const SDL_Scancode k = e.key.keysym.scancode;
            if (Valid(k)) {
                keys_[k] = false;
                keysUp_[k] = true;
            }
            // Sent whatever has the focus: a binding pressed before a field took the keyboard must
            // still be let go. Bindings that are not held ignore it.
            PressBindings(false, k, false);
            break;
        }
        case SDL_TEXTINPUT:
            if (ui_ != nullptr) ui_->TextInput(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // the same touch comes as a finger
            mouse_ = MousePixels(e.motion.windowID, e.motion.x, e.motion.y);
            mouseUsedAt_ = mouseMovedAt_ = world_.clock.realtimeSinceStartup();
            mouseInWindow_ = true;  // a motion the window reports is over it
            if (ui_ != nullptr) ui_->PointerMove(kMousePointerId, mouse_);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Or-ed in, so a release later in the same frame does not wipe out an earlier press.
            anyPress_ = anyPress_ || down;
            if (down)
                mouseButtons_ |= SDL_BUTTON(e.button.button);
            else
                mouseButtons_ &= ~SDL_BUTTON(e.button.button);
            mouse_ = MousePixels(e.button.windowID, e.button.x, e.button.y);
            mouseUsedAt_ = world_.clock.realtimeSinceStartup();
            // Other mouse buttons can be polled but do not act on the interface.
            if (ui_ == nullptr || e.button.button != SDL_BUTTON_LEFT) break;
            if (down)
                ui_->PointerDown(kMousePointerId, mouse_);
            else
                ui_->PointerUp(kMousePointerId, mouse_);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // Adds up, since several wheel events may come in one frame. SDL marks a reversed
            // wheel as flipped, and the sign is turned back here.
            scroll_ += glm::vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) *
                       (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // the mouse, already handled
            if (e.type == SDL_FINGERDOWN) lastDevice_ = Device::Touch;
            // Only a finger going down may claim a slot. Moves and lifts of a finger that found no
            // room get -1 and are dropped.
            const int slot = FingerSlot(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) break;
            const glm::vec2 px = TouchPixels(e.tfinger.x, e.tfinger.y);
            anyPress_ = anyPress_ || e.type == SDL_FINGERDOWN;
            if (e.type == SDL_FINGERDOWN) touchUsedAt_ = world_.clock.realtimeSinceStartup();
            fingers_[static_cast<size_t>(slot)].pixels = px;
            if (ui_ != nullptr) {
                if (e.type == SDL_FINGERDOWN)
                    ui_->PointerDown(slot, px);
                else if (e.type == SDL_FINGERMOTION)
                    ui_->PointerMove(slot, px);
                else
                    ui_->PointerUp(slot, px);
            }
            // Freed only after PointerUp has been delivered, so GetTouch still knows the finger
            // during that call.
            if (e.type == SDL_FINGERUP) fingers_[static_cast<size_t>(slot)].used = false;
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // For this event `which` is a device index; the removal, axis and button events carry
            // the instance id, which is why the id is looked up below and used as the key.
            SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which);
            if (gc == nullptr) {
                world_.log.Warning(std::string("A gamepad was plugged in but could not be opened (") +
                                   SDL_GetError() + ").");
                break;
            }
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
            Pad* p = FindPad(id, true);
            // With no free slot nothing would remember to close the controller later, so it is
            // closed now.
            if (p == nullptr) {
                SDL_GameControllerClose(gc);
                break;
            }
            p->opened = true;
            world_.log.Debug(std::string("Gamepad connected: ") + (SDL_GameControllerName(gc) ? SDL_GameControllerName(gc) : "unnamed") + ".");
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            RemovePad(e.cdevice.which);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX)
                if (Pad* p = FindPad(e.caxis.which, true)) {
                    // Must run before the new value is stored, because it compares that value with
                    // the previous one in the slot.
                    StickFlick(*p, e.caxis.axis, e.caxis.value);
                    p->axes[e.caxis.axis] = e.caxis.value;
                    // Counts only travel past the dead zone, 6553 in SDL's units: a worn stick
                    // resting at 3000 does not take over from the mouse.
                    if (std::abs(static_cast<int>(e.caxis.value)) > static_cast<int>(kStickDeadZone * 32767.0f))
                        padUsedAt_ = world_.clock.realtimeSinceStartup();
                }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (e.cbutton.button >= SDL_CONTROLLER_BUTTON_MAX) break;
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (down) lastDevice_ = Device::Gamepad;
            if (Pad* p = FindPad(e.cbutton.which, true)) p->buttons[e.cbutton.button] = down;
            padUsedAt_ = world_.clock.realtimeSinceStartup();
            anyPress_ = anyPress_ || down;
            if (down && (ui_ == nullptr || ui_->focusedField() == nullptr) && Navigate(true, e.cbutton.button)) break;
            // A press is held back while a field is focused, but a release still goes through so
            // that a held binding does not stay down.
            if (ui_ == nullptr || ui_->focusedField() == nullptr || !down)
                PressBindings(true, e.cbutton.button, down);
            break;
        }
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            focusLost_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouseInWindow_ = false;
            if (e.window.event == SDL_WINDOWEVENT_ENTER) mouseInWindow_ = true;
            // Minimising raises the flag only; held input is cleared below when the focus itself
            // is lost.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                focusLost_ = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Keys released while another window has the focus never reach us.
                keys_.fill(false);
                // Keys and mouse buttons are dropped without a key-up being recorded, so GetKeyUp
                // stays false for them. The loop below releases held bindings, gamepad ones
                // included, so their buttons receive a pointer up.
                mouseButtons_ = 0;
                for (size_t i = 0; i < bindings_.size(); ++i)
                    if (bindings_[i].held) PressBinding(bindings_[i], false);
            }
            break;
        default: break;
    }
}

// --- menu navigation ------------------------------------------------------------------------

namespace {
// The two devices' numbers overlap (11 is d-pad up on a pad but the H key on a keyboard), so
// `gamepad` picks the table. `out` is written only when the result is true.
bool NavFor(bool gamepad, int code, NavCommand& out) {
    if (gamepad) {
        switch (code) {
            case SDL_CONTROLLER_BUTTON_DPAD_UP: out = NavCommand::Up; return true;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = NavCommand::Down; return true;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = NavCommand::Left; return true;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = NavCommand::Right; return true;
            case SDL_CONTROLLER_BUTTON_A: out = NavCommand::Submit; return true;
            case SDL_CONTROLLER_BUTTON_B: out = NavCommand::Cancel; return true;
            default: return false;
        }
    }
    switch (code) {
        case SDL_SCANCODE_UP: out = NavCommand::Up; return true;
        case SDL_SCANCODE_DOWN: out = NavCommand::Down; return true;
        case SDL_SCANCODE_LEFT: out = NavCommand::Left; return true;
        case SDL_SCANCODE_RIGHT: out = NavCommand::Right; return true;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: out = NavCommand::Submit; return true;
        case SDL_SCANCODE_ESCAPE: out = NavCommand::Cancel; return true;
        default: return false;
    }
}
}  // namespace

// Tells whether a pointer at the centre of a button bound to this code would land on that button,
// so one covered by a popup does not count. Uses ui_ unchecked: Navigate has already ruled out
// null.
bool Input::BoundButtonOnTop(bool gamepad, int code) {
    for (const Binding& b : bindings_) {
        if (b.gamepad != gamepad || b.code != code || !b.button) continue;
        const GameObject& o = b.button->gameObject();
        if (!o.activeInHierarchy() || !b.button->IsInteractable()) continue;
        const auto* rt = o.GetComponent<RectTransform>();
        // With no rectangle there is no point to test, so an active, interactable button counts as
        // on top.
        if (rt == nullptr) return true;
        const glm::vec2 at = ui_->CanvasToScreen(rt->canvasRect().center(), rt->rootCanvas());
        // The hit may be a child such as a label, so its ancestors are searched for the button's
        // object.
        for (const GameObject* hit = ui_->Raycast(at); hit != nullptr; hit = hit->parent())
            if (hit == &o) return true;
    }
    return false;
}

// Fires once as the stick crosses the threshold: 10000 to 20000 counts, 20000 to 25000 does not,
// and it must drop below 16384 before the next one.
void Input::StickFlick(const Pad& pad, int axis, int16_t value) {
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    if (ui_ == nullptr || ui_->focusedField() != nullptr) return;
    // The left stick pushed past half its travel counts as one d-pad press in menus.
    constexpr int kFlick = 16384;
    const int before = pad.axes[static_cast<size_t>(axis)], now = value;
    if (std::abs(now) < kFlick || std::abs(before) >= kFlick) return;
    const bool x = axis == SDL_CONTROLLER_AXIS_LEFTX;
    // Raw SDL values are used here, so positive y means down, unlike the y-up vectors from Stick.
    const SDL_GameControllerButton dpad = x ? (now > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT)
                                            : (now > 0 ? SDL_CONTROLLER_BUTTON_DPAD_DOWN : SDL_CONTROLLER_BUTTON_DPAD_UP);
    Navigate(true, dpad);
}

// False means the key is left to the bindings: there is no interface, the key is not a navigation
// key, a bound button claims Submit, or the navigation had no use for it.
bool Input::Navigate(bool gamepad, int code) {
    NavCommand command;
    if (ui_ == nullptr || !NavFor(gamepad, code, command)) return false;
    UiNavigation& nav = ui_->navigation();
    // With no selection shown, a key that presses a control on screen of its own ("Level it!" on
    // Enter) keeps doing so; once the player navigates, Enter presses the selection.
    if (command == NavCommand::Submit && nav.selected() == nullptr && BoundButtonOnTop(gamepad, code)) return false;
    return nav.Command(command);
}

// --- bindings -------------------------------------------------------------------------------

void Input::Bind(bool gamepad, int code, Button& button) {
    // Keeps at most one binding per key or pad button, the newest winning. One Button may still be
    // bound to several codes.
    Unbind(gamepad, code);
    // Starts as not held, so if the key is already down its coming release is ignored.
    bindings_.push_back({gamepad, code, Ref<Button>(&button), false});
}

void Input::Unbind(bool gamepad, int code) {
    std::erase_if(bindings_, [&](const Binding& b) { return b.gamepad == gamepad && b.code == code; });
}

void Input::BindKey(Key key, Button& button) { Bind(false, Code(key), button); }
void Input::BindGamepadButton(PadButton b, Button& button) { Bind(true, static_cast<int>(b), button); }
void Input::UnbindKey(Key key) { Unbind(false, Code(key)); }
void Input::UnbindGamepadButton(PadButton b) { Unbind(true, static_cast<int>(b)); }
void Input::ClearBindings() { bindings_.clear(); }

// Acts only on a change of `held`: a second down without an up does nothing, nor does an up for a
// binding that never went down.
void Input::PressBindings(bool gamepad, int code, bool down) {
    // Index loop: a click may bind or unbind.
    for (size_t i = 0; i < bindings_.size(); ++i)
        if (bindings_[i].gamepad == gamepad && bindings_[i].code == code && bindings_[i].held != down)
            PressBinding(bindings_[i], down);
}

void Input::PressBinding(Binding& binding, bool down) {
    // Written before the handlers run and not used after them: a handler may call Bind, which can
    // move the vector's contents and leave this reference dangling. It is also set when the button
    // is gone or inactive, so it keeps following the key.
    binding.held = down;
    Button* b = binding.button.get();
    if (b == nullptr || !b->gameObject().activeInHierarchy()) return;
    GameObject& o = b->gameObject();
    PointerEvent e;
    e.pointerId = kBindingPointerId;
    if (const RectTransform* rt = o.GetComponent<RectTransform>()) {
        // The press acts as if made at the middle of the button, with equal start and current
        // positions, so it does not look like a drag.
        e.position = e.pressPosition = rt->canvasRect().center();
        if (ui_ != nullptr) e.screenPosition = ui_->CanvasToScreen(e.position, rt->rootCanvas());
    }
    if (down) {
        DeliverPointer(o, [&](PointerHandler& h) { h.OnPointerDown(e); });
        // The click comes with the press, after the pointer-down handlers; the release sends only
        // a pointer up.
        b->Click();
    } else {
        DeliverPointer(o, [&](PointerHandler& h) { h.OnPointerUp(e); });
    }
}

// Clears what belongs to one frame. Held keys, mouse buttons, fingers, pads and time stamps carry
// on, as SDL reports only changes.
void Input::OnEndFrame() {
    focusLost_ = false;
    anyPress_ = false;
    scroll_ = glm::vec2(0.0f);
    keysDown_.fill(false);
    keysUp_.fill(false);
}

// Bindings whose button is still alive, such as one on an object kept across scenes, stay in
// place.
void Input::OnSceneUnloaded() {
    // Buttons of the old scene are gone: their handles read null.
    std::erase_if(bindings_, [](const Binding& b) { return !b.button; });
}

}  // namespace lf

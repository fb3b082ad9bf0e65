#pragma once
// The input service's own names for keys, gamepad buttons and mouse buttons, so that code which
// binds or reads controls needs no device library.
//
// Keys are positions on the keyboard, whatever its layout (the key left of S is A on every
// keyboard), numbered as the USB keyboard standard numbers them. Gamepad buttons are those of the
// common controller layout (A at the bottom of the four face buttons).

#include <cstdint>

namespace lf {

// Rows of related codes, one a line.
// clang-format off
enum class Key : int16_t {
    Unknown = 0,
    A = 4, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num1 = 30, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, Num0,
    Return = 40, Escape, Backspace, Tab, Space,
    F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Right = 79, Left, Down, Up,
    KeypadEnter = 88,
    LeftCtrl = 224, LeftShift, LeftAlt, LeftGui, RightCtrl, RightShift, RightAlt, RightGui,
};

enum class PadButton : int8_t {
    None = -1,
    A, B, X, Y,
    Back, Guide, Start,
    LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
};

// clang-format on

enum class MouseButton : int8_t { Left = 1, Middle, Right };

}  // namespace lf

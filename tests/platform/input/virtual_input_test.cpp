/*
 * Feeds made-up SDL events to the input service and checks what the named virtual axes and the key
 * queries report. Movement has several sources: the on-screen joystick writes to a registered
 * axis, while keyboard and gamepads fill in when that joystick rests at zero. Key edges and wheel
 * notches last until the frame is stepped, so the order of events, checks and steps matters in
 * these tests.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/input.h"
#include "platform/input/virtual_input.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

struct Devices {
    // The world must stay the first member: the two references below are taken from its services
    // while the struct is being built.
    TestWorld tw;
    Input& input = *tw->GetService<Input>();
    VirtualInput& axes = *tw->GetService<VirtualInput>();

    void Key(SDL_Scancode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = k;
        input.HandleEvent(e);
    }
    // SDL reports each stick axis in its own event, so one position takes two; the values are raw,
    // with positive y pointing down.
    void Stick(SDL_JoystickID pad, int16_t x, int16_t y) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = pad;
        e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
        e.caxis.value = x;
        input.HandleEvent(e);
        e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
        e.caxis.value = y;
        input.HandleEvent(e);
    }
};

TEST(VirtualInput, AxesAreCreatedReadSetAndRemovedByName) {
    Devices d;
    EXPECT_FALSE(d.axes.AxisExists("Horizontal"));
    EXPECT_EQ(d.axes.GetAxis("Horizontal"), 0.0f);
    VirtualAxis& h = d.axes.RegisterAxis("Horizontal");
    EXPECT_TRUE(d.axes.AxisExists("Horizontal"));
    EXPECT_EQ(&d.axes.RegisterAxis("Horizontal"), &h) << "a second joystick shares the registered axis";
    EXPECT_EQ(d.axes.GetRegisteredAxis("Horizontal"), &h);
    h.Update(0.3f);
    EXPECT_FLOAT_EQ(d.axes.GetAxis("Horizontal"), 0.3f);
    // Setting creates a missing axis, whereas reading one, as above, returns zero and leaves it
    // unregistered.
    d.axes.SetAxis("Aim", -1.0f);  // an unknown name is registered
    EXPECT_TRUE(d.axes.AxisExists("Aim"));
    EXPECT_FLOAT_EQ(d.axes.GetAxis("Aim"), -1.0f);
    d.axes.UnRegisterAxis("Horizontal");
    EXPECT_FALSE(d.axes.AxisExists("Horizontal"));
    EXPECT_EQ(d.axes.GetRegisteredAxis("Horizontal"), nullptr);
    EXPECT_EQ(d.axes.GetAxis("Horizontal"), 0.0f);
    d.axes.UnRegisterAxis("Nothing");  // harmless
}

TEST(VirtualInput, KeyboardAndGamepadFeedMovementWhileTheJoystickIsNotHeld) {
    Devices d;
    d.Key(SDL_SCANCODE_D, true);
    EXPECT_EQ(d.axes.GetAxis("Horizontal"), 0.0f) << "no joystick registered: no movement input";

    VirtualAxis& h = d.axes.RegisterAxis("Horizontal");
    VirtualAxis& v = d.axes.RegisterAxis("Vertical");
    EXPECT_FLOAT_EQ(d.axes.GetAxis("Horizontal"), 1.0f);
    d.Key(SDL_SCANCODE_UP, true);  // arrows and WASD together; diagonals are not faster
    // Right and up together give (1, 1), which is scaled to length 1: 1 / √2 = 0.7071 on each
    // axis.
    EXPECT_NEAR(d.axes.GetAxis("Horizontal"), 0.7071f, 1e-3f);
    EXPECT_NEAR(d.axes.GetAxis("Vertical"), 0.7071f, 1e-3f);

    h.Update(-0.5f);  // the thumb holds the on-screen joystick: it wins
    EXPECT_FLOAT_EQ(d.axes.GetAxis("Horizontal"), -0.5f);
    // Up is still held, yet vertical reads zero: a joystick moved on one axis silences the
    // keyboard on both.
    EXPECT_FLOAT_EQ(d.axes.GetAxis("Vertical"), 0.0f);
    // Zero counts as letting go, so the keys would drive the axes again; they are released next to
    // leave everything at rest.
    h.Update(0.0f);
    d.Key(SDL_SCANCODE_D, false);
    d.Key(SDL_SCANCODE_UP, false);
    EXPECT_EQ(d.axes.GetAxis("Horizontal"), 0.0f);

    // A gamepad's left stick (y up), with a dead zone against drift.
    d.Stick(4, 32767, 0);
    EXPECT_FLOAT_EQ(d.axes.GetAxis("Horizontal"), 1.0f);
    d.Stick(4, 0, -32767);  // SDL's up is negative
    EXPECT_FLOAT_EQ(d.axes.GetAxis("Vertical"), 1.0f);
    // 3000 and 2000 are about 0.09 and 0.06 of full travel, inside the dead zone, so both axes
    // read exactly zero.
    d.Stick(4, 3000, 2000);  // resting off-centre
    EXPECT_EQ(d.axes.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(d.axes.GetAxis("Vertical"), 0.0f);
    // A second pad works at the same time; a pad unplugged stops counting.
    d.Stick(9, -32767, 0);
    EXPECT_FLOAT_EQ(d.axes.GetAxis("Horizontal"), -1.0f);
    // No connection event was sent; the axis events alone made both pads known.
    EXPECT_EQ(d.input.gamepadCount(), 2);
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = 9;
    d.input.HandleEvent(e);
    EXPECT_EQ(d.input.gamepadCount(), 1);
    // The removed pad was last seen fully left, and that value must not linger.
    EXPECT_EQ(d.axes.GetAxis("Horizontal"), 0.0f);
    (void)v;
}

TEST(VirtualInput, KeyStateCountsDownAndUpForOneFrame) {
    Devices d;
    SDL_Event e{};
    d.Key(SDL_SCANCODE_E, true);
    EXPECT_TRUE(d.input.GetKey(Key::E));
    EXPECT_TRUE(d.input.GetKeyDown(Key::E));
    // Stepping a frame ends the key-down edge while the held state stays.
    d.tw.StepFrames(1);
    EXPECT_TRUE(d.input.GetKey(Key::E));
    EXPECT_FALSE(d.input.GetKeyDown(Key::E));
    d.Key(SDL_SCANCODE_E, false);
    EXPECT_TRUE(d.input.GetKeyUp(Key::E));
    EXPECT_FALSE(d.input.GetKey(Key::E));
    // The wheel counts notches for one frame.
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    d.input.HandleEvent(e);
    d.input.HandleEvent(e);
    // Two events of two notches in the same frame add up to 4.
    EXPECT_EQ(d.input.mouseScrollDelta().y, 4.0f);
    d.tw.StepFrames(1);
    EXPECT_EQ(d.input.mouseScrollDelta().y, 0.0f);
    // Losing the window's focus releases every key (their key-ups go elsewhere).
    d.Key(SDL_SCANCODE_W, true);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    d.input.HandleEvent(e);
    EXPECT_FALSE(d.input.GetKey(Key::W));
}

}  // namespace
}  // namespace lf::testing

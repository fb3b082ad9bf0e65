#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "ui_fixture.h"

namespace lf::testing {
namespace {

using ::testing::ElementsAre;
using Calls = std::vector<std::string>;

TEST(UiPointer, TheTopmostTargetGetsThePressAndBlocksWhatIsBelow) {
    UiScene s;
    int lowClicks = 0, highClicks = 0, overlayClicks = 0;
    Button& low = s.AddButton("Low", {0.5f, 0.5f}, {200, 200});
    Button& high = s.AddButton("High", {0.5f, 0.5f}, {100, 100});  // later sibling: drawn on top
    low.onClick.AddListener([&] { ++lowClicks; });
    high.onClick.AddListener([&] { ++highClicks; });

    s.Click(s.PixelOf(high.gameObject()));
    s.Click(s.PixelOf(low.gameObject()) + glm::vec2(80, 0));  // only the big one is there
    EXPECT_EQ(highClicks, 1);
    EXPECT_EQ(lowClicks, 1);

    // A canvas with a higher sorting order is above, even when created earlier than others.
    GameObject& overlayObject = s.tw->CreateObject("Overlay");
    overlayObject.AddComponent<Canvas>().sortingOrder = 5;
    Button& overlay = s.AddButton("OverlayButton", {0.5f, 0.5f}, {50, 50}, {0, 0}, &overlayObject);
    overlay.onClick.AddListener([&] { ++overlayClicks; });
    s.canvas->sortingOrder = 1;
    s.Click(s.PixelOf(high.gameObject()));
    EXPECT_EQ(overlayClicks, 1);
    EXPECT_EQ(highClicks, 1);

    // A label inside a button passes the press on to the button.
    RectTransform& text = CreateUiElement(s.tw.world(), "Text", &low.gameObject());
    text.Anchor({0, 0}, {30, 30}, {20, 20});
    text.gameObject().AddComponent<Label>().text = "Go";
    s.Click(s.ui.CanvasToScreen(text.canvasRect().center(), s.canvas));
    EXPECT_EQ(lowClicks, 2);

    // Graphics that are no raycast target, and groups that do not block, let pointers through.
    high.gameObject().GetComponent<Image>()->raycastTarget = false;
    overlayObject.AddComponent<CanvasGroup>().blocksRaycasts = false;
    s.Click(s.PixelOf(high.gameObject()));
    EXPECT_EQ(lowClicks, 3);
}

TEST(UiPointer, ANonInteractableButtonIgnoresClicksButStillCatchesThePointer) {
    UiScene s;
    Calls calls;
    int below = 0, clicks = 0;
    Button& under = s.AddButton("Under", {0.5f, 0.5f}, {300, 300});
    under.onClick.AddListener([&] { ++below; });
    Button& b = s.AddButton("Cooling", {0.5f, 0.5f}, {100, 100});
    b.onClick.AddListener([&] { ++clicks; });
    s.Record(b.gameObject(), calls, "b");  // a behaviour bound to its pointer events

    b.interactable = false;
    s.Click(s.PixelOf(b.gameObject()));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(below, 0) << "the press does not fall through to the button below";
    EXPECT_THAT(calls, ElementsAre("b:enter@-1", "b:down@-1", "b:up@-1", "b:click@-1"));
    s.ui.Refresh();
    EXPECT_EQ(b.currentState(), SelectionState::Disabled);

    b.onClick.Invoke();  // code may still call the listeners
    EXPECT_EQ(clicks, 1);
    b.Click();  // a player's click may not
    EXPECT_EQ(clicks, 1);

    // A group above that is not interactable disables the buttons in it.
    b.interactable = true;
    s.canvasObject->AddComponent<CanvasGroup>().interactable = false;
    s.Click(s.PixelOf(b.gameObject()));
    EXPECT_EQ(clicks, 1);
    s.canvasObject->GetComponent<CanvasGroup>()->interactable = true;
    s.Click(s.PixelOf(b.gameObject()));
    EXPECT_EQ(clicks, 2);
}

TEST(UiPointer, PressAndReleaseMustHitTheSameControlToClick) {
    UiScene s;
    int a = 0, b = 0;
    Button& left = s.AddButton("A", {0.25f, 0.5f}, {100, 100});
    Button& right = s.AddButton("B", {0.75f, 0.5f}, {100, 100});
    left.onClick.AddListener([&] { ++a; });
    right.onClick.AddListener([&] { ++b; });
    s.ui.PointerDown(kMousePointerId, s.PixelOf(left.gameObject()));
    s.ui.PointerMove(kMousePointerId, s.PixelOf(right.gameObject()));
    s.ui.PointerUp(kMousePointerId, s.PixelOf(right.gameObject()));
    EXPECT_EQ(a + b, 0);
}

TEST(UiPointer, EachFingerDragsWhatItPressedAndFollowsItOutsideItsArea) {
    UiScene s;
    Calls calls;
    Image& stickArea = s.AddImage("Joystick", {0.25f, 0.5f}, {400, 400});
    Image& aimArea = s.AddImage("Aim", {0.75f, 0.5f}, {400, 400});
    auto& stick = s.Record(stickArea.gameObject(), calls, "stick");
    auto& aim = s.Record(aimArea.gameObject(), calls, "aim");

    const glm::vec2 a = s.PixelOf(stickArea.gameObject());
    const glm::vec2 b = s.PixelOf(aimArea.gameObject());
    s.ui.PointerDown(0, a);
    s.ui.PointerDown(1, b);
    s.ui.PointerMove(0, a + glm::vec2(500, -40));  // out of its area, into the other one
    s.ui.PointerMove(1, b + glm::vec2(-10, 0));
    s.ui.PointerUp(0, a + glm::vec2(500, -40));
    s.ui.PointerUp(1, b);

    ASSERT_EQ(stick.drags.size(), 1u);
    ASSERT_EQ(aim.drags.size(), 1u);
    EXPECT_EQ(stick.drags[0].pointerId, 0);
    // Canvas units, y up: moving the finger up the window is +y.
    const glm::vec2 expected = s.ui.ScreenToCanvas(a + glm::vec2(500, -40), s.canvas);
    EXPECT_NEAR(stick.drags[0].position.x, expected.x, 1e-3f);
    EXPECT_NEAR(stick.drags[0].position.y, expected.y, 1e-3f);
    EXPECT_NEAR(stick.drags[0].delta.x, 500, 1e-3f);
    EXPECT_NEAR(stick.drags[0].delta.y, 40, 1e-3f);
    EXPECT_EQ(aim.drags[0].pointerId, 1);
    EXPECT_NEAR(aim.drags[0].delta.x, -10, 1e-3f);
    // Touch: a finger enters on touching and leaves on lifting.
    // Hover changes come before the drag; the release before the finger leaves.
    EXPECT_THAT(calls, ElementsAre("stick:enter@0", "stick:down@0", "aim:enter@1", "aim:down@1",
                                   "stick:exit@0", "aim:enter@0", "stick:drag@0", "aim:drag@1",
                                   "stick:up@0", "aim:exit@0", "aim:up@1", "aim:click@1", "aim:exit@1"));
}

TEST(UiPointer, TouchAndMouseEventsFromTheSystemReachTheInterface) {
    UiScene s;
    Input& input = *s.tw->GetService<Input>();
    int clicks = 0;
    Button& b = s.AddButton("B", {0.5f, 0.5f}, {100, 100});
    b.onClick.AddListener([&] { ++clicks; });

    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = 42;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    input.HandleEvent(e);
    EXPECT_EQ(input.touchCount(), 1);
    glm::vec2 where;
    ASSERT_TRUE(input.GetTouch(0, where));
    EXPECT_EQ(where, glm::vec2(640, 360));
    e.type = SDL_FINGERUP;
    input.HandleEvent(e);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FALSE(input.GetTouch(0, where));

    // SDL also reports a touch as a mouse click; that copy is ignored.
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 640;
    e.button.y = 360;
    input.HandleEvent(e);
    e.type = SDL_MOUSEBUTTONUP;
    input.HandleEvent(e);
    EXPECT_EQ(clicks, 1);

    e.button.which = 0;  // the real mouse
    e.type = SDL_MOUSEBUTTONDOWN;
    input.HandleEvent(e);
    e.type = SDL_MOUSEBUTTONUP;
    input.HandleEvent(e);
    EXPECT_EQ(clicks, 2);
}

TEST(UiPointer, HoverTintsAndPressedStateFollowTheColourBlock) {
    UiScene s;
    Button& b = s.AddButton("B", {0.5f, 0.5f}, {100, 100});
    b.colors.highlightedColor = {0.5f, 0.5f, 0.5f, 1};
    b.colors.pressedColor = {0.25f, 0.25f, 0.25f, 1};
    b.colors.fadeDuration = 0.0f;
    Image& img = *b.gameObject().GetComponent<Image>();
    s.ui.Refresh();
    EXPECT_EQ(img.targetTint(), b.colors.normalColor);
    s.ui.MouseHover(s.PixelOf(b.gameObject()));
    s.ui.Refresh();
    EXPECT_EQ(img.targetTint(), b.colors.highlightedColor);
    s.ui.PointerDown(kMousePointerId, s.PixelOf(b.gameObject()));
    s.ui.Refresh();
    EXPECT_EQ(img.targetTint(), b.colors.pressedColor);
    s.ui.PointerUp(kMousePointerId, s.PixelOf(b.gameObject()));
    s.ui.MouseHover({0, 0});
    s.ui.Refresh();
    EXPECT_EQ(img.targetTint(), b.colors.normalColor);
}

TEST(UiPointer, AKeyBindingPressesTheButtonLikeAFinger) {
    UiScene s;
    Input& input = *s.tw->GetService<Input>();
    Calls calls;
    int clicks = 0;
    Button& b = s.AddButton("Fire", {0.9f, 0.1f}, {100, 100});
    b.onClick.AddListener([&] { ++clicks; });
    s.Record(b.gameObject(), calls, "fire");
    input.BindKey(Key::Space, b);
    input.BindGamepadButton(PadButton::A, b);

    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_SPACE;
    input.HandleEvent(e);
    e.key.repeat = 1;  // held: the system repeats, the binding does not
    input.HandleEvent(e);
    e.type = SDL_KEYUP;
    e.key.repeat = 0;
    input.HandleEvent(e);
    EXPECT_EQ(clicks, 1);
    EXPECT_THAT(calls, ElementsAre("fire:down@-100", "fire:up@-100"));

    e = {};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.which = 3;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    input.HandleEvent(e);
    EXPECT_EQ(clicks, 2);

    b.interactable = false;  // cooling down: no click, but the hold is still reported
    e.type = SDL_CONTROLLERBUTTONUP;
    input.HandleEvent(e);
    e.type = SDL_CONTROLLERBUTTONDOWN;
    input.HandleEvent(e);
    EXPECT_EQ(clicks, 2);

    // Losing the window's focus lets go of a held key's button: the next press counts again.
    b.interactable = true;
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_SPACE;
    input.HandleEvent(e);
    EXPECT_EQ(clicks, 3);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.HandleEvent(focus);
    EXPECT_EQ(calls.back(), "fire:up@-100");
    input.HandleEvent(e);
    EXPECT_EQ(clicks, 4);

    // A destroyed button leaves a harmless binding behind.
    s.tw->Destroy(&b.gameObject());
    s.tw.StepFrames(1);
    e.type = SDL_KEYUP;
    input.HandleEvent(e);
    e.type = SDL_KEYDOWN;
    input.HandleEvent(e);
    EXPECT_EQ(clicks, 4);
}

TEST(UiPointer, HiddenAndDeactivatedElementsAreNotHit) {
    UiScene s;
    int under = 0;
    Button& below = s.AddButton("Below", {0.5f, 0.5f}, {300, 300});
    below.onClick.AddListener([&] { ++under; });
    Image& popup = s.AddImage("Popup", {0.5f, 0.5f}, {200, 200});
    CanvasGroup& group = popup.gameObject().AddComponent<CanvasGroup>();

    s.Click(s.PixelOf(popup.gameObject()));
    EXPECT_EQ(under, 0);
    group.alpha = 0.0f;  // faded out by its hide animation
    s.Click(s.PixelOf(popup.gameObject()));
    EXPECT_EQ(under, 1);
    group.alpha = 1.0f;
    popup.gameObject().SetActive(false);
    s.Click(s.PixelOf(popup.gameObject()));
    EXPECT_EQ(under, 2);
}

}  // namespace
}  // namespace lf::testing

/*
 * Drives the widgets and the event type through the calls a running game makes: pointer presses
 * and SDL events go in at window pixels or through the input service, and the resulting values,
 * texts and listener calls are checked. Elements sit on the canvas of a UiScene, and their canvas
 * rectangles are turned into window pixels to aim a press. Changes to values show at once, while
 * what is drawn from them is read after UpdateVisuals or Refresh. Listeners write into local
 * vectors, so both the number of notifications and their values can be compared.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/input.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "ui_fixture.h"

namespace lf::testing {
namespace {

TEST(UiWidgets, SliderKeepsItsValueInRangeAndReportsChanges) {
    UiScene s;
    RectTransform& rt = CreateUiElement(s.tw.world(), "HealthBar", s.canvasObject);
    rt.Anchor({0.5f, 0.5f}, {400, 40});
    rt.gameObject().AddComponent<Image>();
    Slider& slider = rt.gameObject().AddComponent<Slider>();
    RectTransform& fill = CreateUiElement(s.tw.world(), "Fill", &rt.gameObject());
    fill.Stretch();
    slider.fillRect = &fill;
    std::vector<float> heard;
    slider.onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    slider.maxValue = 105;
    slider.SetValue(87.6f);
    slider.SetValue(87.6f);  // unchanged: not reported again
    // 500 is clamped to 105, which differs from the stored 87.6, so listeners hear the clamped 105
    // and not the number passed in.
    slider.SetValue(500);
    EXPECT_EQ(heard, (std::vector<float>{87.6f, 105.0f}));
    slider.maxValue = 50;  // a smaller maximum clamps what is read
    EXPECT_FLOAT_EQ(slider.value(), 50.0f);
    // The fill's right anchor carries the value as a fraction of the range: 50 of 50 gives 1.0,
    // and 12.5 of 50 further down gives 0.25.
    slider.UpdateVisuals();
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 1.0f);
    slider.SetValueWithoutNotify(12.5f);
    slider.UpdateVisuals();
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.25f);
    // Still the two reports from before: neither the lowered maximum nor the silent setter added
    // one.
    EXPECT_EQ(heard.size(), 2u);

    // Pressing and dragging on an interactable slider sets it from the pointer.
    slider.wholeNumbers = true;
    const UiRect r = rt.canvasRect();
    // Maps a fraction of the slider's width to a window pixel at mid height; a t above 1 lands
    // past the right end, where the drag has to clamp.
    const auto at = [&](float t) { return s.ui.CanvasToScreen({r.min.x + t * r.size().x, r.center().y}, s.canvas); };
    s.ui.PointerDown(kMousePointerId, at(0.5f));
    EXPECT_FLOAT_EQ(slider.value(), 25.0f);
    s.ui.PointerMove(kMousePointerId, at(1.4f));  // beyond its end
    EXPECT_FLOAT_EQ(slider.value(), 50.0f);
    s.ui.PointerUp(kMousePointerId, at(1.4f));
    slider.interactable = false;  // a HUD bar
    // A press here would mean 5 of 50 on an interactable slider, so a value still at 50 shows the
    // press was ignored.
    s.ui.PointerDown(kMousePointerId, at(0.1f));
    EXPECT_FLOAT_EQ(slider.value(), 50.0f);
}

TEST(UiWidgets, TogglesFlipOnClickAndGroupsKeepOneOn) {
    UiScene s;
    GameObject& groupObject = s.tw->CreateObject("Quality");
    ToggleGroup& group = groupObject.AddComponent<ToggleGroup>();
    Toggle* toggles[3];
    Image* checks[3];
    for (int i = 0; i < 3; ++i) {
        // The anchors fall at 0.2, 0.5 and 0.8 of the width, which keeps the 60-unit boxes apart
        // so that a click hits one toggle.
        Image& img = s.AddImage("Toggle" + std::to_string(i), {0.2f + 0.3f * static_cast<float>(i), 0.5f}, {60, 60});
        toggles[i] = &img.gameObject().AddComponent<Toggle>();
        checks[i] = &s.AddImage("Check", {0.5f, 0.5f}, {30, 30}, {0, 0}, &img.gameObject());
        toggles[i]->graphic = checks[i];
        toggles[i]->group = &group;
    }
    std::vector<int> events;
    toggles[1]->onValueChanged.AddListener([&](bool on) { events.push_back(on ? 1 : 0); });
    toggles[0]->SetIsOn(true);
    s.Click(s.PixelOf(toggles[1]->gameObject()));
    EXPECT_FALSE(toggles[0]->isOn);
    EXPECT_TRUE(toggles[1]->isOn);
    s.Click(s.PixelOf(toggles[1]->gameObject()));  // the group keeps one on
    EXPECT_TRUE(toggles[1]->isOn);
    // One entry for two clicks: the second is refused by the group, so the value does not change
    // and nothing is reported.
    EXPECT_EQ(events, (std::vector<int>{1}));
    s.ui.Refresh();
    EXPECT_FALSE(checks[0]->enabled());
    EXPECT_TRUE(checks[1]->enabled());

    toggles[2]->group = nullptr;  // on its own it flips both ways
    s.Click(s.PixelOf(toggles[2]->gameObject()));
    s.Click(s.PixelOf(toggles[2]->gameObject()));
    EXPECT_FALSE(toggles[2]->isOn);
}

TEST(UiWidgets, InputFieldTakesTypedTextWithinItsLimit) {
    UiScene s;
    Input& input = *s.tw->GetService<Input>();
    Image& box = s.AddImage("HostnameInputfield", {0.5f, 0.5f}, {300, 50});
    InputField& field = box.gameObject().AddComponent<InputField>();
    RectTransform& textRt = CreateUiElement(s.tw.world(), "Text", &box.gameObject());
    textRt.Stretch();
    Label& text = textRt.gameObject().AddComponent<Label>();
    RectTransform& hintRt = CreateUiElement(s.tw.world(), "Placeholder", &box.gameObject());
    hintRt.Stretch();
    Label& hint = hintRt.gameObject().AddComponent<Label>();
    hint.text = "Host name";
    field.textComponent = &text;
    field.placeholder = &hint;
    field.characterLimit = 6;
    std::vector<std::string> ended;
    field.onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });

    auto type = [&](const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event holds its text in a fixed array, so the copy is bounded by that array's size
        // and stays terminated.
        SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
        input.HandleEvent(e);
    };
    auto key = [&](SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        input.HandleEvent(e);
    };

    type("ignored");  // not focused yet
    EXPECT_EQ(field.text, "");
    s.Click(s.PixelOf(box.gameObject()));
    ASSERT_TRUE(field.isFocused());
    type("Ca\tst");     // a tab (or any control character) is never taken
    type("\xC3\xA9l");  // é: one character of two bytes
    type("e\xFF");      // a malformed byte is dropped
    type("zzz");        // over the limit of 6 characters
    // "Cast" is 4 characters and é and l bring it to 6, so the field is full before the e arrives
    // and neither it nor zzz gets in.
    EXPECT_EQ(field.text, "Cast\xC3\xA9l");
    EXPECT_EQ(Utf8Length(field.text), 6);
    key(SDLK_BACKSPACE);
    EXPECT_EQ(field.text, "Cast\xC3\xA9");
    // One backspace takes both bytes of é; removing a single byte would leave broken UTF-8 behind.
    key(SDLK_BACKSPACE);
    EXPECT_EQ(field.text, "Cast");
    s.ui.Refresh();
    EXPECT_EQ(text.text, "Cast");
    EXPECT_FALSE(hint.enabled());

    key(SDLK_RETURN);
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Cast"}));

    // A press elsewhere ends the edit too; a non-interactable field cannot be focused.
    s.Click(s.PixelOf(box.gameObject()));
    // The window's corner lies outside the centred field, so this press takes the focus away and
    // reports the second ended edit.
    s.Click({5, 5});
    EXPECT_EQ(ended.size(), 2u);
    field.interactable = false;
    s.Click(s.PixelOf(box.gameObject()));
    EXPECT_FALSE(field.isFocused());
    field.SetText("");
    s.ui.Refresh();
    EXPECT_TRUE(hint.enabled());
}

}  // namespace
}  // namespace lf::testing

namespace lf::testing {
namespace {

TEST(UiWidgets, ListenersMayChangeTheirEventWhileItRuns) {
    Event<int> e;
    std::vector<std::string> calls;
    e.AddListener([&](int v) {
        calls.push_back("a" + std::to_string(v));
        for (int i = 0; i < 20; ++i) e.AddListener([&](int) { calls.push_back("late"); });  // would move the runner
    });
    e.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
    e.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"})) << "listeners added inside wait for the next call";
    // The 2 original listeners plus the 20 added during the call.
    EXPECT_EQ(e.listenerCount(), 22);

    Event<> rebind;
    int first = 0, second = 0;
    rebind.AddListener([&] {
        ++first;
        // This removes the very closure that is running, and the next line still uses its
        // captures, so the event must keep it alive until it returns.
        rebind.RemoveAllListeners();
        rebind.AddListener([&] { ++second; });
    });
    rebind.Invoke();
    rebind.Invoke();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(UiWidgets, AnElementFollowsThePointerWhenMovedToItsPosition) {
    // What the floating joystick does: its knob goes where the finger is, at any window size.
    UiScene s;
    Image& area = s.AddImage("Joystick", {0, 0}, {500, 400}, {250, 200});
    Image& knob = s.AddImage("Tip", {0.5f, 0.5f}, {80, 80}, {0, 0}, &area.gameObject());
    // Under this scale a local offset of 100 covers 90 canvas units, so SetPosition has to undo
    // the parent's scale for the knob to land under the pointer.
    area.transform().localScale = {0.9f, 0.9f, 1};
    struct Follow : Behaviour, PointerHandler {
        RectTransform* knob = nullptr;
        void OnPointerDown(const PointerEvent& e) override { knob->SetPosition(e.position); }
        void OnPointerDrag(const PointerEvent& e) override { knob->SetPosition(e.position); }
    };
    area.gameObject().AddComponent<Follow>().knob = knob.rectTransform();
    // The two sizes differ in shape as well, 16:9 and 4:3, so a conversion that fits one window
    // does not pass by luck in the other.
    for (glm::ivec2 screen : {glm::ivec2(1280, 720), glm::ivec2(1024, 768)}) {
        s.ui.SetScreenSize(screen);
        // Window y grows downward, so subtracting from the height puts the press 150 pixels above
        // the bottom, over the area anchored at the lower left.
        s.ui.PointerDown(0, {150, static_cast<float>(screen.y) - 150});
        s.ui.PointerMove(0, {210, static_cast<float>(screen.y) - 190});
        const glm::vec2 px = s.PixelOf(knob.gameObject());
        EXPECT_NEAR(px.x, 210, 0.01f);
        EXPECT_NEAR(px.y, static_cast<float>(screen.y) - 190, 0.01f);
        // Ends the press so that the next window size starts with a fresh one.
        s.ui.PointerUp(0, {210, static_cast<float>(screen.y) - 190});
    }
}

}  // namespace
}  // namespace lf::testing

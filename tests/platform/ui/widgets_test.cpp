#include <gtest/gtest.h>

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
    slider.SetValue(500);
    EXPECT_EQ(heard, (std::vector<float>{87.6f, 105.0f}));
    slider.maxValue = 50;  // a smaller maximum clamps what is read
    EXPECT_FLOAT_EQ(slider.value(), 50.0f);
    slider.UpdateVisuals();
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 1.0f);
    slider.SetValueWithoutNotify(12.5f);
    slider.UpdateVisuals();
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.25f);
    EXPECT_EQ(heard.size(), 2u);

    // Pressing and dragging on an interactable slider sets it from the pointer.
    slider.wholeNumbers = true;
    const UiRect r = rt.canvasRect();
    const auto at = [&](float t) { return s.ui.CanvasToScreen({r.min.x + t * r.size().x, r.center().y}, s.canvas); };
    s.ui.PointerDown(kMousePointerId, at(0.5f));
    EXPECT_FLOAT_EQ(slider.value(), 25.0f);
    s.ui.PointerMove(kMousePointerId, at(1.4f));  // beyond its end
    EXPECT_FLOAT_EQ(slider.value(), 50.0f);
    s.ui.PointerUp(kMousePointerId, at(1.4f));
    slider.interactable = false;  // a HUD bar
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
    EXPECT_EQ(field.text, "Cast\xC3\xA9l");
    EXPECT_EQ(Utf8Length(field.text), 6);
    key(SDLK_BACKSPACE);
    EXPECT_EQ(field.text, "Cast\xC3\xA9");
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

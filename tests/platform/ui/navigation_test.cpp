// Keyboard and gamepad navigation over whatever controls are on screen: directions pick the
// nearest control that way, a popup over controls takes them out of reach, controls that say
// they are not navigable are skipped, and "back" presses the reachable back control.
#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/slider.h"
#include "ui_fixture.h"

namespace lf::testing {
namespace {

std::string SelectedName(Ui& ui) {
    Selectable* s = ui.navigation().selected();
    return s != nullptr ? s->gameObject().name : std::string();
}

TEST(UiNavigation, DirectionsSubmitAndBackOverTheControlsOnTop) {
    UiScene s;
    UiNavigation& nav = s.ui.navigation();
    // A 2 x 2 grid, and a playing control that has keys of its own.
    int pressed = 0;
    Button& a = s.AddButton("A", {0.5f, 0.5f}, {100, 50}, {-100, 50});
    s.AddButton("B", {0.5f, 0.5f}, {100, 50}, {100, 50});
    s.AddButton("C", {0.5f, 0.5f}, {100, 50}, {-100, -50});
    Button& d = s.AddButton("D", {0.5f, 0.5f}, {100, 50}, {100, -60});
    s.AddButton("Fire", {0.5f, 0.5f}, {100, 50}, {300, 50}).navigable = false;
    d.onClick.AddListener([&] { ++pressed; });

    // The first key only shows the selection, on the first control.
    EXPECT_TRUE(nav.Command(NavCommand::Right));
    EXPECT_EQ(SelectedName(s.ui), "A");
    const struct {
        NavCommand command;
        const char* expected;
    } steps[] = {{NavCommand::Right, "B"}, {NavCommand::Right, "B"},  // "Fire" is not navigable
                 {NavCommand::Down, "D"},  {NavCommand::Left, "C"},  {NavCommand::Up, "A"},
                 {NavCommand::Down, "C"},  {NavCommand::Right, "D"}};
    for (const auto& step : steps) {
        nav.Command(step.command);
        EXPECT_EQ(SelectedName(s.ui), step.expected);
    }
    EXPECT_TRUE(nav.Command(NavCommand::Submit));
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(nav.Command(NavCommand::Cancel)) << "no back control on this screen";

    // A popup over the grid: only its own controls are in reach; its back control takes Escape.
    RectTransform& popup = CreateUiElement(s.tw.world(), "Popup", s.canvasObject);
    popup.Anchor({0.5f, 0.5f}, {600, 400});
    popup.gameObject().AddComponent<Image>();
    int resumed = 0;
    Button& resume = s.AddButton("Resume", {0.5f, 0.5f}, {200, 60}, {0, 60}, &popup.gameObject());
    resume.backAction = true;
    resume.onClick.AddListener([&] { ++resumed; });
    s.AddButton("Quit", {0.5f, 0.5f}, {200, 60}, {0, -60}, &popup.gameObject());
    nav.Command(NavCommand::Down);
    EXPECT_EQ(SelectedName(s.ui), "Resume") << "the old selection is covered: the popup's first";
    nav.Command(NavCommand::Down);
    EXPECT_EQ(SelectedName(s.ui), "Quit");
    nav.Command(NavCommand::Down);
    EXPECT_EQ(SelectedName(s.ui), "Quit") << "nothing further down";
    EXPECT_TRUE(nav.Command(NavCommand::Cancel));
    EXPECT_EQ(resumed, 1);

    // A faded-out popup (alpha 0) is not there: its back control was pressed, so back on the
    // grid the selection is where the player left it; a pointer press hides the selection.
    popup.gameObject().AddComponent<CanvasGroup>().alpha = 0.0f;
    nav.Command(NavCommand::Up);
    EXPECT_EQ(SelectedName(s.ui), "D");
    s.Click(s.PixelOf(a.gameObject()));
    EXPECT_EQ(nav.selected(), nullptr);
}

// A screen opened with the keys comes with a control selected, no extra key needed; leaving it
// by its back control returns the selection to the control the player left below it, and a
// screen opened afresh starts again from its first control.
TEST(UiNavigation, ScreensOpenWithAControlSelectedAndBackReturnsToTheOneLeft) {
    UiScene s;
    UiNavigation& nav = s.ui.navigation();
    s.AddButton("A", {0.5f, 0.5f}, {100, 50}, {-100, 0});
    Button& open = s.AddButton("Open", {0.5f, 0.5f}, {100, 50}, {100, 0});
    RectTransform& popup = CreateUiElement(s.tw.world(), "Popup", s.canvasObject);
    popup.Anchor({0.5f, 0.5f}, {600, 400});
    popup.gameObject().AddComponent<Image>();
    Button& close = s.AddButton("Close", {0.5f, 0.5f}, {200, 60}, {0, 60}, &popup.gameObject());
    close.backAction = true;
    s.AddButton("Other", {0.5f, 0.5f}, {200, 60}, {0, -60}, &popup.gameObject());
    popup.gameObject().SetActive(false);
    Ref<GameObject> popupRef = &popup.gameObject();
    open.onClick.AddListener([popupRef] { popupRef->SetActive(true); });
    close.onClick.AddListener([popupRef] { popupRef->SetActive(false); });

    nav.Command(NavCommand::Right);  // shows the selection on A
    nav.Command(NavCommand::Right);
    ASSERT_EQ(SelectedName(s.ui), "Open");
    nav.Command(NavCommand::Submit);
    s.tw.StepFrames(1);
    EXPECT_EQ(SelectedName(s.ui), "Close") << "the popup opens with its first control selected";
    nav.Command(NavCommand::Down);
    EXPECT_EQ(SelectedName(s.ui), "Other") << "and the next key already moves";
    nav.Command(NavCommand::Cancel);  // its back control
    s.tw.StepFrames(1);
    EXPECT_EQ(SelectedName(s.ui), "Open") << "back where the player left the screen below";

    // Opened again, and closed without a back control: the screen below starts from its first.
    nav.Command(NavCommand::Submit);
    s.tw.StepFrames(1);
    ASSERT_EQ(SelectedName(s.ui), "Close");
    popup.gameObject().SetActive(false);
    s.tw.StepFrames(1);
    EXPECT_EQ(SelectedName(s.ui), "A");
}

// Rows of different widths, as in a settings panel: Left and Right stay in the row even when the
// next row's first control is nearer; Up and Down go to the next row, none skipped, and there to
// the control least to the side.
TEST(UiNavigation, ArrowsKeepToTheRowsOfAPanel) {
    UiScene s;
    UiNavigation& nav = s.ui.navigation();
    s.AddButton("Minus", {0.5f, 0.5f}, {56, 40}, {-100, 92});
    s.AddButton("Plus", {0.5f, 0.5f}, {56, 40}, {220, 92});
    s.AddButton("Windowed", {0.5f, 0.5f}, {200, 40}, {0, 46});
    s.AddButton("Fullscreen", {0.5f, 0.5f}, {200, 40}, {220, 46});
    s.AddButton("Smaller", {0.5f, 0.5f}, {56, 40}, {-100, 0});
    s.AddButton("Larger", {0.5f, 0.5f}, {56, 40}, {220, 0});
    s.AddButton("Low", {0.5f, 0.5f}, {150, 40}, {-60, -46});
    s.AddButton("High", {0.5f, 0.5f}, {150, 40}, {280, -46});
    s.AddButton("Controls", {0.5f, 0.5f}, {220, 52}, {-130, -130});
    s.AddButton("Back", {0.5f, 0.5f}, {220, 52}, {130, -130});
    EXPECT_TRUE(nav.Command(NavCommand::Down));
    ASSERT_EQ(SelectedName(s.ui), "Minus");
    const struct {
        NavCommand command;
        const char* expected;
    } steps[] = {{NavCommand::Right, "Plus"},   {NavCommand::Left, "Minus"},    {NavCommand::Down, "Windowed"},
                 {NavCommand::Down, "Smaller"}, {NavCommand::Right, "Larger"},  {NavCommand::Down, "High"},
                 {NavCommand::Left, "Low"},     {NavCommand::Down, "Controls"}, {NavCommand::Right, "Back"},
                 {NavCommand::Up, "High"},      {NavCommand::Up, "Larger"},     {NavCommand::Up, "Fullscreen"},
                 {NavCommand::Up, "Plus"},      {NavCommand::Up, "Plus"}};
    for (const auto& step : steps) {
        nav.Command(step.command);
        EXPECT_EQ(SelectedName(s.ui), step.expected);
    }
}

// A selected slider takes Left and Right as steps of a tenth of its range; Enter keeps its value.
TEST(UiNavigation, ASelectedSliderStepsWithLeftAndRight) {
    UiScene s;
    RectTransform& rt = CreateUiElement(s.tw.world(), "Volume", s.canvasObject);
    rt.Anchor({0.5f, 0.5f}, {300, 40});
    rt.gameObject().AddComponent<Image>();
    auto& slider = rt.gameObject().AddComponent<Slider>();
    slider.SetValue(0.5f);
    s.ui.navigation().Select(&slider);
    const struct {
        NavCommand command;
        float value;
    } steps[] = {{NavCommand::Right, 0.6f}, {NavCommand::Right, 0.7f}, {NavCommand::Left, 0.6f},
                 {NavCommand::Submit, 0.6f}};
    for (const auto& step : steps) {
        EXPECT_TRUE(s.ui.navigation().Command(step.command));
        EXPECT_NEAR(slider.value(), step.value, 1e-5f);
    }
}

}  // namespace
}  // namespace lf::testing

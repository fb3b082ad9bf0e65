/*
 * Builds the Options panel as a tree of UI elements and ties every control to an OptionsPanel
 * component on its root. BuildOptionsPanel creates the component first, then the main page and the
 * controls page, whose builders store the controls to be updated later in the panel's fields.
 * Input goes the other way: each callback holds a Ref to the panel and calls one of its methods,
 * so no setting is kept or changed here. Small helpers make one row each, and a running row number
 * decides how far down it sits. Both pages are filled while active and hidden at the end.
 */
#include "game/options_builder.h"

#include <string>

#include "game/ui_kit.h"
#include "options/game_options.h"
#include "menu/options_panel.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "platform/world.h"
#include "shared/player_name.h"

namespace lf {

namespace {

using namespace ui_kit;

// Rows and their controls hang from the middle of their parent, so the offsets below count from
// there: negative x is left, negative y is down.
constexpr glm::vec2 kCenter{0.5f, 0.5f};
// Eleven rows on a desktop between the title and the bottom buttons, within the 644 canvas units
// a 2400 x 1080 window is high.
constexpr glm::vec2 kPanelSize{840.0f, 640.0f};
// Four units more than kControlHeight, which keeps controls of neighbouring rows apart.
constexpr float kRowHeight = 44.0f;
constexpr float kFirstRowY = 222.0f;
// The caption is 250 wide, so it covers -395 to -145: inside the row's left edge at -400 and clear
// of the leftmost button, which starts at -128.
constexpr float kLabelX = -270.0f;
constexpr float kControlHeight = 40.0f;
constexpr glm::vec2 kSmall{56.0f, kControlHeight};  // the - + < > buttons
constexpr glm::vec2 kChoice{200.0f, kControlHeight};
const Color kBackTint = Color::Hex(0x5A4A3AFF);

// The controls of the game, as the README lists them (a test keeps the two alike).
struct ControlLine {
    const char* action;
    const char* keyboard;
    const char* gamepad;
};
// Text for the controls page only; changing a line here changes no key or button. A dash marks an
// action without a gamepad control.
constexpr ControlLine kControls[] = {
    {"Move", "W A S D / arrows", "left stick"},
    {"Basic attack", "Space or J", "A"},
    {"First spell", "K", "X"},
    {"Second spell", "L", "Y"},
    {"Repair the window you stand at", "E", "B"},
    {"Level-up panel (when a level is owed)", "Tab", "back"},
    {"Confirm the selected skill in the panel", "Enter", "—"},
    {"Aim", "mouse over the map", "right stick"},
    {"Pause / resume", "Escape", "start"},
    {"Zoom", "mouse wheel / pinch", "—"},
    {"Menus: move, press, go back", "arrows, Enter, Escape", "d-pad, A, B"},
};

// Wraps a call on the panel as a button callback. The callback keeps a Ref instead of the
// reference it was given, so a press that comes after the panel is gone does nothing.
template <class Fn>
std::function<void()> OnPanel(OptionsPanel& panel, Fn fn) {
    Ref<OptionsPanel> ref(&panel);
    return [ref, fn] {
        if (OptionsPanel* p = ref.get()) fn(*p);
    };
}

// Rows count from 0 at the top: row 0 is at 222, row 10 at 222 - 440 = -218. An eleventh step down
// would run into the bottom buttons.
float RowY(int row) { return kFirstRowY - kRowHeight * static_cast<float>(row); }

// Makes an 800 wide row with its caption and returns the row object. Controls are added as its
// children, so their x counts from the row's middle and their y stays 0.
GameObject& MakeRow(World& w, GameObject* page, const char* name, const char* caption, int row) {
    RectTransform& rt = CreateUiElement(w, name, page);
    rt.Anchor(kCenter, {kPanelSize.x - 40.0f, kRowHeight}, {0.0f, RowY(row)});
    Label& label = MakeLabel(w, "Caption", &rt.gameObject(), caption, 24, kCenter, {250, kControlHeight}, {kLabelX, 0});
    label.alignment = TextAlign::MiddleLeft;
    return rt.gameObject();
}

Button& Small(World& w, GameObject* row, const char* name, const char* caption, float x, std::function<void()> fn) {
    return MakeButton(w, name, row, caption, kCenter, kSmall, {x, 0}, std::move(fn));
}

// One button of a group where one option is chosen. It starts in the not-chosen colour, and its
// Image goes into `tint`, a field of the panel, so that the chosen one can be coloured later.
Button& Choice(World& w, GameObject* row, const char* name, const char* caption, float x, glm::vec2 size,
               std::function<void()> fn, Ref<Image>& tint) {
    Button& b = MakeButton(w, name, row, caption, kCenter, size, {x, 0}, std::move(fn), OptionsPanel::kNotChosen);
    tint = b.gameObject().GetComponent<Image>();
    return b;
}

// Starts empty; the callers store the label in the panel, which has the value to show.
Label& Value(World& w, GameObject* row, const char* name, float x, float width) {
    return MakeLabel(w, name, row, "", 24, kCenter, {width, kControlHeight}, {x, 0});
}

// An interactable slider 0..100 with a fill and a handle.
Slider& VolumeSlider(World& w, GameObject* row, float x, Ref<Slider>& out) {
    RectTransform& rt = CreateUiElement(w, "Slider", row);
    rt.Anchor(kCenter, {240, 26}, {x, 0});
    GameObject& o = rt.gameObject();
    o.AddComponent<Image>().color = Color::Hex(0x14110FFF);
    RectTransform& fill = CreateUiElement(w, "Fill", &o);
    fill.Stretch({3, 3}, {3, 3});
    Image& fillImage = fill.gameObject().AddComponent<Image>();
    fillImage.color = Color::Hex(0xE8B04AFF);
    // Fill and handle let the pointer through, so a press on either lands on the track, the object
    // that carries the Slider.
    fillImage.raycastTarget = false;
    RectTransform& handle = CreateUiElement(w, "Handle", &o);
    handle.Anchor({0.0f, 0.5f}, {18, 10});  // the slider's height and 5 units above and below: inside its row
    Image& handleImage = handle.gameObject().AddComponent<Image>();
    handleImage.color = kText;
    handleImage.raycastTarget = false;
    auto& slider = o.AddComponent<Slider>();
    slider.minValue = 0.0f;
    slider.maxValue = static_cast<float>(GameOptions::kMaxVolume);
    slider.wholeNumbers = true;
    // The row's control for keys and the d-pad: Left and Right move it by a tenth, Up and Down
    // leave the row; the - and + beside it are the pointer's.
    slider.fillRect = &fill;
    slider.handleRect = &handle;
    out = &slider;
    return slider;
}

// A volume: "-", the slider, "+" and the value in percent.
void VolumeRow(World& w, GameObject* page, OptionsPanel& panel, const char* name, const char* caption, int index,
               Ref<Slider>& slider, Ref<Label>& value, void (OptionsPanel::*step)(int),
               void (OptionsPanel::*moved)(float)) {
    // From left to right: "-" covers -128 to -72, the slider -60 to 180, "+" 192 to 248 and the
    // value 270 to 370, all within the row's 400 on either side.
    GameObject* row = &MakeRow(w, page, name, caption, index);
    Small(w, row, "Down", "-", -100, OnPanel(panel, [step](OptionsPanel& p) { (p.*step)(-OptionsPanel::kVolumeStep); }))
        .navigable = false;
    // The listener is added after the range is set, so building the slider cannot report a volume
    // to the panel. It takes the new value as an argument, which OnPanel cannot pass on, hence its
    // own check of the Ref.
    VolumeSlider(w, row, 60, slider).onValueChanged.AddListener([ref = Ref<OptionsPanel>(&panel), moved](float v) {
        if (OptionsPanel* p = ref.get()) (p->*moved)(v);
    });
    Small(w, row, "Up", "+", 220, OnPanel(panel, [step](OptionsPanel& p) { (p.*step)(OptionsPanel::kVolumeStep); }))
        .navigable = false;
    value = &Value(w, row, "Value", 320, 100);
}

// A switch: one button whose caption says the state ("Shown", "On"...); returns the caption.
Label& Toggle(World& w, GameObject* page, OptionsPanel& panel, const char* name, const char* caption, int index,
              void (OptionsPanel::*toggle)()) {
    GameObject* row = &MakeRow(w, page, name, caption, index);
    Button& button = MakeButton(w, "Toggle", row, "", kCenter, kChoice, {0, 0},
        OnPanel(panel, [toggle](OptionsPanel& p) { (p.*toggle)(); }));
    // Relies on MakeButton naming the caption's child "Text"; a new name there must be followed
    // here.
    return *button.gameObject().FindChild("Text")->GetComponent<Label>();
}

void BuildMainPage(World& w, GameObject* page, OptionsPanel& panel) {
    MakeLabel(w, "Title", page, "Options", 40, {0.5f, 1.0f}, {600, 60}, {0, -45}).bold = true;

    VolumeRow(w, page, panel, "Music", "Music volume", 0, panel.musicSlider, panel.musicValue,
              &OptionsPanel::StepMusic, &OptionsPanel::MusicSliderMoved);
    VolumeRow(w, page, panel, "Effects", "Effects volume", 1, panel.effectsSlider, panel.effectsValue,
              &OptionsPanel::StepEffects, &OptionsPanel::EffectsSliderMoved);

    // Rows 0 and 1 are the volumes. Each later row takes the next number, so the list closes up
    // where rows are left out: without window options "Light quality" is row 2 at 134 instead of
    // row 4 at 46. The panel fields of the left-out rows are then not set here.
    int next = 2;
    if (GameOptions::HasWindowOptions()) {
        GameObject* display = &MakeRow(w, page, "Display", "Display", next++);
        Choice(w, display, "Windowed", "Windowed", 0, kChoice,
            OnPanel(panel, [](OptionsPanel& p) { p.ChooseFullscreen(false); }), panel.windowedChoice);
        Choice(w, display, "Fullscreen", "Full screen", 220, kChoice,
            OnPanel(panel, [](OptionsPanel& p) { p.ChooseFullscreen(true); }), panel.fullscreenChoice);

        GameObject* size = &MakeRow(w, page, "WindowSize", "Window size", next++);
        // Unlike the volume rows' "-" and "+", these stay within reach of keys and the d-pad,
        // since the row has no slider to do their work.
        Small(w, size, "Smaller", "<", -100, OnPanel(panel, [](OptionsPanel& p) { p.StepWindowSize(-1); }));
        panel.windowSizeValue = &Value(w, size, "Value", 60, 240);
        Small(w, size, "Larger", ">", 220, OnPanel(panel, [](OptionsPanel& p) { p.StepWindowSize(1); }));
    }

    GameObject* light = &MakeRow(w, page, "LightQuality", "Light quality", next++);
    const char* levels[] = {"Low", "Medium", "High"};
    // The index is at once the level passed to the panel and the place in qualityChoice, so the
    // order of the names matters. The centres are -60, 110 and 280, which leaves 20 units between
    // buttons 150 wide.
    for (int level = 0; level < 3; ++level) {
        Choice(w, light, levels[level], levels[level], -60.0f + 170.0f * static_cast<float>(level), {150, kControlHeight},
            OnPanel(panel, [level](OptionsPanel& p) { p.ChooseLightQuality(level); }),
            panel.qualityChoice[static_cast<size_t>(level)]);
    }

    panel.fpsCaption = &Toggle(w, page, panel, "FrameRate", "Frame rate", next++, &OptionsPanel::ToggleFps);

    GameObject* difficulty = &MakeRow(w, page, "Difficulty", "Difficulty", next++);
    // Passes the enum's value, not a position, so the order of these two buttons is free.
    Choice(w, difficulty, "Normal", "Normal", 0, kChoice,
        OnPanel(panel, [](OptionsPanel& p) { p.ChooseDifficulty(static_cast<int>(Difficulty::Normal)); }),
        panel.normalChoice);
    Choice(w, difficulty, "Easy", "Easy", 220, kChoice,
        OnPanel(panel, [](OptionsPanel& p) { p.ChooseDifficulty(static_cast<int>(Difficulty::Easy)); }),
        panel.easyChoice);

    // A mouse is a desktop's; phones aim with the aiming light alone.
    if (GameOptions::HasWindowOptions())
        panel.aimCaption = &Toggle(w, page, panel, "AimWithMouse", "Aim with the mouse", next++,
                                   &OptionsPanel::ToggleAimWithMouse);
    panel.damageNumbersCaption =
        &Toggle(w, page, panel, "DamageNumbers", "Damage numbers", next++, &OptionsPanel::ToggleDamageNumbers);
    panel.screenShakeCaption =
        &Toggle(w, page, panel, "ScreenShake", "Screen shake", next++, &OptionsPanel::ToggleScreenShake);

    // The name the other players see in the lobby and over this player's hero.
    GameObject* name = &MakeRow(w, page, "PlayerName", "Your name", next++);
    InputField& nameField = MakeInputField(w, "Field", name, "Player 1, 2, 3 or 4", kCenter, {440, 36}, {110, 0});
    // Taken from player_name, so a new limit there reaches the field as well.
    nameField.characterLimit = player_name::kMaxCharacters;
    nameField.onEndEdit.AddListener([ref = Ref<OptionsPanel>(&panel)](const std::string& typed) {
        if (OptionsPanel* p = ref.get()) p->PlayerNameEdited(typed);
    });
    panel.playerNameField = &nameField;

    MakeButton(w, "Controls", page, "Controls", {0.5f, 0.0f}, {220, 52}, {-130, 44},
        OnPanel(panel, [](OptionsPanel& p) { p.ShowControls(true); }));
    // Marked as the page's back action. This one closes the panel, while the one on the controls
    // page only leaves that page.
    MakeButton(w, "Back", page, "Back", {0.5f, 0.0f}, {220, 52}, {130, 44},
        OnPanel(panel, [](OptionsPanel& p) { p.Close(); }), kBackTint).backAction = true;
}

void BuildControlsPage(World& w, GameObject* page, OptionsPanel& panel) {
    MakeLabel(w, "Title", page, "Controls", 40, {0.5f, 1.0f}, {600, 60}, {0, -45}).bold = true;
    // The heading is at 205 and the eleven lines run from 171 down to -169. A longer table needs a
    // smaller kLine or it reaches the button.
    constexpr float kTop = 205.0f, kLine = 34.0f;  // room for every line above the Back button
    // `x` is the middle of a column, so the callers write it as left edge plus half the width:
    // -395 + 195 for the 390 wide first column. Lines share their cell names, so a name alone does
    // not find a particular line.
    auto cell = [&](const char* name, const char* text, float x, float width, float y, bool heading) {
        Label& l = MakeLabel(w, name, page, text, heading ? 22 : 20, kCenter, {width, kLine}, {x, y});
        l.alignment = TextAlign::MiddleLeft;
        l.bold = heading;
        if (heading) l.color = Color::Hex(0xE8B04AFF);
    };
    cell("ActionHeading", "Action", -395.0f + 195.0f, 390, kTop, true);
    cell("KeyboardHeading", "Keyboard", 10.0f + 120.0f, 240, kTop, true);
    cell("GamepadHeading", "Gamepad", 260.0f + 70.0f, 140, kTop, true);
    float y = kTop - kLine;
    for (const ControlLine& line : kControls) {
        cell("Action", line.action, -395.0f + 195.0f, 390, y, false);
        cell("Keyboard", line.keyboard, 10.0f + 120.0f, 240, y, false);
        cell("Gamepad", line.gamepad, 260.0f + 70.0f, 140, y, false);
        y -= kLine;
    }
    Button& back = MakeButton(w, "Back", page, "Back", {0.5f, 0.0f}, {220, 56}, {0, 48},
        OnPanel(panel, [](OptionsPanel& p) { p.ShowControls(false); }), kBackTint);
    back.backAction = true;
}

}  // namespace

OptionsPanel& BuildOptionsPanel(World& world, GameObject* canvas) {
    RectTransform& root = CreateUiElement(world, "OptionMenu", canvas);
    root.Stretch();
    // A veil over what is behind: the panel is the only thing a pointer reaches while it is open.
    root.gameObject().AddComponent<Image>().color = Color{0.0f, 0.0f, 0.0f, 0.55f};
    // Must exist before the pages are built, because their builders write into its fields and bind
    // callbacks to it.
    auto& panel = root.gameObject().AddComponent<OptionsPanel>();
    RectTransform& frame = MakePanel(world, "Panel", &root.gameObject(), kCenter, kPanelSize);
    RectTransform& mainPage = CreateUiElement(world, "MainPage", &frame.gameObject());
    mainPage.Stretch();
    RectTransform& controlsPage = CreateUiElement(world, "ControlsPage", &frame.gameObject());
    controlsPage.Stretch();
    panel.mainPage = &mainPage.gameObject();
    panel.controlsPage = &controlsPage.gameObject();
    BuildMainPage(world, &mainPage.gameObject(), panel);
    BuildControlsPage(world, &controlsPage.gameObject(), panel);
    // The panel starts on its main page: with the root shown again, this page stays hidden until
    // the "Controls" button asks for it.
    controlsPage.gameObject().SetActive(false);
    root.gameObject().SetActive(false);
    return panel;
}

OptionsPanel& BuildMatchOptions(World& world, Selectable* pauseKey) {
    constexpr int kOverTheHud = 60;
    OptionsPanel& panel = BuildOptionsPanel(world, &MakeCanvas(world, "OptionsCanvas", kOverTheHud));
    // Escape also means "go back" in menus, so without this one press could both leave the panel
    // and resume the match. With a null `pauseKey` nothing is suspended.
    if (pauseKey != nullptr) panel.suspendWhileOpen.emplace_back(pauseKey);
    return panel;
}

}  // namespace lf

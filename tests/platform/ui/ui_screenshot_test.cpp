// Interface scenes drawn offscreen and checked at the pixels a player looks at. Set
// LF_TEST_PICTURES to a folder to keep the pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "ui_fixture.h"

namespace lf::testing {
namespace {

// Integer mean of red, green and blue, with alpha left out and the fraction dropped: {16, 16, 24}
// gives 56 / 3 = 18.
int Brightness(Color32 c) { return (c.r + c.g + c.b) / 3; }

// A game screen built on the canvas of UiScene. The pointers are kept so that tests can change or
// measure those elements; a change shows in the pixels read after the next Draw.
struct HudScene : UiScene {
    Renderer& renderer;
    Image* cooldown = nullptr;
    Image* healthFill = nullptr;
    Button* action = nullptr;
    RectTransform* bar = nullptr;

    // The base is built first, so tw, ui and the canvas are ready for use here. Later siblings are
    // drawn over earlier ones, so the order of creation below decides what covers what.
    HudScene() : renderer(*tw->GetService<Renderer>()) {
        GameObject& cam = tw->CreateObject("Main Camera");
        cam.transform().localPosition = {0, 10, 0};
        cam.transform().SetLocalEulerAngles({90, 0, 0});
        // This is the {16, 16, 24} that the anchoring test compares against as bare background;
        // change both together.
        cam.AddComponent<Camera>().backgroundColor = Color::Hex(0x101018FF);

        // Top bar across the screen with a health bar (a slider) in it.
        RectTransform& top = CreateUiElement(tw.world(), "TopBars", canvasObject);
        // The anchors span the full width, so sizeDelta.x is relative to it: -20 leaves 10 units
        // free on each side. With the pivot on the top edge and y at -10, the bar covers 10 to 80
        // units below the top of the screen.
        top.anchorMin = {0, 1};
        top.anchorMax = {1, 1};
        top.pivot = {0.5f, 1};
        top.sizeDelta = {-20, 70};
        top.anchoredPosition = {0, -10};
        Image& topPanel = top.gameObject().AddComponent<Image>();
        topPanel.sprite = "ui/panel";
        topPanel.type = ImageType::Sliced;

        bar = &CreateUiElement(tw.world(), "HealthBar", &top.gameObject());
        bar->Anchor({0, 0.5f}, {400, 28}, {230, 0});
        Slider& slider = bar->gameObject().AddComponent<Slider>();
        slider.interactable = false;
        // The range is set before SetValue(70) below, so that 70 is measured against 105 and two
        // thirds of the bar is filled.
        slider.maxValue = 105;
        RectTransform& fill = CreateUiElement(tw.world(), "Fill", &bar->gameObject());
        fill.Stretch({4, 4}, {4, 4});
        fill.gameObject().AddComponent<Image>().color = Color::Hex(0xC0282AFF);
        healthFill = fill.gameObject().GetComponent<Image>();
        // The fill image has no Filled type of its own; the slider shows its value through this
        // rectangle.
        slider.fillRect = &fill;
        // Created after the fill so that the frame lies over the fill's edges, and before the text
        // so that the number stays on top.
        RectTransform& frame = CreateUiElement(tw.world(), "Frame", &bar->gameObject());
        frame.Stretch();
        frame.gameObject().AddComponent<Image>().sprite = "ui/bar_frame";
        slider.SetValue(70);
        RectTransform& hpText = CreateUiElement(tw.world(), "HealthText", &bar->gameObject());
        hpText.Stretch();
        Label& hp = hpText.gameObject().AddComponent<Label>();
        hp.text = "70/105";
        hp.fontSize = 20;
        hp.bold = true;
        hp.alignment = TextAlign::MiddleCenter;

        // The Mage's basic button at the bottom-right corner, cooling down: a quarter refilled.
        action = &AddButton("botonBasicMage", {1, 0}, {150, 150}, {-110, 110});
        action->gameObject().GetComponent<Image>()->sprite = "ui/button_round";
        Image& icon = AddImage("Icon", {0.5f, 0.5f}, {80, 80}, {0, 0}, &action->gameObject());
        icon.sprite = "ui/icon_bolt";
        icon.raycastTarget = false;
        cooldown = &AddImage("Cooldown", {0.5f, 0.5f}, {150, 150}, {0, 0}, &action->gameObject());
        cooldown->sprite = "engine/circle";
        // Partly transparent, so the icon created before it still shows through the shade. The
        // countdown text comes later and is not shaded.
        cooldown->color = {0.05f, 0.05f, 0.08f, 0.7f};
        cooldown->type = ImageType::Filled;
        cooldown->fillMethod = FillMethod::Radial360;
        cooldown->fillOrigin = 2;  // from the top, clockwise: what is left of the cooldown
        cooldown->fillAmount = 0.75f;
        RectTransform& cdText = CreateUiElement(tw.world(), "cdtext", &action->gameObject());
        cdText.Stretch();
        Label& cd = cdText.gameObject().AddComponent<Label>();
        cd.text = "0.75";
        cd.fontSize = 34;
        cd.bold = true;
        cd.alignment = TextAlign::MiddleCenter;

        // The joystick at the bottom-left, and a wrapped hint in the middle.
        Image& stick = AddImage("Background", {0, 0}, {220, 220}, {170, 170});
        stick.sprite = "ui/joystick_base";
        AddImage("Tip", {0.5f, 0.5f}, {90, 90}, {30, 20}, &stick.gameObject()).sprite = "ui/joystick_tip";
        RectTransform& hint = CreateUiElement(tw.world(), "TextBox", canvasObject);
        hint.Anchor({0.5f, 0.3f}, {420, 90});
        Image& hintPanel = hint.gameObject().AddComponent<Image>();
        hintPanel.sprite = "ui/panel";
        hintPanel.type = ImageType::Sliced;
        RectTransform& hintText = CreateUiElement(tw.world(), "Text", &hint.gameObject());
        // The margins leave 420 - 40 = 380 units for a line of text before it wraps.
        hintText.Stretch({20, 10}, {20, 10});
        Label& l = hintText.gameObject().AddComponent<Label>();
        l.text = "This door will open in round 3";
        l.fontSize = 26;
        l.wrap = true;
        l.alignment = TextAlign::MiddleCenter;
        l.color = Color::Hex(0xF0E0C0FF);
    }

    // Renders one picture at the given window size. The size is set before the step so that both
    // the frame and the rendering work at it. Call this before reading pixels, and again after
    // each change to the scene.
    void Draw(glm::ivec2 size) {
        renderer.SetResolution(size.x, size.y, false);
        tw.StepFrames(1);
        ui.DrawLabel({4, 4, 400, 24}, "1280x720 16.7 ms (60 unscaledfps)", 18, Color::Hex(0x80FF80FF));
        renderer.RenderFrame();
    }
    // Takes canvas units with y up and reads the matching window pixel, whose y counts down, from
    // the last rendered picture. The cast drops the fraction of a pixel.
    Color32 PixelAtCanvas(glm::vec2 p) {
        const glm::vec2 px = ui.CanvasToScreen(p, canvas);
        return renderer.ReadPixel(static_cast<int>(px.x), static_cast<int>(px.y));
    }
    // Does nothing when the variable is unset, so normal runs write no files. Call it after Draw,
    // since it saves what was last rendered.
    void Keep(const std::string& name) {
        if (const char* dir = std::getenv("LF_TEST_PICTURES"))
            renderer.CaptureScreenshot(std::filesystem::path(dir) / (name + ".png"));
    }
};

// One scene is drawn at a 16:9 and then a 4:3 size, so the second pass also checks that existing
// elements move when the window changes.
TEST(UiScreenshot, ElementsStayAnchoredAtTwoWindowSizes) {
    HudScene s;
    for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(800, 600)}) {
        s.Draw(size);
        const std::string at = std::to_string(size.x) + "x" + std::to_string(size.y);
        s.Keep("ui_hud_" + at);
        // Stops the test here if the size was not taken over, because each position below is
        // worked out from it.
        ASSERT_EQ(s.ui.screenSize(), size);
        // Pixels per canvas unit. Offsets given in canvas units must be multiplied by it before
        // they are compared with window pixels.
        const float f = s.canvas->scaleFactor();
        // The action button's centre sits 110 canvas units from the bottom-right corner.
        const glm::vec2 buttonCentre = s.ui.CanvasToScreen(s.action->gameObject().GetComponent<RectTransform>()->position(), s.canvas);
        // With a scale of 1 at 1280x720 the centre is expected at (1170, 610). The offset is
        // subtracted in y as well, because window pixels count down from the top.
        EXPECT_NEAR(buttonCentre.x, static_cast<float>(size.x) - 110 * f, 0.5f) << at;
        EXPECT_NEAR(buttonCentre.y, static_cast<float>(size.y) - 110 * f, 0.5f) << at;
        // Just inside the button's rim it is drawn (dark stone), just outside is the background.
        const Color32 outside = s.renderer.ReadPixel(size.x - 8, size.y - 110 * f);
        // The button is 150 wide and centred 110 units from the right, so its rim ends 35 units
        // from the edge, well clear of a column 8 pixels in.
        EXPECT_EQ(Brightness(outside), Brightness(Color32{16, 16, 24, 255})) << at;
        // The top bar spans the width: its panel shows near both ends of the screen.
        for (float x : {16.0f, static_cast<float>(size.x) - 16.0f}) {
            // 45 units down is the middle of the bar, which runs from 10 to 80 units below the
            // top.
            const Color32 c = s.renderer.ReadPixel(static_cast<int>(x), static_cast<int>(45 * f));
            EXPECT_NE(c, (Color32{16, 16, 24, 255})) << "top bar at x " << x << " " << at;
        }
        // The health bar is 70 of 105 full: red at a third of its length, not at nine tenths.
        const UiRect r = s.bar->canvasRect();
        const float y = r.center().y;
        // On a bar 400 units long these samples lie 132 and 360 units from the left, while the
        // fill ends near 265. They also fall on either side of the number in the centre.
        const Color32 red = s.PixelAtCanvas({r.min.x + 0.33f * r.size().x, y + 2});
        const Color32 empty = s.PixelAtCanvas({r.min.x + 0.9f * r.size().x, y + 2});
        // The fill colour has red 192 and green 40, so the limits leave room for the frame drawn
        // over it and for blending.
        EXPECT_GT(red.r, 150) << at;
        EXPECT_LT(red.g, 80) << at;
        EXPECT_LT(empty.r, 120) << at;
    }
}

// Reuses the cooldown shade as the test image and checks single points on either side of the edge
// of the fill.
TEST(UiScreenshot, AFilledImageShowsItsFillAmount) {
    HudScene s;
    s.cooldown->color = {1, 1, 1, 1};  // opaque white, so the sweep stands out
    // Without a sprite the image is a plain square of 150 units. The point (-60, -50) used further
    // down is 78 units from the centre and would fall outside a circle of radius 75.
    s.cooldown->sprite.clear();
    const RectTransform& rt = *s.cooldown->rectTransform();
    struct Case {
        float amount;
        glm::vec2 dir;  // from the centre, canvas units (y up)
        bool lit;
    };
    // Clockwise from the top: a quarter covers the upper-right, three quarters all but the upper-left.
    const Case cases[] = {
        {0.25f, {40, 40}, true},  {0.25f, {40, -40}, false}, {0.25f, {-40, 40}, false},
        {0.75f, {40, -40}, true}, {0.75f, {-40, -40}, true}, {0.75f, {-40, 40}, false},
        {0.0f, {40, 40}, false},  {1.0f, {-40, 40}, true},
    };
    // Measured clockwise from the top, the points lie at 45 (40, 40), 135 (40, -40), 225 (-40,
    // -40) and 315 degrees (-40, 40). An amount of 0.75 sweeps 270 degrees, so it lights 135 and
    // 225 but not 315. At 40 units up or down they also keep clear of the countdown text.
    for (const Case& c : cases) {
        s.cooldown->fillAmount = c.amount;
        s.Draw({1280, 720});
        // One of the three cases with this amount is picked, so the picture is saved once.
        if (c.amount == 0.75f && c.dir == glm::vec2(40, -40)) s.Keep("ui_radial_fill_075");
        const Color32 p = s.PixelAtCanvas(rt.position() + c.dir);
        EXPECT_EQ(Brightness(p) > 200, c.lit) << "fill " << c.amount << " at " << c.dir.x << "," << c.dir.y;
    }
    // A horizontal fill from the left.
    s.cooldown->fillMethod = FillMethod::Horizontal;
    // The scene set origin 2, the top of a radial fill; a horizontal fill needs 0 to start from
    // the left.
    s.cooldown->fillOrigin = 0;
    s.cooldown->fillAmount = 0.3f;
    s.Draw({1280, 720});
    // 0.3 of 150 units is 45, so the white part runs from -75 to -30: -60 is inside it and 20 is
    // past it. At y -50 both points are below the icon and the number.
    EXPECT_GT(Brightness(s.PixelAtCanvas(rt.position() + glm::vec2(-60, -50))), 200);
    EXPECT_LT(Brightness(s.PixelAtCanvas(rt.position() + glm::vec2(20, -50))), 200);
}

}  // namespace
}  // namespace lf::testing

namespace lf::testing {
namespace {

// Bars on a world canvas must sit at their zombies' positions and keep their full colours, while
// the zombies themselves are dimmed by the light.
TEST(UiScreenshot, WorldCanvasBarsFollowTheirZombiesAndAreNotDarkened) {
    TestWorld tw;
    Renderer& renderer = *tw->GetService<Renderer>();
    GameObject& cam = tw->CreateObject("Main Camera");
    cam.transform().localPosition = {0, 10, 0};
    cam.transform().SetLocalEulerAngles({90, 0, 0});
    Camera& camera = cam.AddComponent<Camera>();
    camera.backgroundColor = Color::Hex(0x406040FF);
    renderer.ambientLight = Color::Hex(0x202028FF);  // a dark map

    // The bars' canvas lies flat on the field: canvas x along world X, canvas y along world Z.
    GameObject& mapCanvas = tw->CreateObject("mapCanvas");
    mapCanvas.tag = "mapCanvas";
    mapCanvas.transform().SetLocalEulerAngles({90, 0, 0});
    // With no size, each anchor of the canvas falls on its origin, which is the world origin. An
    // anchored position below is therefore directly a world X and Z.
    mapCanvas.AddComponent<RectTransform>().sizeDelta = {0, 0};
    mapCanvas.AddComponent<Canvas>().renderMode = CanvasRenderMode::WorldSpace;

    struct Bar {
        glm::vec2 zombie;  // X, Z
        float health;
    };
    // Two places and two healths, so that a bar at the wrong zombie or with the wrong fill is
    // noticed.
    const Bar bars[] = {{{-2.0f, 1.0f}, 0.6f}, {{3.0f, -2.0f}, 0.25f}};
    for (const Bar& b : bars) {
        GameObject& z = tw->CreateObject("Zombie");
        z.transform().localPosition = {b.zombie.x, 0, b.zombie.y};
        z.transform().SetLocalEulerAngles({90, 0, 0});
        auto& sprite = z.AddComponent<SpriteRenderer>();
        sprite.sprite = "engine/circle";
        sprite.color = Color::Hex(0x70A060FF);
        RectTransform& frame = CreateUiElement(tw.world(), "Hpbar", &mapCanvas);
        // One canvas unit is one world unit here. The first bar is centred at X -2, Z 1.75 and
        // reaches from X -2.6 to -1.4.
        frame.Anchor({0.5f, 0.5f}, {1.2f, 0.18f}, {b.zombie.x, b.zombie.y + 0.75f});
        frame.gameObject().AddComponent<Image>().color = Color::Hex(0x101010FF);
        RectTransform& fillRt = CreateUiElement(tw.world(), "Health", &frame.gameObject());
        fillRt.Stretch({0.02f, 0.02f}, {0.02f, 0.02f});
        Image& fill = fillRt.gameObject().AddComponent<Image>();
        fill.color = Color::Hex(0xE02020FF);
        fill.type = ImageType::Filled;
        fill.fillMethod = FillMethod::Horizontal;
        // No slider is involved: the image itself is cut at this share of its width.
        fill.fillAmount = b.health;
    }
    tw.StepFrames(1);
    renderer.RenderFrame();
    if (const char* dir = std::getenv("LF_TEST_PICTURES"))
        renderer.CaptureScreenshot(std::filesystem::path(dir) / "ui_world_bars.png");

    for (const Bar& b : bars) {
        const float left = b.zombie.x - 0.6f;
        const auto pixel = [&](float x) {
            const glm::vec2 p = camera.WorldToScreenPoint({x, 0, b.zombie.y + 0.75f});
            return renderer.ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
        };
        // Samples the middle of the filled part and the middle of the rest. For health 0.6 these
        // are X -2.24 and -1.64, with the fill ending near -1.88; for 0.25 they are 2.55 and 3.15,
        // with the end near 2.71.
        const Color32 full = pixel(left + 1.2f * b.health * 0.5f);
        const Color32 empty = pixel(left + 1.2f * (b.health + 1.0f) * 0.5f);
        // The fill's own colour has red 224 and green 32, and the frame behind it has red 16. A
        // darkened fill would fail the first limit.
        EXPECT_GT(full.r, 200) << "the bar is drawn over the darkness, unlit";
        EXPECT_LT(full.g, 60);
        EXPECT_LT(empty.r, 40) << "past the health the bar is empty";
        // The zombie under it is darkened by the light map.
        const glm::vec2 zp = camera.WorldToScreenPoint({b.zombie.x, 0, b.zombie.y});
        // Unlit, the zombie's green would be 160 and the bare background's 96, so both would fail
        // this limit.
        EXPECT_LT(renderer.ReadPixel(static_cast<int>(zp.x), static_cast<int>(zp.y)).g, 60);
    }
}

}  // namespace
}  // namespace lf::testing

#include "platform/ui/input_field.h"
#include "platform/ui/toggle.h"

namespace lf::testing {
namespace {

// Checks a toggle and a slider by their pixels. The text field is set up for the saved picture,
// and no check reads it.
TEST(UiScreenshot, MenuWidgetsShowTheirState) {
    HudScene s;  // reuse its camera and canvas; the HUD stays behind the menu panel
    Image& panel = s.AddImage("HostMenu", {0.5f, 0.5f}, {560, 300});
    panel.sprite = "ui/panel";
    panel.type = ImageType::Sliced;
    panel.sliceBorder = 24;
    // Host name field, focused with some text.
    Image& box = s.AddImage("HostnameInputfield", {0.5f, 1}, {440, 56}, {0, -60}, &panel.gameObject());
    box.color = Color::Hex(0x15120FFF);
    InputField& field = box.gameObject().AddComponent<InputField>();
    RectTransform& textRt = CreateUiElement(s.tw.world(), "Text", &box.gameObject());
    textRt.Stretch({14, 0}, {14, 0});
    Label& text = textRt.gameObject().AddComponent<Label>();
    text.fontSize = 28;
    text.alignment = TextAlign::MiddleLeft;
    text.color = Color::Hex(0xF0E0C0FF);
    // Connected before any text is inserted, so that the field has a label to show it in.
    field.textComponent = &text;
    // A press and release on the box gives the field the focus before the text goes in.
    s.Click(s.PixelOf(box.gameObject()));
    field.InsertText("Castle night");
    // A toggle that is on, a slider at a quarter.
    Image& toggleBox = s.AddImage("Toggle", {0, 0}, {44, 44}, {70, 130}, &panel.gameObject());
    toggleBox.color = Color::Hex(0x3A332CFF);
    Toggle& toggle = toggleBox.gameObject().AddComponent<Toggle>();
    Image& check = s.AddImage("Checkmark", {0.5f, 0.5f}, {26, 26}, {0, 0}, &toggleBox.gameObject());
    check.color = Color::Hex(0xE0B060FF);
    // The toggle shows or hides this image with its state; the box behind it stays visible either
    // way.
    toggle.graphic = &check;
    toggle.SetIsOn(true);
    RectTransform& sliderRt = CreateUiElement(s.tw.world(), "Volume", &panel.gameObject());
    sliderRt.Anchor({0, 0}, {300, 20}, {320, 70});
    sliderRt.gameObject().AddComponent<Image>().color = Color::Hex(0x15120FFF);
    Slider& slider = sliderRt.gameObject().AddComponent<Slider>();
    RectTransform& fill = CreateUiElement(s.tw.world(), "Fill", &sliderRt.gameObject());
    fill.Stretch();
    fill.gameObject().AddComponent<Image>().color = Color::Hex(0xE0B060FF);
    slider.fillRect = &fill;
    // A quarter of 300 units is 75. The samples below lie at 30 units, on the fill, and at 180, on
    // the dark track whose red is 21.
    slider.SetValue(0.25f);

    s.Draw({1280, 720});
    s.Keep("ui_menu_widgets");
    const UiRect checkRect = check.rectTransform()->canvasRect();
    EXPECT_GT(s.PixelAtCanvas(checkRect.center()).r, 200) << "the check mark shows while on";
    const UiRect f = sliderRt.canvasRect();
    EXPECT_GT(s.PixelAtCanvas({f.min.x + 0.1f * f.size().x, f.center().y}).r, 200);
    EXPECT_LT(s.PixelAtCanvas({f.min.x + 0.6f * f.size().x, f.center().y}).r, 60);
    // The new state needs another Draw before it can be read. With the mark gone, the same point
    // shows the box, whose red is 58 instead of the mark's 224.
    toggle.SetIsOn(false);
    s.Draw({1280, 720});
    EXPECT_LT(s.PixelAtCanvas(checkRect.center()).r, 100) << "and hides when off";
}

}  // namespace
}  // namespace lf::testing

/*
 * Compares the computed rectangles of interface elements with values worked out by hand. Canvas
 * coordinates start at the bottom left with y upwards and are measured in layout units; window
 * pixels are those units times the scale factor, with y downwards. The expected numbers rest on a
 * reference layout of 1280x720, and tests that do not set a screen size rely on the scene starting
 * with it.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace lf::testing {
namespace {

void ExpectRect(const UiRect& r, glm::vec2 min, glm::vec2 max, const std::string& what) {
    EXPECT_NEAR(r.min.x, min.x, 0.01f) << what;
    EXPECT_NEAR(r.min.y, min.y, 0.01f) << what;
    EXPECT_NEAR(r.max.x, max.x, 0.01f) << what;
    EXPECT_NEAR(r.max.y, max.y, 0.01f) << what;
}

TEST(UiLayout, CanvasScalesTheReferenceLayoutToTheWindow) {
    UiScene s;
    struct Case {
        glm::ivec2 screen;
        float factor;
        glm::vec2 canvasSize;
    };
    // The factor is the geometric mean of the two ratios. For 640x720 they are 0.5 and 1, giving
    // sqrt(0.5), about 0.707, and a canvas of 640 / 0.707 = 905.1 by 720 / 0.707 = 1018.2.
    const Case cases[] = {
        {{1280, 720}, 1.0f, {1280, 720}},
        {{1920, 1080}, 1.5f, {1280, 720}},            // same shape: the layout just grows
        {{640, 720}, std::sqrt(0.5f), {905.1f, 1018.2f}},  // narrower: blend of width and height
    };
    for (const Case& c : cases) {
        s.ui.SetScreenSize(c.screen);
        EXPECT_NEAR(s.canvas->scaleFactor(), c.factor, 1e-4f);
        EXPECT_NEAR(s.canvas->size().x, c.canvasSize.x, 0.1f);
        EXPECT_NEAR(s.canvas->size().y, c.canvasSize.y, 0.1f);
    }
}

TEST(UiLayout, AnchorsKeepElementsAtTheirCornersAndStretchedOnesFullWidth) {
    UiScene s;
    // The position places the element's centre relative to the anchor: 60 left of the right edge
    // with a width of 100 leaves a gap of 10, and 35 below the top with a height of 50 does the
    // same.
    Image& topRight = s.AddImage("TopRight", {1, 1}, {100, 50}, {-60, -35});
    Image& bottomLeft = s.AddImage("BottomLeft", {0, 0}, {80, 80}, {50, 50});
    RectTransform& bar = CreateUiElement(s.tw.world(), "TopBar", s.canvasObject);
    bar.anchorMin = {0, 1};
    bar.anchorMax = {1, 1};
    bar.pivot = {0.5f, 1};
    bar.sizeDelta = {-20, 40};  // 10 from each side, 40 tall, hanging from the top edge
    bar.anchoredPosition = {0, -5};

    for (glm::ivec2 screen : {glm::ivec2(1280, 720), glm::ivec2(800, 600)}) {
        s.ui.SetScreenSize(screen);
        // Edges are measured on the canvas, not the window: 800x600 gives a factor of about 0.722
        // and a canvas of about 1108.5 by 831.4.
        const glm::vec2 size = s.canvas->size();
        const std::string at = std::to_string(screen.x) + "x" + std::to_string(screen.y);
        ExpectRect(topRight.rectTransform()->canvasRect(), {size.x - 110, size.y - 60}, {size.x - 10, size.y - 10},
                   "top right at " + at);
        ExpectRect(bottomLeft.rectTransform()->canvasRect(), {10, 10}, {90, 90}, "bottom left at " + at);
        ExpectRect(bar.canvasRect(), {10, size.y - 45}, {size.x - 10, size.y - 5}, "top bar at " + at);
        // In window pixels the corner element hugs the window's corner.
        const glm::vec2 px = s.ui.CanvasToScreen(topRight.rectTransform()->canvasRect().max, s.canvas);
        const float f = s.canvas->scaleFactor();
        EXPECT_NEAR(px.x, static_cast<float>(screen.x) - 10 * f, 0.05f) << at;
        // The gap of 10 units at the top becomes 10 * f pixels from y = 0, as window y runs down.
        EXPECT_NEAR(px.y, 10 * f, 0.05f) << at;
    }
}

TEST(UiLayout, ChildrenFollowParentsAndScaleAboutThePivot) {
    UiScene s;
    Image& panel = s.AddImage("Panel", {0.5f, 0.5f}, {400, 200});
    Image& child = s.AddImage("Child", {0, 0}, {100, 50}, {50, 25}, &panel.gameObject());  // fills the corner
    ExpectRect(child.rectTransform()->canvasRect(), {440, 260}, {540, 310}, "unscaled");

    // The panel shrinks about its centre (640, 360) to 200 by 100. The child keeps to the panel's
    // corner, now at (540, 310), and halves to 50 by 25.
    panel.transform().localScale = {0.5f, 0.5f, 1};  // a popup half grown
    ExpectRect(panel.rectTransform()->canvasRect(), {540, 310}, {740, 410}, "panel at half scale");
    ExpectRect(child.rectTransform()->canvasRect(), {540, 310}, {590, 335}, "child at half scale");

    // SetPosition puts the pivot at a canvas point, whatever the anchors and parent scale.
    child.rectTransform()->SetPosition({600, 400});
    EXPECT_NEAR(child.rectTransform()->position().x, 600, 1e-3f);
    EXPECT_NEAR(child.rectTransform()->position().y, 400, 1e-3f);
}

TEST(UiLayout, StretchKeepsMargins) {
    UiScene s;
    RectTransform& rt = CreateUiElement(s.tw.world(), "Panel", s.canvasObject);
    rt.pivot = {0.25f, 0.75f};
    // The first pair is the left and bottom margin, the second the right and top: 1280 - 30 = 1250
    // and 720 - 40 = 680. The off-centre pivot must not shift these edges.
    rt.Stretch({10, 20}, {30, 40});
    ExpectRect(rt.canvasRect(), {10, 20}, {1250, 680}, "stretched");
}

}  // namespace
}  // namespace lf::testing

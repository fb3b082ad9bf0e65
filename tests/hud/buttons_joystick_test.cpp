// Cooldown buttons, the floating joystick, the camera zoom, the health warning and the overlay.
#include <SDL.h>

#include "hud/botonconcd.h"
#include "hud/color_change.h"
#include "hud/damage_texture.h"
#include "hud/new_joystick.h"
#include "hud_fixture.h"
#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/input/virtual_input.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "shared/tags.h"

namespace lf::testing {
namespace {

// Drives HUD controls through their own methods or injected input events, then reads the widgets
// back. Time is stepped by hand, so a check can sit between a call and the next frame. Fixture
// tests call Build first because it creates the hud they use, and most go on to ToRoundOne, which
// makes the first pick and waits for play to start. The joystick fixture does both in SetUp.
TEST(Countdown, FormatsHashPointZeroZeroWithALeadingZeroBelowOneSecond) {
    const std::pair<float, const char*> cases[] = {
        {2.5f, "2.50"}, {0.75f, "0.75"}, {12.0f, "12.00"}, {0.9f, "0.90"}, {0.004f, "0.00"}, {0.999f, "1.00"},
    };
    // Reused across the cases without clearing, so FormatRemaining has to replace the text, not
    // append to it. Values round to two decimals: 0.999 gives 1.00 and 0.004 gives 0.00.
    std::string out;
    for (auto [seconds, text] : cases) {
        botonconcd::FormatRemaining(seconds, out);
        EXPECT_EQ(out, text) << seconds;
    }
}

TEST_F(HudTest, CooldownCountsDownRefillsAndEndsAtTheFirstFrameAfterIt) {
    Build();
    ToRoundOne();
    GameObject& o = *hud->buttons.botonBasicMage;
    auto* cd = o.GetComponent<botonconcd>();
    auto* button = o.GetComponent<Button>();
    Image* face = cd->image.get();  // the face that refills over the button's back
    // Read before PonerEnCd with no frame between, so the test and the button measure from the
    // same moment.
    const float start = w.clock.time();
    cd->PonerEnCd(0.9f);
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(cd->cdtext->text, "0.90");
    EXPECT_TRUE(cd->cdtext->gameObject().activeInHierarchy());
    EXPECT_FLOAT_EQ(face->fillAmount, 0.0f);
    tw.StepSeconds(0.45);
    // The fill is elapsed time over duration, here about 0.45 / 0.9 = 0.5. Elapsed time comes from
    // the clock, so the check still holds if the step lands slightly off 0.45.
    EXPECT_NEAR(face->fillAmount, (w.clock.time() - start) / 0.9f, 0.02f);
    // A frame landing exactly on start + 0.9 still counts as cooling; the button is ready on the
    // first frame strictly past it.
    while (w.clock.time() <= start + 0.9f) {
        EXPECT_FALSE(button->interactable);
        tw.StepFrames(1);
    }
    EXPECT_TRUE(button->interactable);
    EXPECT_FLOAT_EQ(face->fillAmount, 1.0f);
    EXPECT_FALSE(cd->cdtext->gameObject().activeInHierarchy());
    // A zero or negative duration still blocks the button until the next frame, which ends the
    // cooldown with a full face.
    for (float seconds : {0.0f, -2.0f}) {
        cd->PonerEnCd(seconds);
        EXPECT_FALSE(button->interactable);
        tw.StepFrames(1);
        EXPECT_TRUE(button->interactable) << seconds;
        EXPECT_FLOAT_EQ(face->fillAmount, 1.0f);
    }
}

TEST_F(HudTest, AFirstSpellPressCoolsEveryShownFirstSpellButtonOnly) {
    Build();
    ToRoundOne();
    hud->UnlockBotonSpell1();
    hud->DesactivarBotonSpell1(15.0f);
    EXPECT_TRUE(hud->buttons.botonSpell1Mage->GetComponent<botonconcd>()->enCd);
    EXPECT_FALSE(hud->buttons.botonPoisonMage->GetComponent<botonconcd>()->enCd) << "not picked: hidden";
    EXPECT_FALSE(hud->buttons.botonSpell1Archer->GetComponent<botonconcd>()->enCd) << "another class's";
    // This one is shown too, but in another slot, so it proves the call selects by slot and not
    // just by visibility.
    EXPECT_FALSE(hud->buttons.botonBasicMage->GetComponent<botonconcd>()->enCd);
}

TEST_F(HudTest, HeldCooldownButtonFiresWhenItsCooldownEnds) {
    Build();
    ToRoundOne();
    GameObject& o = *hud->buttons.botonBasicMage;
    int clicks = 0;
    o.GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    auto* cd = o.GetComponent<botonconcd>();
    cd->PonerEnCd(0.5f);
    cd->Entro();
    tw.StepSeconds(0.4);
    EXPECT_EQ(clicks, 0);
    // The total is now 0.6 s, past the 0.5 s cooldown. Nothing is pressed again in between, so the
    // click comes from the hold that Entro began.
    tw.StepSeconds(0.2);
    EXPECT_GE(clicks, 1);
    cd->Salio();
}

class JoystickTest : public HudTest {
protected:
    NewJoystick* stick = nullptr;
    VirtualInput* input = nullptr;
    void SetUp() override {
        Build();
        ToRoundOne();
        stick = hud->flow.joystick->GetComponent<NewJoystick>();
        input = w.GetService<VirtualInput>();
    }
    // Finger 0 by default, so a drag or release without an id belongs to the finger that pressed.
    static PointerEvent At(glm::vec2 p, int id = 0) {
        PointerEvent e;
        e.pointerId = id;
        e.position = p;
        return e;
    }
    glm::vec2 Axes() const { return {input->GetAxis(kHorizontalAxis), input->GetAxis(kVerticalAxis)}; }
    glm::vec2 Tip() const { return stick->tip->GetComponent<RectTransform>()->position(); }
};

TEST_F(JoystickTest, FloatsUnderTheThumbAndDrivesTheAxesWithinItsRange) {
    stick->OnPointerDown(At({300, 200}));
    EXPECT_TRUE(stick->joystickOn);
    EXPECT_EQ(stick->background->GetComponent<RectTransform>()->position(), glm::vec2(300, 200));
    EXPECT_FLOAT_EQ(stick->background->GetComponent<Image>()->color.a, 1.0f);
    // The drag is 250 pixels long against a range of 100, so the axis stops at 1 and the knob at
    // 300 + 100 = 400.
    stick->OnPointerDrag(At({550, 200}));
    EXPECT_EQ(Axes(), glm::vec2(1.0f, 0.0f));
    EXPECT_EQ(Tip(), glm::vec2(400, 200));
    // The offset (30.7, 40.2) is cut to whole pixels before the division by the range: 30 / 100 =
    // 0.3 and 40 / 100 = 0.4. The tolerance is tight enough to reject 0.307.
    stick->OnPointerDrag(At({330.7f, 240.2f}));
    EXPECT_NEAR(Axes().x, 0.3f, 1e-6f);
    EXPECT_NEAR(Axes().y, 0.4f, 1e-6f);
    // A second finger while the first is tracked changes nothing.
    stick->OnPointerDown(At({100, 100}, 1));
    stick->OnPointerDrag(At({120, 100}, 1));
    stick->OnPointerUp(At({120, 100}, 1));
    EXPECT_TRUE(stick->joystickOn);
    EXPECT_NEAR(Axes().x, 0.3f, 1e-6f);
    EXPECT_EQ(stick->background->GetComponent<RectTransform>()->position(), glm::vec2(300, 200));
    stick->OnPointerUp(At({330, 240}));
    EXPECT_FALSE(stick->joystickOn);
    EXPECT_EQ(Axes(), glm::vec2(0.0f));
    EXPECT_EQ(Tip(), glm::vec2(300, 200));
    EXPECT_FLOAT_EQ(stick->tip->GetComponent<Image>()->color.a, NewJoystick::kDimmedAlpha);
    // The HUD's physics tick walks the hero with the axes.
    const glm::vec3 before = hud->player->transform().position();
    stick->OnPointerDown(At({300, 200}));
    stick->OnPointerDrag(At({400, 200}));
    tw.StepSeconds(0.5);
    EXPECT_GT(hud->player->transform().position().x, before.x + 0.5f);
    EXPECT_TRUE(tw.LogContains("TriesMovingInIM"));
}

TEST_F(JoystickTest, OnlyHorizontalKeepsTheKnobOnTheStartLineAndHasNoVerticalAxis) {
    // Activation registers the axes that axesToUse names, so the option is changed while the
    // object is off and applies when it comes back on.
    hud->flow.joystick->SetActive(false);
    EXPECT_FALSE(input->AxisExists(kHorizontalAxis)) << "deactivation removes the axes";
    stick->axesToUse = NewJoystick::AxisOption::OnlyHorizontal;
    hud->flow.joystick->SetActive(true);
    EXPECT_TRUE(input->AxisExists(kHorizontalAxis));
    EXPECT_FALSE(input->AxisExists(kVerticalAxis));
    stick->OnPointerDown(At({300, 200}));
    // The drag is (50, 90), about 103 long. The vertical part is dropped before the range is
    // applied; otherwise the clamp would pull the horizontal part below 50 and the axis below 0.5.
    stick->OnPointerDrag(At({350, 290}));
    EXPECT_EQ(Tip(), glm::vec2(350, 200));
    EXPECT_FLOAT_EQ(input->GetAxis(kHorizontalAxis), 0.5f);
}

TEST_F(HudTest, ZoomStopsAtItsLimitsAfterOneStep) {
    Build();
    GameObject* camera = w.Find("Main Camera");
    auto* follow = camera->GetComponent<camerafollow>();
    auto* cam = camera->GetComponent<Camera>();
    // A step is 0.1. The first call still moves from 3.25 to 3.15; the second finds the size at
    // its limit and leaves it. The far end mirrors this from 10.95 to 11.05.
    cam->orthographicSize = 3.25f;
    follow->ZoomIn();
    EXPECT_NEAR(cam->orthographicSize, 3.15f, 1e-5f);
    follow->ZoomIn();
    EXPECT_NEAR(cam->orthographicSize, 3.15f, 1e-5f);
    cam->orthographicSize = 10.95f;
    follow->ZoomOut();
    EXPECT_NEAR(cam->orthographicSize, 11.05f, 1e-5f);
    follow->ZoomOut();
    EXPECT_NEAR(cam->orthographicSize, 11.05f, 1e-5f);
    // The mouse wheel: one step per notch, away from the player zooms in.
    ToRoundOne();
    // Well between both limits, so neither can swallow the step.
    cam->orthographicSize = 7.0f;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    w.GetService<Input>()->HandleEvent(wheel);
    tw.StepFrames(1);
    EXPECT_NEAR(cam->orthographicSize, 6.9f, 1e-5f);
    // A second frame without a new event shows that the wheel movement is not applied again.
    tw.StepFrames(1);
    EXPECT_NEAR(cam->orthographicSize, 6.9f, 1e-5f) << "the notch is spent";
}

TEST_F(HudTest, HealthBarWarnsBelowThirtyPercentOnly) {
    Build();
    ToRoundOne();
    auto* bar = hud->healthBar->GetComponent<Slider>();
    auto* animator = hud->healthBar->GetComponent<Animator>();
    bar->maxValue = 200.0f;
    // The limit itself is still normal: 60 / 200 is 30 %, while 59.9 / 200 is 29.95 % and warns.
    // No frame is stepped before the state is read, so SetValue itself has to switch it.
    bar->SetValue(60.0f);  // exactly 30 %
    EXPECT_TRUE(animator->IsInState(colorChange::kNormalHP));
    bar->SetValue(59.9f);
    EXPECT_TRUE(animator->IsInState(colorChange::kLowHP));
    // Lets the warning advance, so that a restart by the next SetValue would show as a normalized
    // time near zero.
    tw.StepSeconds(0.3);
    bar->SetValue(40.0f);  // same band: the warning keeps running, not restarted
    EXPECT_TRUE(animator->IsInState(colorChange::kLowHP));
    EXPECT_GT(animator->normalizedTime(), 0.1f);
    bar->SetValue(150.0f);
    EXPECT_TRUE(animator->IsInState(colorChange::kNormalHP));
}

TEST_F(HudTest, HitOverlayCoversTheScreen) {
    Build();
    tw.StepFrames(1);
    GameObject* overlay = w.FindWithTag(tag::kDmgTexture);
    ASSERT_NE(overlay, nullptr);
    const glm::ivec2 screen = w.GetService<Renderer>()->screenSize();
    const damageTexture::PixelRect r = overlay->GetComponent<damageTexture>()->pixelInset;
    // The rect starts half a screen left of and below zero and spans the full size: 1280 x 720
    // gives (-640, -360, 1280, 720).
    EXPECT_EQ(r.x, -(screen.x / 2));
    EXPECT_EQ(r.y, -(screen.y / 2));
    EXPECT_EQ(r.width, screen.x);
    EXPECT_EQ(r.height, screen.y);
    EXPECT_EQ(overlay->GetComponent<RectTransform>()->anchorMax, glm::vec2(1.0f));
}

}  // namespace
}  // namespace lf::testing

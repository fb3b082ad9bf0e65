/*
 * Runs four small widgets in a simulated world and checks what they have become after some frames
 * or seconds. Each test has its own TestWorld, adds the component inside a World::BuildScope, lets
 * the scope close and then steps time by hand. The two slideshow tests share MakeSlideshow and
 * differ in the timing they pass.
 */
#include <gtest/gtest.h>

#include <set>

#include "extras/fondo_script.h"
#include "extras/fps_display.h"
#include "extras/particle_disabler.h"
#include "extras/small_widgets.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

FondoScript& MakeSlideshow(TestWorld& tw, int tiempo, int random) {
    // The scope stays open until the return, so the fields set after AddComponent are in place
    // before the script's start reads them on the first stepped frame.
    World::BuildScope build(tw.world());
    GameObject& o = tw->CreateObject("Fondo");
    o.AddComponent<Image>();
    auto& f = o.AddComponent<FondoScript>();
    f.fondo1 = "f1";
    f.fondo2 = "f2";
    f.fondo3 = "f3";
    f.fondo4 = "f4";
    f.TiempoFondos = tiempo;
    f.RandomFondos = random;
    return f;
}

TEST(FondoScript, WithRandomTwoTheCounterIsFixedAndEveryPictureCanComeFirst) {
    std::set<int> firsts;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        TestWorld tw(seed);
        FondoScript& f = MakeSlideshow(tw, 5, 2);
        tw.StepFrames(1);  // start draws the counter (6), then the first tick counts it down
        firsts.insert(f.currentBackgroundNumber());
        EXPECT_EQ(f.counter(), 5);
        const int first = f.currentBackgroundNumber();
        tw.StepFrames(4);  // reaches 1: flash, next picture, counter drawn again
        // Pictures are numbered 1 to 4 and wrap round: 3 % 4 + 1 is 4, and 4 % 4 + 1 is 1.
        const int second = first % 4 + 1;
        EXPECT_EQ(f.currentBackgroundNumber(), second);
        EXPECT_EQ(f.counter(), 6);
        tw.StepFrames(5);
        EXPECT_EQ(f.currentBackgroundNumber(), second % 4 + 1) << "a change every TiempoFondos frames";
    }
    EXPECT_EQ(firsts, (std::set<int>{1, 2, 3, 4}));
}

TEST(FondoScript, ACounterDrawnAtOneOrLessNeverChanges) {
    TestWorld tw;
    // With RandomFondos at 2 the draw adds 1, as 5 became 6 above. Counting down from -2 moves
    // away from 1, the value that triggers a change.
    FondoScript& f = MakeSlideshow(tw, -3, 2);  // counter -2
    tw.StepFrames(1);
    const int first = f.currentBackgroundNumber();
    tw.StepFrames(200);
    EXPECT_EQ(f.currentBackgroundNumber(), first);
}

TEST(FPSDisplay, ASecondOverlayRemovesItselfAndTheFirstKeepsItsSize) {
    TestWorld tw;
    // A Ref tests false once its object is destroyed, so the test can see the second overlay go
    // without touching a dead object.
    Ref<GameObject> first(&tw->CreateObject("FPS"));
    {
        World::BuildScope build(tw.world());
        first->AddComponent<FPSDisplay>();
    }
    tw.StepFrames(300);  // the smoothed frame time settles
    Ref<GameObject> second;
    {
        World::BuildScope build(tw.world());
        second = &tw->CreateObject("FPS again");
        second->AddComponent<FPSDisplay>();
    }
    tw.StepFrames(1);
    EXPECT_FALSE(second);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->keptAcrossScenes());
    const std::string& text = first->GetComponent<FPSDisplay>()->text();
    // rfind at position 0 is a starts-with check. 1000 / 60 gives the 16.7 ms; the truefps figure
    // after the bracket is left unchecked.
    EXPECT_EQ(text.rfind("1280x720 16.7 ms (60 unscaledfps) (", 0), 0u) << text;
    EXPECT_NE(text.find(" truefps)"), std::string::npos) << text;
}

TEST(ParticleDisabler, ReArmsOnEveryActivation) {
    TestWorld tw;
    GameObject& effect = tw->CreateObject("Effect");
    {
        World::BuildScope build(tw.world());
        effect.AddComponent<ParticleDisabler>().TimeAlive = 0.5f;
    }
    for (int use = 0; use < 3; ++use) {
        effect.SetActive(true);
        // 0.45 s is just short of TimeAlive and 0.55 s just past it. The count must begin anew at
        // each activation for the later uses to last this long.
        tw.StepSeconds(0.45);
        EXPECT_TRUE(effect.activeSelf()) << "use " << use;
        tw.StepSeconds(0.1);
        EXPECT_FALSE(effect.activeSelf()) << "use " << use;
        tw.StepSeconds(1.0);  // waits in the pool
    }
}

TEST(SliderText, ShowsTheValueTruncated) {
    // -2.9 tells truncation from rounding down, which would show -3.
    for (auto [value, shown] : {std::pair{2.9f, "2"}, std::pair{-2.9f, "-2"}, std::pair{0.0f, "0"}}) {
        TestWorld tw;
        GameObject& sliderObject = tw->CreateObject("Slider");
        auto& slider = sliderObject.AddComponent<Slider>();
        slider.minValue = -10;
        slider.maxValue = 10;
        slider.SetValue(value);
        GameObject& caption = tw->CreateObject("Caption");
        auto& label = caption.AddComponent<Label>();
        {
            World::BuildScope build(tw.world());
            caption.AddComponent<sliderText>().sliderOBJ = &sliderObject;
        }
        tw.StepFrames(1);
        EXPECT_EQ(label.text, shown);
    }
}

}  // namespace
}  // namespace lf::testing

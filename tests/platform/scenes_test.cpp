/*
 * Checks switching between two registered scenes, directly and through an asynchronous load. Each
 * scene's builder creates one object with its own name, so finding that object tells which scene
 * was built. Both tests build "Menu" first to have a scene to leave, then step frames, since a
 * requested switch takes effect only as frames run.
 */
#include <gtest/gtest.h>

#include "support/test_world.h"

namespace lf::testing {
namespace {

// When prepared is given, the preparation step counts its runs there; the pointer is stored in the
// scene's callback, so the int must still exist when a load runs.
void RegisterTwoScenes(World& w, int* prepared = nullptr) {
    w.scenes.Register({"Menu", 2, [](World& world) { world.CreateObject("MenuThing"); }, nullptr});
    w.scenes.Register({"testscene", 3, [](World& world) { world.CreateObject("MatchThing"); },
                       [prepared](World&) {
                           if (prepared != nullptr) ++*prepared;
                       }});
}

TEST(Scenes, LoadByNameOrIndexReplacesAllButKeptObjectsAtFrameEnd) {
    TestWorld tw;
    RegisterTwoScenes(tw.world());
    tw->scenes.BuildNow(*tw->scenes.FindScene("Menu"));
    GameObject& survivor = tw->CreateObject("Survivor");
    survivor.KeepAcrossScenes();
    // The Ref turns false once its object is destroyed, which shows the exact frame of the switch.
    Ref<GameObject> menuThing(tw->Find("MenuThing"));
    ASSERT_TRUE(menuThing);

    EXPECT_TRUE(tw->scenes.LoadScene("testscene"));
    EXPECT_TRUE(menuThing) << "switches at the end of the frame";
    tw.StepFrames(1);
    EXPECT_FALSE(menuThing);
    EXPECT_NE(tw->Find("MatchThing"), nullptr);
    EXPECT_NE(tw->Find("Survivor"), nullptr);
    EXPECT_EQ(tw->scenes.activeSceneName(), "testscene");

    // The number is the index given at registration, not a position in the list: "Menu" was
    // registered first, with index 2.
    EXPECT_TRUE(tw->scenes.LoadScene(2));
    tw.StepFrames(1);
    EXPECT_EQ(tw->scenes.activeSceneName(), "Menu");
    EXPECT_EQ(tw->Find("MatchThing"), nullptr);

    EXPECT_FALSE(tw->scenes.LoadScene("Nowhere"));
    EXPECT_TRUE(tw.LogContains("There is no scene named \"Nowhere\"."));
}

TEST(Scenes, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    TestWorld tw;
    int prepared = 0;
    RegisterTwoScenes(tw.world(), &prepared);
    tw->scenes.BuildNow(*tw->scenes.FindScene("Menu"));
    auto load = tw->scenes.LoadSceneAsync("testscene");
    ASSERT_NE(load, nullptr);
    // Must be cleared before the first frame is stepped, or the load may activate the scene by
    // itself.
    load->allowSceneActivation = false;

    std::vector<float> progress;
    for (int i = 0; i < 10; ++i) {
        tw.StepFrames(1);
        progress.push_back(load->progress);
    }
    EXPECT_EQ(prepared, 1);
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_GE(progress.back(), 0.89f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(tw->scenes.activeSceneName(), "Menu");

    load->allowSceneActivation = true;
    tw.StepFrames(1);
    EXPECT_TRUE(load->isDone);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_EQ(tw->scenes.activeSceneName(), "testscene");
}

}  // namespace
}  // namespace lf::testing

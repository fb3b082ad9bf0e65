#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "recorder.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Calls = std::vector<std::string>;

TEST(Lifecycle, BuiltObjectsGetCreateActivateThenStartBeforeFirstTick) {
    Calls calls;  // outlives the world, whose teardown still records
    TestWorld tw;
    {
        World::BuildScope build(tw.world());
        GameObject& parent = tw->CreateObject("parent");
        AddRecorder(parent, calls, "p");
        GameObject& child = tw->CreateObject("child", &parent);
        AddRecorder(child, calls, "c");
        EXPECT_TRUE(calls.empty()) << "nothing runs while the build is open";
    }
    EXPECT_THAT(calls, ElementsAre("p:Create", "p:Activate", "c:Create", "c:Activate"));
    calls.clear();

    // One frame of 0.02 s: one physics tick, then the frame's ticks.
    tw.StepFrames(1, 0.02);
    EXPECT_THAT(calls, ElementsAre("p:Start", "c:Start", "p:PhysicsTick", "c:PhysicsTick", "p:Tick",
                                   "c:Tick", "p:LateTick", "c:LateTick"));
}

TEST(Lifecycle, ComponentAddedToALiveObjectInsideABuildWaitsForTheBuild) {
    Calls calls;
    TestWorld tw;
    GameObject& live = tw->CreateObject("live");
    {
        World::BuildScope build(tw.world());
        AddRecorder(live, calls, "r");  // fields are set after AddComponent returns
        EXPECT_TRUE(calls.empty());
    }
    EXPECT_THAT(calls, ElementsAre("r:Create", "r:Activate"));
}

TEST(Lifecycle, ActivationRunsInsideSetActiveAndFollowsAncestors) {
    Calls calls;  // outlives the world, whose teardown still records
    TestWorld tw;
    GameObject* parent;
    GameObject* child;
    {
        World::BuildScope build(tw.world());
        parent = &tw->CreateObject("parent");
        child = &tw->CreateObject("child", parent);
        AddRecorder(*child, calls, "c");
        parent->SetActive(false);  // built inactive, as pooled objects are
    }
    EXPECT_TRUE(calls.empty()) << "an object built inactive is not created yet";
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());

    parent->SetActive(true);
    EXPECT_THAT(calls, ElementsAre("c:Create", "c:Activate"));
    calls.clear();

    parent->SetActive(false);
    EXPECT_THAT(calls, ElementsAre("c:Deactivate"));
    calls.clear();

    // Switching the child itself while its parent is off changes nothing yet.
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_TRUE(calls.empty());
    child->SetActive(true);
    EXPECT_THAT(calls, ElementsAre("c:Activate"));
}

TEST(Lifecycle, StartRunsOnceEvenAcrossReactivation) {
    Calls calls;  // outlives the world, whose teardown still records
    TestWorld tw;
    GameObject* built;
    {
        World::BuildScope build(tw.world());
        built = &tw->CreateObject("o");
        AddRecorder(*built, calls, "o");
    }
    GameObject& o = *built;
    tw.StepFrames(1);
    o.SetActive(false);
    o.SetActive(true);
    tw.StepFrames(1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "o:Start"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "o:Activate"), 2);
}

TEST(Lifecycle, DisabledBehaviourSkipsTicksAndResumes) {
    Calls calls;  // outlives the world, whose teardown still records
    TestWorld tw;
    GameObject& o = tw->CreateObject("o");
    Recorder& r = AddRecorder(o, calls, "o");
    tw.StepFrames(1);
    calls.clear();
    r.SetEnabled(false);
    EXPECT_THAT(calls, ElementsAre("o:Deactivate"));
    tw.StepFrames(3);
    EXPECT_THAT(calls, ElementsAre("o:Deactivate"));
    r.SetEnabled(true);
    EXPECT_THAT(calls, ElementsAre("o:Deactivate", "o:Activate"));
}

// A behaviour that activates another object during its tick: that one joins the next phase.
class Activator : public Behaviour {
public:
    GameObject* target = nullptr;
    void OnTick() override {
        if (target != nullptr && !target->activeSelf()) target->SetActive(true);
    }
};

TEST(Lifecycle, ActivatedDuringAPhaseJoinsFromTheNextPhase) {
    Calls calls;  // outlives the world, whose teardown still records
    TestWorld tw;
    GameObject& a = tw->CreateObject("a");
    GameObject& b = tw->CreateObject("b");
    AddRecorder(b, calls, "b");
    b.SetActive(false);
    calls.clear();
    a.AddComponent<Activator>().target = &b;
    tw.StepFrames(1, 0.001);  // no physics tick in this frame
    EXPECT_THAT(calls, ElementsAre("b:Activate", "b:Start", "b:LateTick"));
}

TEST(Lifecycle, DestroyIsDeferredChildrenFirstAndHandlesGoMissing) {
    Calls calls;  // outlives the world, whose teardown still records
    TestWorld tw;
    GameObject& parent = tw->CreateObject("parent");
    AddRecorder(parent, calls, "p");
    GameObject& child = tw->CreateObject("child", &parent);
    Recorder& childRecorder = AddRecorder(child, calls, "c");
    Ref<GameObject> parentRef(&parent);
    Ref<GameObject> childRef(&child);
    Ref<Recorder> recorderRef(&childRecorder);
    tw.StepFrames(1);
    calls.clear();

    tw->Destroy(&parent);
    EXPECT_TRUE(parentRef) << "still there until the end of the frame";
    EXPECT_TRUE(calls.empty());
    tw.StepFrames(1, 0.001);
    EXPECT_THAT(calls, ElementsAre("p:Tick", "c:Tick", "p:LateTick", "c:LateTick", "p:Deactivate",
                                   "c:Deactivate", "c:Destroyed", "p:Destroyed"));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorderRef);
    EXPECT_EQ(parentRef.get(), nullptr);

    // A new object reusing the slot does not revive the old handle.
    GameObject& fresh = tw->CreateObject("fresh");
    EXPECT_FALSE(parentRef);
    EXPECT_TRUE(Ref<GameObject>(&fresh));
}

TEST(Lifecycle, DelayedDestroyWaitsForGameTime) {
    TestWorld tw;
    GameObject& o = tw->CreateObject("o");
    Ref<GameObject> ref(&o);
    tw->Destroy(&o, 0.5f);
    tw.StepSeconds(0.45);
    EXPECT_TRUE(ref);
    tw.StepSeconds(0.1);
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, DestroyingAComponentLeavesTheObject) {
    Calls calls;  // outlives the world, whose teardown still records
    TestWorld tw;
    GameObject& o = tw->CreateObject("o");
    Recorder& r = AddRecorder(o, calls, "o");
    Ref<Recorder> ref(&r);
    tw->Destroy(&r);
    tw.StepFrames(1, 0.001);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(calls.back(), "o:Destroyed");
}

TEST(Lifecycle, BehavioursRunInCreationOrder) {
    Calls calls;  // outlives the world, whose teardown still records
    TestWorld tw;
    GameObject& late = tw->CreateObject("late");
    GameObject& early = tw->CreateObject("early");
    AddRecorder(early, calls, "1");
    AddRecorder(late, calls, "2");
    AddRecorder(early, calls, "3");
    // Re-activating does not move a behaviour to the end.
    early.SetActive(false);
    early.SetActive(true);
    calls.clear();
    tw.StepFrames(1, 0.001);
    Calls ticks;
    for (auto& c : calls)
        if (c.ends_with(":Tick")) ticks.push_back(c);
    EXPECT_THAT(ticks, ElementsAre("1:Tick", "2:Tick", "3:Tick"));
}

// A service may add services while the frame calls them (the frame-rate overlay adds its state
// when the player turns it on from a click, inside the window's frame start). The list grows
// past its room; the frame goes on over every service, the new ones included.
TEST(Lifecycle, AServiceAddedDuringTheFrameIsCalledForTheRestOfIt) {
    struct Counter final : Service {
        explicit Counter(int& ends) : ends(ends) {}
        void OnEndFrame() override { ++ends; }
        int& ends;
    };
    struct Adder final : Service {
        Adder(World& w, int& ends) : world(w), ends(ends) {}
        void OnFrameStart() override {
            if (added) return;
            added = true;
            for (int i = 0; i < 64; ++i) world.AddService<Counter>(ends);
        }
        World& world;
        int& ends;
        bool added = false;
    };
    int ends = 0;
    TestWorld tw;
    tw->AddService<Adder>(tw.world(), ends);
    tw.StepFrames(1);
    EXPECT_EQ(64, ends);
    tw.StepFrames(1);
    EXPECT_EQ(128, ends);
}

}  // namespace
}  // namespace lf::testing

// Beam events: enter, stay and exit per pass, listener registration, destruction, off-screen
// lights, the event emitter and the per-world listener lists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_light_queries.h"
#include "light_test_support.h"
#include "lights/light2d.h"
#include "lights/light2d_event_emitter.h"
#include "lights/light_registry.h"
#include "platform/render/mesh.h"
#include "support/test_world.h"

namespace lf {
namespace {

using testing::BuildLight;

// Writes down every event it hears as "enter a", "stay a", "exit a".
class Recorder : public Behaviour {
public:
    std::vector<std::string> heard;
    const Light2D* only = nullptr;  // hear only this light when set

    void OnEnter(Light2D* l, GameObject* o) { Note("enter", l, o); }
    void OnStay(Light2D* l, GameObject* o) { Note("stay", l, o); }
    void OnExit(Light2D* l, GameObject* o) { Note("exit", l, o); }

    void ListenToAll() {
        Light2D::RegisterEventListener(LightEventListenerType::OnEnter, Light2DEvent::Bind(this, &Recorder::OnEnter));
        Light2D::RegisterEventListener(LightEventListenerType::OnStay, Light2DEvent::Bind(this, &Recorder::OnStay));
        Light2D::RegisterEventListener(LightEventListenerType::OnExit, Light2DEvent::Bind(this, &Recorder::OnExit));
    }
    std::vector<std::string> Take() { return std::exchange(heard, {}); }

private:
    void Note(const char* what, Light2D* l, GameObject* o) {
        if (only == nullptr || l == only) heard.push_back(std::string(what) + " " + o->name);
    }
};

using Events = std::vector<std::string>;

class LightEventsTest : public ::testing::Test {
protected:
    LightEventsTest() {
        recorder = &tw->CreateObject("recorder").AddComponent<Recorder>();
        recorder->ListenToAll();
    }
    // A light of radius 5 at the origin that raises events.
    Light2D& EventLight(bool useEvents = true) {
        return BuildLight(tw.world(), [&](Light2D& l) {
            l.lightRadius = 5.0f;
            l.useEvents = useEvents;
        });
    }
    Events Frame() {
        tw.StepFrames(1);
        return recorder->Take();
    }
    testing::TestWorld tw;
    testing::FakeLightQueries physics{tw.world()};
    Camera& camera = testing::AddCamera(tw.world());
    Recorder* recorder;
};

TEST_F(LightEventsTest, ObjectEntersStaysAndLeaves) {
    testing::FakeBox& zombie = physics.AddBox("zombie", {3, 0, 0}, {0.3f, 0.3f, 0}, true);
    Light2D& light = EventLight();
    EXPECT_EQ(Frame(), (Events{"enter zombie"}));
    EXPECT_EQ(Frame(), (Events{"stay zombie"}));  // no rebuild: the last hit set again
    zombie.transform().Translate({0, 0.5f, 0});
    EXPECT_EQ(Frame(), (Events{"stay zombie"}));  // rebuilt, still hit
    zombie.transform().SetPosition({3, 20, 0});
    EXPECT_EQ(Frame(), (Events{"exit zombie"}));
    EXPECT_TRUE(light.identifiedObjects.empty());
    EXPECT_EQ(Frame(), Events{});
}

TEST_F(LightEventsTest, AHitOnABodyReportsTheBodysObject) {
    GameObject& hero = tw->CreateObject("hero");
    testing::FakeBox& part = physics.AddBox("hero arm", {3, 0, 0}, {0.3f, 0.3f, 0}, true);
    part.reported = &hero;
    EventLight();
    EXPECT_EQ(Frame(), (Events{"enter hero"}));
}

TEST_F(LightEventsTest, TwoObjectsLeavingTogetherBothExitInEntryOrder) {
    testing::FakeBox& a = physics.AddBox("a", {3, 0, 0}, {0.3f, 0.3f, 0}, true);
    testing::FakeBox& b = physics.AddBox("b", {-3, 0, 0}, {0.3f, 0.3f, 0}, true);
    Light2D& light = EventLight();
    // Hit order follows the outline, which starts at local -x: b first.
    EXPECT_EQ(Frame(), (Events{"enter b", "enter a"}));
    a.transform().SetPosition({30, 0, 0});
    b.transform().SetPosition({-30, 0, 0});
    EXPECT_EQ(Frame(), (Events{"exit b", "exit a"}));
    EXPECT_TRUE(light.identifiedObjects.empty());
}

TEST_F(LightEventsTest, EntersAndStaysComeBeforeExits) {
    testing::FakeBox& a = physics.AddBox("a", {3, 0, 0}, {0.3f, 0.3f, 0}, true);
    EventLight();
    Frame();
    a.transform().SetPosition({30, 0, 0});
    physics.AddBox("b", {0, -2, 0}, {0.3f, 0.3f, 0}, true);
    EXPECT_EQ(Frame(), (Events{"enter b", "exit a"}));
}

TEST_F(LightEventsTest, LightWithoutEventsRaisesAndRecordsNothing) {
    physics.AddBox("zombie", {3, 0, 0}, {0.3f, 0.3f, 0}, true);
    Light2D& light = EventLight(false);
    EXPECT_EQ(Frame(), Events{});
    EXPECT_TRUE(light.unidentifiedObjects.empty());
    EXPECT_TRUE(light.identifiedObjects.empty());
}

TEST_F(LightEventsTest, HiddenLightCatchesUpWhenShownAgain) {
    testing::FakeBox& a = physics.AddBox("a", {3, 0, 0}, {0.3f, 0.3f, 0}, true);
    Light2D& light = EventLight();
    EXPECT_EQ(Frame(), (Events{"enter a"}));
    light.ToggleLight(false);
    Frame();  // the renderer is switched off in this late tick, after this frame's pass
    a.transform().SetPosition({30, 0, 0});
    EXPECT_EQ(Frame(), Events{});  // not visible: no rebuild, no events
    EXPECT_EQ(Frame(), Events{});
    light.ToggleLight(false);
    Events shown = Frame();  // switched on in this late tick; seen from this or the next frame
    for (const std::string& e : Frame()) shown.push_back(e);
    EXPECT_EQ(shown, (Events{"exit a"}));
}

TEST_F(LightEventsTest, LightOffCameraCatchesUpWhenSeenAgain) {
    testing::FakeBox& a = physics.AddBox("a", {3, 0, 0}, {0.3f, 0.3f, 0}, true);
    Light2D& light = EventLight();
    EXPECT_EQ(Frame(), (Events{"enter a"}));
    camera.transform().SetPosition({500, 0, 500});  // the light is off screen
    EXPECT_EQ(Frame(), Events{});
    a.transform().SetPosition({30, 0, 0});
    EXPECT_EQ(Frame(), Events{});
    EXPECT_EQ(light.identifiedObjects.size(), 1u);  // kept while not drawn
    EXPECT_EQ(Light2D::TotalLightsRendered(tw.world()), 0);
    camera.transform().SetPosition({0, 0, 0});
    EXPECT_EQ(Frame(), (Events{"exit a"}));
}

TEST_F(LightEventsTest, ListenerRegisteredTwiceIsCalledTwice) {
    physics.AddBox("a", {3, 0, 0}, {0.3f, 0.3f, 0}, true);
    EventLight();
    Frame();
    const Light2DEvent stay = Light2DEvent::Bind(recorder, &Recorder::OnStay);
    Light2D::RegisterEventListener(LightEventListenerType::OnStay, stay);
    EXPECT_EQ(Frame(), (Events{"stay a", "stay a"}));
    Light2D::UnregisterEventListener(LightEventListenerType::OnStay, stay);
    EXPECT_EQ(Frame(), (Events{"stay a"}));
    Light2D::UnregisterEventListener(LightEventListenerType::OnStay, stay);
    EXPECT_EQ(Frame(), Events{});
    Light2D::UnregisterEventListener(LightEventListenerType::OnStay, stay);  // none left: nothing
    // Another handler of the same receiver is a different listener.
    Light2D::UnregisterEventListener(LightEventListenerType::OnStay, Light2DEvent::Bind(recorder, &Recorder::OnEnter));
    EXPECT_EQ(Frame(), Events{});
}

TEST_F(LightEventsTest, UnknownEventTypesAreIgnored) {
    const auto bogus = static_cast<LightEventListenerType>(7);
    LightRegistry& reg = LightRegistry::Of(tw.world());
    const size_t before = reg.onBeamEnter.size() + reg.onBeamStay.size() + reg.onBeamExit.size();
    Light2D::RegisterEventListener(bogus, Light2DEvent::Bind(recorder, &Recorder::OnEnter));
    Light2D::UnregisterEventListener(bogus, Light2DEvent::Bind(recorder, &Recorder::OnEnter));
    EXPECT_EQ(reg.onBeamEnter.size() + reg.onBeamStay.size() + reg.onBeamExit.size(), before);
    Light2D& light = EventLight(false);
    light.TriggerBeamEvent(bogus, &light.gameObject());
    light.TriggerBeamEvent(LightEventListenerType::OnExit, &light.gameObject());  // ignores useEvents
    EXPECT_EQ(recorder->Take(), (Events{"exit light"}));
}

// Registers a second listener from inside an event call.
class Joiner : public Behaviour {
public:
    Recorder* late = nullptr;
    int calls = 0;
    void OnEnter(Light2D*, GameObject*) {
        ++calls;
        Light2D::RegisterEventListener(LightEventListenerType::OnEnter, Light2DEvent::Bind(late, &Recorder::OnEnter));
        Light2D::UnregisterEventListener(LightEventListenerType::OnEnter, Light2DEvent::Bind(this, &Joiner::OnEnter));
    }
};

TEST_F(LightEventsTest, RegistrationDuringACallTakesEffectFromTheNextCall) {
    Recorder& late = tw->CreateObject("late").AddComponent<Recorder>();
    Joiner& joiner = tw->CreateObject("joiner").AddComponent<Joiner>();
    joiner.late = &late;
    Light2D::RegisterEventListener(LightEventListenerType::OnEnter, Light2DEvent::Bind(&joiner, &Joiner::OnEnter));
    Recorder& after = tw->CreateObject("after").AddComponent<Recorder>();
    Light2D::RegisterEventListener(LightEventListenerType::OnEnter, Light2DEvent::Bind(&after, &Recorder::OnEnter));
    physics.AddBox("a", {3, 0, 0}, {0.3f, 0.3f, 0}, true);
    physics.AddBox("b", {-3, 0, 0}, {0.3f, 0.3f, 0}, true);
    EventLight();
    tw.StepFrames(1);
    // The joiner left and the late listener joined during the first call ("enter b"): the first
    // call still reached everyone it started with, the second used the new list.
    EXPECT_EQ(joiner.calls, 1);
    EXPECT_EQ(after.heard, (Events{"enter b", "enter a"}));
    EXPECT_EQ(late.heard, (Events{"enter a"}));
}

TEST_F(LightEventsTest, DestroyingALightSendsExitsForEveryObjectInIt) {
    for (glm::vec3 p : {glm::vec3(3, 0, 0), glm::vec3(0, 3, 0), glm::vec3(-3, 0, 0)})
        physics.AddBox(p.x > 0 ? "x" : p.y > 0 ? "y" : "w", p, {0.3f, 0.3f, 0}, true);
    Light2D& light = EventLight();
    Frame();
    ASSERT_EQ(light.identifiedObjects.size(), 3u);
    // The frame's own pass still runs; the exits come at the end of the frame, in entry order
    // (along the outline, which starts at local -x).
    tw.world().Destroy(&light.gameObject());
    EXPECT_EQ(Frame(), (Events{"stay w", "stay x", "stay y", "exit w", "exit x", "exit y"}));
}

TEST_F(LightEventsTest, DestroyedReceiverIsNotCalled) {
    physics.AddBox("a", {3, 0, 0}, {0.3f, 0.3f, 0}, true);
    EventLight();
    tw.world().Destroy(&recorder->gameObject());
    tw.StepFrames(3);  // would crash on a dangling receiver
    SUCCEED();
}

TEST_F(LightEventsTest, ListenersBelongToTheirWorld) {
    testing::TestWorld other;
    testing::FakeLightQueries otherPhysics(other.world());
    testing::AddCamera(other.world());
    otherPhysics.AddBox("stranger", {3, 0, 0}, {0.3f, 0.3f, 0}, true);
    BuildLight(other.world(), [](Light2D& l) {
        l.lightRadius = 5.0f;
        l.useEvents = true;
    });
    other.StepFrames(2);
    EXPECT_TRUE(recorder->heard.empty());
    EXPECT_EQ(LightRegistry::Of(other.world()).onBeamEnter.size(), 0u);
}

TEST_F(LightEventsTest, EmitterSeesObjectsBehindAWall) {
    // A wall between the light and the zombie stops every ray, but the emitter tests the area.
    physics.AddBox("wall", {1, 0, 0}, {0.1f, 3, 0}, true);
    testing::FakeBox& zombie = physics.AddBox("zombie", {2.1f, 0, 0}, {0.2f, 0.2f, 0}, true);  // touches the 4 x 4 square
    Light2D& light = BuildLight(tw.world(), [](Light2D& l) { l.lightRadius = 2.0f; });  // no events of its own
    auto& emitter = light.gameObject().AddComponent<Light2D_EventEmitter>();
    recorder->only = &light;
    tw.StepFrames(1);  // the emitter starts
    EXPECT_EQ(emitter.kLight.get(), &light);
    EXPECT_EQ(recorder->Take(), (Events{"enter wall", "enter zombie"}));
    EXPECT_EQ(Frame(), (Events{"stay wall", "stay zombie"}));
    zombie.transform().SetPosition({2.5f, 0, 0});
    EXPECT_EQ(Frame(), (Events{"stay wall", "exit zombie"}));
}

TEST_F(LightEventsTest, EmitterHonoursItsLayer) {
    physics.AddBox("ghost", {1, 0, 0}, {0.2f, 0.2f, 0}, true, /*layer=*/5);
    Light2D& light = BuildLight(tw.world(), [](Light2D& l) { l.lightRadius = 2.0f; });
    auto& emitter = light.gameObject().AddComponent<Light2D_EventEmitter>();
    emitter.eventLayer = ~(1u << 5);
    tw.StepFrames(2);
    EXPECT_TRUE(recorder->heard.empty());
}

TEST_F(LightEventsTest, AListenerAboutAnObjectHearsOnlyThatObjectAfterTheOthers) {
    testing::FakeBox& a = physics.AddBox("a", {3, 0, 0}, {0.3f, 0.3f, 0}, true);
    physics.AddBox("b", {-3, 0, 0}, {0.3f, 0.3f, 0}, true);
    // Both write into one list, so the order between them shows.
    Recorder& aboutA = tw->CreateObject("about a").AddComponent<Recorder>();
    const Light2DEvent enter = Light2DEvent::Bind(&aboutA, &Recorder::OnEnter);
    const Light2DEvent stay = Light2DEvent::Bind(&aboutA, &Recorder::OnStay);
    Light2D::RegisterEventListener(LightEventListenerType::OnEnter, a.gameObject(), enter);
    Light2D::RegisterEventListener(LightEventListenerType::OnStay, a.gameObject(), stay);
    Light2D::RegisterEventListener(LightEventListenerType::OnStay, a.gameObject(), stay);  // twice: called twice
    EventLight();
    EXPECT_EQ(Frame(), (Events{"enter b", "enter a"}));
    EXPECT_EQ(aboutA.Take(), (Events{"enter a"}));
    EXPECT_EQ(Frame(), (Events{"stay b", "stay a"}));
    EXPECT_EQ(aboutA.Take(), (Events{"stay a", "stay a"}));

    LightRegistry& reg = LightRegistry::Of(tw.world());
    const size_t listening = reg.onBeamStay.size();
    // Removing with another object, or a listener never added, changes nothing.
    Light2D::UnregisterEventListener(LightEventListenerType::OnStay, recorder->gameObject(), stay);
    Light2D::UnregisterEventListener(LightEventListenerType::OnStay, a.gameObject(), enter);
    Light2D::UnregisterEventListener(LightEventListenerType::OnStay, stay);  // not one of every object's
    EXPECT_EQ(reg.onBeamStay.size(), listening);
    Light2D::UnregisterEventListener(LightEventListenerType::OnStay, a.gameObject(), stay);
    Light2D::UnregisterEventListener(LightEventListenerType::OnStay, a.gameObject(), stay);
    EXPECT_EQ(reg.onBeamStay.size(), listening - 2);
    EXPECT_EQ(Frame(), (Events{"stay b", "stay a"}));
    EXPECT_EQ(aboutA.Take(), Events{});
}

// Leaves its object's list from inside a call, adding another listener about the same object.
class Handover : public Behaviour {
public:
    Recorder* next = nullptr;
    GameObject* about = nullptr;
    int calls = 0;
    void OnStay(Light2D*, GameObject*) {
        ++calls;
        Light2D::UnregisterEventListener(LightEventListenerType::OnStay, *about, Light2DEvent::Bind(this, &Handover::OnStay));
        Light2D::RegisterEventListener(LightEventListenerType::OnStay, *about, Light2DEvent::Bind(next, &Recorder::OnStay));
    }
};

TEST_F(LightEventsTest, AnObjectsListenersChangedDuringACallChangeFromTheNextCall) {
    testing::FakeBox& a = physics.AddBox("a", {3, 0, 0}, {0.3f, 0.3f, 0}, true);
    Recorder& next = tw->CreateObject("next").AddComponent<Recorder>();
    Handover& handover = tw->CreateObject("handover").AddComponent<Handover>();
    handover.next = &next;
    handover.about = &a.gameObject();
    Recorder& after = tw->CreateObject("after").AddComponent<Recorder>();
    Light2D::RegisterEventListener(LightEventListenerType::OnStay, a.gameObject(),
                                   Light2DEvent::Bind(&handover, &Handover::OnStay));
    Light2D::RegisterEventListener(LightEventListenerType::OnStay, a.gameObject(),
                                   Light2DEvent::Bind(&after, &Recorder::OnStay));
    EventLight();
    Frame();  // enter
    Frame();  // the first stay: the handover leaves, the next joins
    EXPECT_EQ(handover.calls, 1);
    EXPECT_EQ(after.Take(), (Events{"stay a"}));
    EXPECT_EQ(next.Take(), Events{});
    Frame();
    EXPECT_EQ(handover.calls, 1);
    EXPECT_EQ(after.Take(), (Events{"stay a"}));
    EXPECT_EQ(next.Take(), (Events{"stay a"}));
}

TEST_F(LightEventsTest, AListenerAboutAFreedObjectHearsNothingOfItsSuccessor) {
    GameObject& gone = tw->CreateObject("gone");
    Recorder& aboutGone = tw->CreateObject("about gone").AddComponent<Recorder>();
    Light2D::RegisterEventListener(LightEventListenerType::OnEnter, gone,
                                   Light2DEvent::Bind(&aboutGone, &Recorder::OnEnter));
    const uint32_t slot = gone.id().slot;
    tw.world().Destroy(&gone);
    tw.StepFrames(1);
    // The freed slot is taken again by a new object, which the light then hits.
    testing::FakeBox& newcomer = physics.AddBox("newcomer", {3, 0, 0}, {0.3f, 0.3f, 0}, true);
    ASSERT_EQ(newcomer.gameObject().id().slot, slot);
    EventLight();
    EXPECT_EQ(Frame(), (Events{"enter newcomer"}));
    EXPECT_EQ(aboutGone.Take(), Events{});
}

}  // namespace
}  // namespace lf

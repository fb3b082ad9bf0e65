/*
 * Feeds JSON animation sets to the AnimationLibrary and checks what an Animator then does with
 * them: which state it is in, which values its tracks write to components on its own object or on
 * children reached by path, and which events it sends as messages. Some tests call Advance with
 * exact times; others step the whole TestWorld, so that enabling, pausing and unscaled time take
 * part. A set must be in the library, or in its directory, before an animator plays from it. The
 * last test loads the shipped sets instead of inline ones.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/animation/animation_set.h"
#include "platform/animation/animator.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

using ::testing::ElementsAre;

// Writes down the named messages its object receives, with the game time.
class MessageLog : public Behaviour {
public:
    // Lines in order of arrival; tests compare the whole list, so an extra or repeated event fails
    // them too.
    std::vector<std::string> got;
    // Adds the argument to the name in a form that shows its type: a float in round brackets, an
    // int in square ones, and just the name for any other argument.
    bool OnMessage(std::string_view name, const MessageArg& arg) override {
        std::string line(name);
        // Ten times the value keeps one decimal without to_string's long fraction: 1.5 becomes
        // "(15)".
        if (const float* f = std::get_if<float>(&arg)) line += "(" + std::to_string(static_cast<int>(*f * 10)) + ")";
        if (const int* i = std::get_if<int>(&arg)) line += "[" + std::to_string(*i) + "]";
        got.push_back(line);
        return true;
    }
};

// The tests below depend on these times. Walk gives no duration; its four frames at 10 fps make a
// 0.4 s loop. Attack ends at 0.5 s, the same moment as its last event, and Run has no tracks, so
// only its time can be observed.
constexpr const char* kZombieSet = R"({
  "default": "Walk",
  "parameters": { "attacking": false, "speed": 1.0 },
  "states": {
    "Walk": { "loop": true, "tracks": [ { "property": "sprite", "fps": 10, "frames": ["w0", "w1", "w2", "w3"] } ],
              "events": [ { "time": 0.2, "name": "Step" } ],
              "transitions": [ { "to": "Attack", "when": [ { "param": "attacking", "is": true } ] } ] },
    "Attack": { "duration": 0.5,
                "tracks": [ { "property": "sprite", "keys": [[0, "a0"], [0.25, "a1"]] } ],
                "events": [ { "time": 0, "name": "Swing" }, { "time": 0.3, "name": "Hit", "arg": 1.5 },
                           { "time": 0.5, "name": "Done", "intArg": 2 } ],
                "transitions": [ { "to": "Walk", "onEnd": true } ] },
    "Run": { "duration": 1, "loop": true }
  },
  "anyState": [ { "to": "Run", "when": [ { "param": "speed", "greater": 2.5 } ] } ]
})";

// A zombie with an image to animate and a log for its events. The pointers refer to things the
// world owns, so they are good only as long as tw.
struct AnimScene {
    TestWorld tw;
    GameObject* object = nullptr;
    Image* image = nullptr;
    Animator* animator = nullptr;
    MessageLog* log = nullptr;

    // The set goes into the library first, and the build scope stays open to the end of the
    // constructor, so animationSet is already filled in when the object is finished. That is why a
    // test can find Walk and its first frame without a tick.
    explicit AnimScene(const char* json = kZombieSet) {
        EXPECT_TRUE(tw->GetService<AnimationLibrary>()->AddFromJson("zombie", json));
        World::BuildScope build(tw.world());
        object = &tw->CreateObject("Zombie");
        object->AddComponent<RectTransform>();
        image = &object->AddComponent<Image>();
        log = &object->AddComponent<MessageLog>();
        animator = &object->AddComponent<Animator>();
        animator->animationSet = "zombie";
    }
};

TEST(Animator, PlaysFramesLoopsAndTransitionsOnParametersAndOnEnd) {
    AnimScene s;
    EXPECT_EQ(s.animator->currentStateName(), "Walk");
    EXPECT_EQ(s.image->sprite, "w0") << "the first pose is there before the first tick";
    // At 10 fps, 0.15 s falls in the second frame, which runs from 0.1 to 0.2 s.
    s.animator->Advance(0.15f);
    EXPECT_EQ(s.image->sprite, "w1");
    s.animator->Advance(0.3f);  // 0.45 s into a 0.4 s loop
    EXPECT_EQ(s.image->sprite, "w0");
    // Normalized time is not wrapped at the end of a loop: it reads 1.125 here, one full loop and
    // an eighth, while the sprite has wrapped to w0.
    EXPECT_NEAR(s.animator->normalizedTime(), 0.45f / 0.4f, 1e-4f);

    s.animator->SetBool("attacking", true);
    // The tick only has to be long enough for the condition to be looked at; a0 shows that Attack
    // begins at its start and does not take over Walk's time.
    s.animator->Advance(0.01f);
    EXPECT_TRUE(s.animator->IsInState("Attack"));
    EXPECT_EQ(s.image->sprite, "a0");
    // Cleared while Attack still runs: left true, it would send Walk straight back to Attack after
    // the end. Attack must not stop early because of it either.
    s.animator->SetBool("attacking", false);
    // Goes past the key at 0.25 s but stays short of the end at 0.5 s. Sprite keys switch at their
    // time and hold until the next one.
    s.animator->Advance(0.3f);
    EXPECT_EQ(s.image->sprite, "a1");
    EXPECT_TRUE(s.animator->IsInState("Attack"));
    s.animator->Advance(0.25f);  // reaches its end: back to walking
    EXPECT_TRUE(s.animator->IsInState("Walk"));

    // Any-state transition on a float, not re-entered while it holds.
    s.animator->SetFloat("speed", 3.0f);
    // 3.0 is above the set's limit of 2.5, and Walk itself has no transition to Run.
    s.animator->Advance(0.1f);
    EXPECT_TRUE(s.animator->IsInState("Run"));
    s.animator->Advance(0.1f);
    // The condition still holds on this second tick. Entering Run again would put the time back to
    // 0; 0.1 of its 1 s shows it just ran on.
    EXPECT_NEAR(s.animator->normalizedTime(), 0.1f, 1e-4f);
    EXPECT_FLOAT_EQ(s.animator->GetFloat("speed"), 3.0f);
    // A parameter the set never declared reads as false.
    EXPECT_FALSE(s.animator->GetBool("unknown"));
}

TEST(Animator, EventsArriveAsMessagesAtTheirTimes) {
    AnimScene s;
    // Swing lies at time 0, so entering the state already reaches it, yet it is delivered only by
    // the next Advance.
    s.animator->Play("Attack");
    EXPECT_TRUE(s.log->got.empty()) << "events wait for the tick";
    s.animator->Advance(0.1f);
    EXPECT_THAT(s.log->got, ElementsAre("Swing"));
    // 0.1 + 0.25 = 0.35 s, past Hit at 0.3 s. Swing must not come a second time.
    s.animator->Advance(0.25f);
    EXPECT_THAT(s.log->got, ElementsAre("Swing", "Hit(15)"));
    // At 0.55 s the state is over and its onEnd transition is due; Done, placed exactly at the
    // end, must still be sent.
    s.animator->Advance(0.2f);
    EXPECT_THAT(s.log->got, ElementsAre("Swing", "Hit(15)", "Done[2]"));
    s.log->got.clear();

    // A looping state fires its event once per loop, also across several loops in one long tick.
    s.animator->Play("Walk", 0, 0.0f);
    // Passes the event at 0.2 s once, so the first of the three Steps comes from this tick and the
    // other two from the long one.
    s.animator->Advance(0.25f);
    s.animator->Advance(0.8f);  // 1.05 s: loops at 0.4 and 0.8, events at 0.2, 0.6, 1.0
    EXPECT_THAT(s.log->got, ElementsAre("Step", "Step", "Step"));
}

TEST(Animator, RunsOnGameTimeOrUnscaledTimeAndHoldsItsFrameWhenDisabled) {
    AnimScene s;
    // Six frames bring Walk to its second frame, which starts at 0.1 s.
    s.tw.StepFrames(6);  // 0.1 s
    EXPECT_EQ(s.image->sprite, "w1");
    s.animator->SetEnabled(false);
    // Twelve frames are 0.2 s, enough to pass the Step event at 0.2 s if the animator were
    // running, so the empty log below proves something.
    s.tw.StepFrames(12);
    EXPECT_EQ(s.image->sprite, "w1") << "disabled: the frame is held";
    EXPECT_TRUE(s.log->got.empty()) << "and no events fire";
    s.animator->SetEnabled(true);
    EXPECT_EQ(s.image->sprite, "w1") << "enabling again goes on from the held frame";
    // Another 0.1 s from the held 0.1 s gives 0.2 s and w2; the time spent disabled is not caught
    // up.
    s.tw.StepFrames(6);
    EXPECT_EQ(s.image->sprite, "w2");

    s.tw->clock.timeScale = 0.0f;  // paused: game-time animations stand still
    s.tw.StepFrames(6);
    EXPECT_EQ(s.image->sprite, "w2");
    // Changing the mode alone is enough to go on from 0.2 s to 0.3 s, although the time scale is
    // still 0.
    s.animator->updateMode = AnimatorUpdateMode::UnscaledTime;  // interface popups play on
    s.tw.StepFrames(6);
    EXPECT_EQ(s.image->sprite, "w3");
}

TEST(Animator, SwitchingTheObjectOffAndOnStartsOverUnlessPlayedMeanwhile) {
    AnimScene s;
    s.animator->SetBool("attacking", true);
    // One frame is enough to take the transition, so the reset below starts from something other
    // than the defaults.
    s.tw.StepFrames(1);
    ASSERT_TRUE(s.animator->IsInState("Attack"));
    // Going inactive and active again must reset both the state and the parameters. Were attacking
    // kept, the next tick would lead to Attack again.
    s.object->SetActive(false);
    s.object->SetActive(true);
    EXPECT_TRUE(s.animator->IsInState("Walk")) << "a pooled object comes back fresh";
    EXPECT_FALSE(s.animator->GetBool("attacking"));

    s.object->SetActive(false);
    // Play on an inactive object has to survive the activation that would otherwise start the
    // default state.
    s.animator->Play("Run");  // configured while off, as pools do
    s.object->SetActive(true);
    EXPECT_TRUE(s.animator->IsInState("Run"));

    // Play keeps a state that is already playing; a time restarts it.
    s.animator->Advance(0.5f);
    // Without a time, Play on the current state changes nothing, so callers may repeat it; the
    // time stays at 0.5 of Run's 1 s.
    s.animator->Play("Run");
    EXPECT_NEAR(s.animator->normalizedTime(), 0.5f, 1e-4f);
    s.animator->Play("Run", 0, 0.25f);
    EXPECT_NEAR(s.animator->normalizedTime(), 0.25f, 1e-4f);
}

// A behaviour placed before the animator on its object plays a state when it is activated.
class PlaysOnActivate : public Behaviour {
public:
    // Runs on the first activation and again on each reuse. The null check allows an object that
    // has no animator.
    void OnActivate() override {
        if (Animator* a = gameObject().GetComponent<Animator>()) a->Play("Attack");
    }
};

TEST(Animator, BehavioursActivatedBeforeTheAnimatorCanAlreadyPlay) {
    TestWorld tw;
    ASSERT_TRUE(tw->GetService<AnimationLibrary>()->AddFromJson("zombie", kZombieSet));
    GameObject* zombie;
    {
        World::BuildScope build(tw.world());
        zombie = &tw->CreateObject("Zombie");
        // Added before the animator on purpose: its OnActivate then calls Play on an animator that
        // has not been activated itself yet.
        zombie->AddComponent<PlaysOnActivate>();
        zombie->AddComponent<Animator>().animationSet = "zombie";
        zombie->SetActive(false);  // pooled
    }
    // The object left its build scope inactive, so this is its first activation, and the default
    // state Walk must not replace the Attack just played.
    zombie->SetActive(true);
    EXPECT_TRUE(zombie->GetComponent<Animator>()->IsInState("Attack"));
    zombie->SetActive(false);
    zombie->SetActive(true);  // reused from the pool: its own Play wins over the fresh start
    EXPECT_TRUE(zombie->GetComponent<Animator>()->IsInState("Attack"));
}

TEST(Animator, PropertyTracksAnimateInterfacePanels) {
    // Tracks without a path act on the animator's own object, the others on a child found by names
    // from there, as in "Title/Glow". Colours are given both as hex text and as a list of numbers,
    // and must blend with each other.
    const char* popup = R"({
      "unscaledTime": true,
      "default": "Hidden",
      "states": {
        "Hidden": { "tracks": [ { "property": "alpha", "keys": [[0, 0]] } ] },
        "DeathPopup": { "duration": 0.4, "tracks": [
            { "property": "alpha", "keys": [[0, 0], [0.2, 1]] },
            { "property": "scale", "keys": [[0, [0.5, 0.5]], [0.4, [1, 1]]] },
            { "property": "position", "path": "Title", "keys": [[0, [0, -100]], [0.4, [0, 40]]] },
            { "property": "color", "path": "Title", "keys": [[0, "#ff000080"], [0.4, [0, 1, 0, 1]]] },
            { "property": "fillAmount", "path": "Title", "keys": [[0, 0], [0.4, 1]] },
            { "property": "active", "path": "Title/Glow", "keys": [[0, false], [0.3, true]] } ] }
      }
    })";
    TestWorld tw;
    ASSERT_TRUE(tw->GetService<AnimationLibrary>()->AddFromJson("popup", popup));
    GameObject& canvas = tw->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    RectTransform& panel = CreateUiElement(tw.world(), "deathPopUp", &canvas);
    CanvasGroup& group = panel.gameObject().AddComponent<CanvasGroup>();
    RectTransform& title = CreateUiElement(tw.world(), "Title", &panel.gameObject());
    Image& titleImage = title.gameObject().AddComponent<Image>();
    GameObject& glow = tw->CreateObject("Glow", &title.gameObject());
    Animator& a = panel.gameObject().AddComponent<Animator>();
    // Set only after the panel, its group and its children exist. The default state's pose is
    // applied at once, so the alpha is 0 without a tick.
    a.SetAnimationSet("popup");
    EXPECT_FLOAT_EQ(group.alpha, 0.0f);

    tw->clock.timeScale = 0.0f;  // the match is paused behind the popup
    // Play applies the pose at time 0 straight away, which is why Glow is already off before the
    // first step.
    a.Play("DeathPopup");
    EXPECT_FALSE(glow.activeSelf());
    // Halfway through 0.4 s: scale 0.5 to 1 gives 0.75, y from -100 to 40 gives -30, red from 1 to
    // 0 gives 0.5, and colour alpha from about 0.5 to 1 gives 0.75. The group's alpha has already
    // reached its last key.
    tw.StepSeconds(0.2);
    EXPECT_NEAR(group.alpha, 1.0f, 0.01f);
    EXPECT_NEAR(panel.transform().localScale.x, 0.75f, 0.01f);
    EXPECT_NEAR(title.anchoredPosition.y, -30.0f, 0.5f);
    EXPECT_NEAR(titleImage.color.r, 0.5f, 0.01f);
    EXPECT_NEAR(titleImage.color.a, 0.75f, 0.01f);
    EXPECT_NEAR(titleImage.fillAmount, 0.5f, 0.01f);
    // 0.5 s is past the end of a state that does not loop, so its tracks stay at their last keys.
    // "active" switched at 0.3 s, without blending.
    tw.StepSeconds(0.3);
    EXPECT_TRUE(glow.activeSelf());
    EXPECT_FLOAT_EQ(panel.transform().localScale.y, 1.0f);
    EXPECT_FLOAT_EQ(title.anchoredPosition.y, 40.0f);
}

TEST(Animator, SpriteTracksDriveWorldSprites) {
    TestWorld tw;
    ASSERT_TRUE(tw->GetService<AnimationLibrary>()->AddFromJson("hero", R"({
      "states": { "Hit": { "duration": 0.2, "tracks": [
          { "property": "sprite", "path": "Body", "keys": [[0, "mage_hit"], [0.1, "mage_idle"]] },
          { "property": "color", "path": "Body", "keys": [[0, "#ff0000"], [0.2, "#ffffff"]] },
          { "property": "alpha", "path": "Body", "keys": [[0, 0.5], [0.2, 1]] } ] } } })"));
    GameObject& hero = tw->CreateObject("Player");
    GameObject& body = tw->CreateObject("Body", &hero);
    SpriteRenderer& sprite = body.AddComponent<SpriteRenderer>();
    Animator& a = hero.AddComponent<Animator>();
    // This set names no default; its only state is entered anyway and shows its first sprite.
    a.SetAnimationSet("hero");
    EXPECT_EQ(sprite.sprite, "mage_hit");
    // Exactly on the second sprite key, which already counts. Green is halfway from 0 to 1, and
    // the alpha track, halfway from 0.5 to 1, decides the colour's alpha although the color track
    // writes to the same sprite.
    a.Advance(0.1f);
    EXPECT_EQ(sprite.sprite, "mage_idle");
    EXPECT_NEAR(sprite.color.g, 0.5f, 0.01f);
    EXPECT_NEAR(sprite.color.a, 0.75f, 0.01f);
}

TEST(Animator, BrokenOrMissingSetsAreOneClearErrorNamingTheFile) {
    TestWorld tw;
    lf::testing::TempDir dir;
    auto* lib = tw->GetService<AnimationLibrary>();
    // Points the library at an empty folder, so that Get reads the files written below.
    lib->SetDirectory(dir.path());
    struct Case {
        const char* file;
        const char* text;
        const char* says;
    };
    // Each text breaks one rule, and "says" is the part of the message that names it.
    const Case cases[] = {
        {"truncated", R"({"states": {"A": {"duration": 1)", "not valid JSON"},
        {"nostates", R"({"default": "A"})", "needs \"states\""},
        {"badkey", R"({"states": {"A": {"tracks": [{"property": "alpha", "keys": [[0, "x"]]}]}}})", "must be a number"},
        {"badto", R"({"states": {"A": {"transitions": [{"to": "B", "onEnd": true}]}}})", "unknown state \"B\""},
        {"badprop", R"({"states": {"A": {"tracks": [{"property": "wobble", "keys": [[0, 1]]}]}}})", "unknown property"},
        {"badparam", R"({"states": {"A": {"transitions": [{"to": "A", "when": [{"param": "p", "is": true}]}]}}})", "undeclared parameter"},
    };
    for (const Case& c : cases) {
        // The stream is a temporary that closes at the end of the statement, so the whole text is
        // on disk before Get reads it.
        std::ofstream(dir.path() / (std::string(c.file) + ".json")) << c.text;
        EXPECT_EQ(lib->Get(c.file), nullptr) << c.file;
        const std::string file = (dir.path() / (std::string(c.file) + ".json")).string();
        EXPECT_TRUE(tw.LogContains("The animation set " + file + " is broken")) << c.file;
        EXPECT_TRUE(tw.LogContains(c.says)) << c.file;
    }
    EXPECT_EQ(lib->Get("nowhere"), nullptr);
    EXPECT_TRUE(tw.LogContains("The animation set " + (dir.path() / "nowhere.json").string() + " is missing."));
    // Counted after the first failure; asking again must still return null but add no line.
    const int lines = static_cast<int>(tw->log.lines().size());
    EXPECT_EQ(lib->Get("nowhere"), nullptr);
    EXPECT_EQ(static_cast<int>(tw->log.lines().size()), lines) << "reported once";

    // An animator on a broken set does nothing, and an unknown state is reported once.
    GameObject& o = tw->CreateObject("Thing");
    Animator& a = o.AddComponent<Animator>();
    a.SetAnimationSet("truncated");
    // With no usable set, Play and the ticks must pass quietly and leave the state name empty.
    a.Play("Anything");
    tw.StepFrames(2);
    EXPECT_EQ(a.currentStateName(), "");
    ASSERT_TRUE(lib->AddFromJson("ok", R"({"states": {"A": {}}})"));
    a.SetAnimationSet("ok");
    a.Play("Missing");
    // The repeat must add no second message, and the failed Play leaves the animator in A.
    a.Play("Missing");
    EXPECT_EQ(tw->log.Count("The animation set \"ok\" of \"Thing\" has no state \"Missing\"."), 1);
    EXPECT_TRUE(a.IsInState("A"));
}

}  // namespace
}  // namespace lf::testing

namespace lf::testing {
namespace {

// Uses the library's own directory, so a shipped file that no longer parses fails here under its
// name.
TEST(AnimationAssets, EveryShippedSetLoadsAndThePanelSetsHaveTheGamesStates) {
    TestWorld tw;
    auto* lib = tw->GetService<AnimationLibrary>();
    int sets = 0;
    for (const auto& entry : std::filesystem::directory_iterator(lib->directory())) {
        if (entry.path().extension() != ".json") continue;
        EXPECT_NE(lib->Get(entry.path().stem().string()), nullptr) << entry.path();
        ++sets;
    }
    // Without this an empty folder would pass, as the loop would have checked nothing.
    EXPECT_GE(sets, 2);
    for (const char* name : {"ui_panel", "ui_popup"}) {
        const AnimationSet* set = lib->Get(name);
        ASSERT_NE(set, nullptr) << name;
        EXPECT_TRUE(set->unscaledTime);
        // FindState gives an index, 0 or more when the state exists.
        for (const char* state : {"Load", "DeathPopup", "DeathPopupBack", "ShowLvlUp", "HideLvlUp", "Aparece",
                                  "Desaparece", "TextBoxAnimationIn", "TextBoxAnimationOut", "ShowIMenu",
                                  "HideIMenu", "ShowMMenu", "HideMMenu", "ShowCMenu", "HideCMenu", "LoadScreenAnim"})
            EXPECT_GE(set->FindState(state), 0) << name << " " << state;
    }
    // defaultState is an index into states. The loop above has already ended the test if this set
    // is missing.
    EXPECT_EQ(lib->Get("ui_popup")->states[static_cast<size_t>(lib->Get("ui_popup")->defaultState)].name, "Hidden");
}

}  // namespace
}  // namespace lf::testing

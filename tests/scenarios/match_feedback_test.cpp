// What a player sees and does in a running single-player match beyond the bare rules: zombies
// flash when hit and leave a puff when they die, a window being broken offers its repair with a
// key prompt and is marked at the screen's edge while out of sight, and on desktop the right
// stick or the mouse pointer turns the hero.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "heroes/movement.h"
#include "hud/input_manager.h"
#include "hud/window_alerts.h"
#include "match/ventana_madera_script.h"
#include "match/ventana_script.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "shared/codes.h"
#include "shared/names.h"
#include "shared/options_keys.h"
#include "shared/settings_keys.h"
#include "shared/tags.h"
#include "support/player_input.h"
#include "zombies/zombie.h"
#include "zombies/zombie_feedback.h"

namespace lf::testing {
namespace {

class MatchFeedback : public ::testing::Test {
protected:
    TestWorld tw;
    World& w = tw.world();
    InputManager* hud = nullptr;

    void SetUp() override {
        hud = LoadSinglePlayerMatch(tw, Character::Mage);
        ASSERT_NE(hud, nullptr);
        PlayToRoundOne(tw, *hud);
        ASSERT_TRUE(hud->flow.started);
    }
    std::vector<VentanaScript*> Windows() {
        std::vector<GameObject*> found;
        w.FindAllWithTag(tag::kVentanaHabilitada, found);
        w.FindAllWithTag(tag::kVentanaInhabilitada, found);
        std::vector<VentanaScript*> out;
        for (GameObject* o : found)
            if (auto* v = o->GetComponent<VentanaScript>()) out.push_back(v);
        return out;
    }
    static VentanaMaderaScript* Boards(VentanaScript* v) {
        return v->gameObject().GetChild(0)->GetComponent<VentanaMaderaScript>();
    }
    void Send(SDL_Event e) { w.GetService<Input>()->HandleEvent(e); }
    void Keep(const std::string& name) { KeepPictures(tw, name); }
};

TEST_F(MatchFeedback, ZombiesFlashOnEveryHitAndLeaveAPuff) {
    Zombie* zombie = nullptr;
    ASSERT_TRUE([&] {
        for (int i = 0; i < 600 && zombie == nullptr; ++i) {
            tw.StepFrames(1);
            std::vector<GameObject*> found;
            w.FindAllWithTag(tag::kZombie, found);
            for (GameObject* o : found)
                if (auto* z = o->GetComponent<Zombie>(); z != nullptr && z->spawned) zombie = z;
        }
        return zombie != nullptr;
    }()) << "no zombie came in round 1";
    auto* feedback = zombie->gameObject().GetComponent<ZombieFeedback>();
    ASSERT_NE(feedback, nullptr);
    zombie->health = 1000.0f;
    // In the hero's light, so the picture shows the flash: the zombie's patch gets brighter.
    Renderer& renderer = *w.GetService<Renderer>();
    const Camera* camera = renderer.mainCamera();
    auto patch = [&] {
        zombie->transform().SetPosition(hud->playerScript->transform().position() + glm::vec3(1.2f, 0.0f, 0.0f));
        renderer.RenderFrame();
        const glm::vec2 c = camera->WorldToScreenPoint(zombie->transform().position());
        int sum = 0;
        for (int dy = -8; dy <= 8; dy += 2)
            for (int dx = -8; dx <= 8; dx += 2) {
                const Color32 px = renderer.ReadPixel(static_cast<int>(c.x) + dx, static_cast<int>(c.y) + dy);
                sum += px.r + px.g + px.b;
            }
        return sum;
    };
    const int before = patch();
    zombie->ApplyDamage(0, 0, 1.0f);
    EXPECT_TRUE(feedback->flashing());
    EXPECT_GT(patch(), before + before / 5) << "the white flash over its body";
    tw.StepSeconds(0.15);
    EXPECT_FALSE(feedback->flashing()) << "brief";
    zombie->ApplyDamage(0, 0, 1.0f);
    EXPECT_TRUE(feedback->flashing()) << "every accepted hit";

    const glm::vec3 where = zombie->transform().position();
    tw.StepSeconds(0.3);  // past the damage gate
    zombie->ApplyDamage(0, 0, 5000.0f);
    EXPECT_FALSE(zombie->gameObject().activeSelf()) << "dead, back to its pool";
    GameObject* puff = w.Find("ZombieDeathPuff");
    ASSERT_NE(puff, nullptr);
    EXPECT_TRUE(puff->activeSelf());
    EXPECT_NEAR(glm::distance(puff->transform().position(), where), 0.0f, 0.6f);
    tw.StepSeconds(0.5);
    EXPECT_FALSE(puff->activeSelf()) << "short";
}

TEST_F(MatchFeedback, ABreakingWindowOffersItsRepairAndIsMarkedWhileOutOfSight) {
    const std::vector<VentanaScript*> windows = Windows();
    ASSERT_FALSE(windows.empty());
    auto* alerts = w.Find("WindowAlerts")->GetComponent<WindowAlerts>();

    // Out of sight: the window farthest from the hero, worn a little every frame.
    Movement& hero = *hud->playerScript;
    VentanaScript* far = windows.front();
    for (VentanaScript* v : windows)
        if (glm::distance(v->transform().position(), hero.transform().position()) >
            glm::distance(far->transform().position(), hero.transform().position()))
            far = v;
    EXPECT_EQ(alerts->shownCount(), 0);
    for (int i = 0; i < 5; ++i) {
        Boards(far)->vida -= 1.0f;
        tw.StepFrames(1);
    }
    ASSERT_EQ(alerts->shownCount(), 1);
    Keep("window_alert");
    GameObject* marker = nullptr;
    for (size_t i = 0; alerts->marker(i) != nullptr; ++i)
        if (alerts->marker(i)->activeSelf()) marker = alerts->marker(i);
    ASSERT_NE(marker, nullptr);
    // At the edge of the screen, on the window's side.
    Ui& ui = *w.GetService<Ui>();
    const auto* rt = marker->GetComponent<RectTransform>();
    const glm::vec2 at = ui.CanvasToScreen(rt->canvasRect().center(), rt->rootCanvas());
    const glm::vec2 screen(ui.screenSize());
    const float edge = std::min({at.x, at.y, screen.x - at.x, screen.y - at.y});
    EXPECT_GE(edge, 0.0f);
    EXPECT_LT(edge, 200.0f) << at.x << ", " << at.y;  // the top margin keeps it under the bars
    const Camera* camera = w.GetService<Renderer>()->mainCamera();
    const glm::vec2 windowOnScreen = camera->WorldToScreenPoint(far->transform().position());
    EXPECT_GT(glm::dot(at - screen * 0.5f, windowOnScreen - screen * 0.5f), 0.0f);
    tw.StepSeconds(1.5);
    EXPECT_EQ(alerts->shownCount(), 0) << "no more wear: the marker goes";

    // The hero at that window while it breaks: the repair button and its prompt; E mends it.
    const glm::vec3 p = far->transform().position();
    hero.transform().SetPosition({p.x, 0.0f, p.z + (p.z > 0.0f ? -0.9f : 0.9f)});
    tw.StepPhysicsTicks(3);
    tw.StepFrames(2);
    ASSERT_TRUE(hud->buttons.botonArreglar->activeSelf()) << "worn boards can be mended";
    GameObject* prompt = hud->buttons.botonArreglar->FindChild("RepairPrompt");
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->activeSelf());
    EXPECT_EQ(prompt->GetComponentInChildren<Label>()->text, "E / B to repair");
    Keep("repair_prompt");
    TapKey(w, SDL_SCANCODE_E);
    tw.StepFrames(1);
    EXPECT_FLOAT_EQ(Boards(far)->vida, VentanaMaderaScript::kFullLife);
    EXPECT_FALSE(hud->buttons.botonArreglar->activeSelf());

    // On a touch screen the button alone is the prompt.
    Boards(far)->vida -= 10.0f;
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = 1;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.1f;
    Send(finger);
    finger.type = SDL_FINGERUP;
    Send(finger);
    tw.StepFrames(2);
    ASSERT_TRUE(hud->buttons.botonArreglar->activeSelf());
    EXPECT_FALSE(prompt->activeSelf());
}

TEST_F(MatchFeedback, TheRightStickAndTheMouseTurnTheHero) {
    Movement& hero = *hud->playerScript;
    tw.StepSeconds(0.5);  // the hero's spawn animation
    auto facing = [&] {
        const glm::vec3 f = hero.transform().rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
        return glm::normalize(glm::vec2(f.x, f.z));
    };
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_RIGHTY;
    stick.caxis.value = 32767;  // down on the stick: towards the bottom of the screen (-Z)
    Send(stick);
    tw.StepPhysicsTicks(2);
    EXPECT_LT(facing().y, -0.9f) << facing().x << ", " << facing().y;
    stick.caxis.value = 0;
    Send(stick);

    // The mouse above the hero on the map turns it up the screen (+Z) while it is in use.
    const Camera* camera = w.GetService<Renderer>()->mainCamera();
    const glm::vec2 heroOnScreen = camera->WorldToScreenPoint(hero.transform().position());
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = static_cast<int>(heroOnScreen.x);
    motion.motion.y = static_cast<int>(heroOnScreen.y) - 150;
    Send(motion);
    tw.StepPhysicsTicks(2);
    EXPECT_GT(facing().y, 0.9f) << facing().x << ", " << facing().y;
}

// The mouse turns the hero only while it moves over the window and the option is on; otherwise
// the aiming light's auto-aim turns it towards a zombie in its beam.
TEST_F(MatchFeedback, TheMouseAimsOnlyWhileItMovesInsideTheWindow) {
    Movement& hero = *hud->playerScript;
    tw.StepSeconds(0.5);  // the hero's spawn animation
    auto facingUp = [&] {
        const glm::vec3 f = hero.transform().rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
        return glm::normalize(glm::vec2(f.x, f.z)).y > 0.9f;
    };
    const Camera* camera = w.GetService<Renderer>()->mainCamera();
    const glm::vec2 heroOnScreen = camera->WorldToScreenPoint(hero.transform().position());
    auto moveAbove = [&] {  // the pointer over the map, above the hero
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = static_cast<int>(heroOnScreen.x);
        motion.motion.y = static_cast<int>(heroOnScreen.y) - 150;
        Send(motion);
    };
    auto windowEvent = [&](SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        Send(e);
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        bool aims;
    };
    const Case cases[] = {
        {"moved just now", [&] { moveAbove(); }, true},
        {"moved, then rested 2 s", [&] {
             moveAbove();
             tw.StepSeconds(Input::kMouseAimSeconds + 0.1);
             hero.AimAt({0.0f, -1.0f});  // the mouse had turned it; something else turns it now
         }, false},
        {"moved, then left the window", [&] { moveAbove(); windowEvent(SDL_WINDOWEVENT_LEAVE); }, false},
        {"dragged out past the window's edge", [&] {
             SDL_Event motion{};
             motion.type = SDL_MOUSEMOTION;
             motion.motion.x = static_cast<int>(heroOnScreen.x);
             motion.motion.y = -40;  // a captured mouse reports where it is, above the window
             Send(motion);
         }, false},
        {"the option off", [&] { w.settings.SetInt(options_key::kAimWithMouse, 0); moveAbove(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.settings.SetInt(options_key::kAimWithMouse, 1);
        windowEvent(SDL_WINDOWEVENT_ENTER);
        tw.StepSeconds(Input::kMouseAimSeconds + 0.1);  // any earlier motion has gone stale
        hero.AimAt({0.0f, -1.0f});
        ASSERT_FALSE(facingUp());
        c.act();
        tw.StepPhysicsTicks(2);
        EXPECT_EQ(facingUp(), c.aims);
    }

    // A resting mouse leaves the hero to the aiming light: a zombie in its beam above the hero
    // turns it there, and the pointer resting elsewhere does not turn it back.
    w.settings.SetInt(options_key::kAimWithMouse, 1);
    SDL_Event below{};
    below.type = SDL_MOUSEMOTION;
    below.motion.x = static_cast<int>(heroOnScreen.x);
    below.motion.y = static_cast<int>(heroOnScreen.y) + 150;
    Send(below);
    tw.StepPhysicsTicks(2);
    ASSERT_FALSE(facingUp()) << "the moving mouse aims down";
    tw.StepSeconds(Input::kMouseAimSeconds + 0.1);
    GameObject& zombie = w.CreateObject("ZombieAbove");
    zombie.transform().SetPosition(hero.transform().position() + glm::vec3(0.0f, 0.0f, 3.0f));
    hero.AutoAimDetected(&zombie);
    tw.StepPhysicsTicks(5);
    EXPECT_TRUE(facingUp()) << "auto-aim turned the hero and the resting mouse left it so";
}

}  // namespace
}  // namespace lf::testing

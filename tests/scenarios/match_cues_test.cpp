// The cues a player gets in a running single-player match, each seen in the rendered picture: the
// first matches' controls hint for the input in use, "Next wave in N" between rounds, markers at
// the screen's edge for zombies close by out of sight, floating damage numbers, the red pulse
// and the heartbeat at low health, and the shake of the view when the hero is hit.
// LF_SHOT=<folder> keeps the pictures at every window shape.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "heroes/movement.h"
#include "hud/camerafollow.h"
#include "hud/input_manager.h"
#include "hud/low_health_pulse.h"
#include "hud/round_hint.h"
#include "hud/screen_shake.h"
#include "hud/wave_countdown.h"
#include "hud/zombie_markers.h"
#include "match/spawner_script.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "shared/codes.h"
#include "shared/names.h"
#include "shared/options_keys.h"
#include "shared/settings_keys.h"
#include "shared/sound_names.h"
#include "shared/tags.h"
#include "support/player_input.h"
#include "support/recording_sound.h"
#include "zombies/damage_numbers.h"
#include "zombies/zombie.h"

namespace lf::testing {
namespace {

int Brightness(const Color32& c) { return (c.r + c.g + c.b) / 3; }

class MatchCues : public ::testing::Test {
protected:
    TestWorld tw;
    World& w = tw.world();
    InputManager* hud = nullptr;
    SpawnerScript* rounds = nullptr;
    Renderer* renderer = nullptr;

    void Start(int matchNumber = 1, Character hero = Character::Mage) {
        w.settings.SetInt(settings_key::kMatchNumber, matchNumber);
        hud = LoadSinglePlayerMatch(tw, hero);
        ASSERT_NE(hud, nullptr);
        PlayToRoundOne(tw, *hud);
        ASSERT_TRUE(hud->flow.started);
        rounds = hud->flow.Spawner->GetComponent<SpawnerScript>();
        renderer = w.GetService<Renderer>();
    }
    template <class T>
    T* Cue(const char* name) {
        GameObject* o = w.Find(name);
        return o != nullptr ? o->GetComponent<T>() : nullptr;
    }
    std::string TextOf(const char* object) {
        GameObject* o = w.Find(object);
        auto* l = o != nullptr ? o->GetComponentInChildren<Label>() : nullptr;
        return l != nullptr ? l->text : "";
    }
    // Pixels of row y between x0 and x1 brighter than `level` (letters on a dark backing).
    int BrightInRow(int y, int x0, int x1, int level = 170) {
        int n = 0;
        for (int x = x0; x <= x1; ++x) n += Brightness(renderer->ReadPixel(x, y)) > level ? 1 : 0;
        return n;
    }
    Zombie* ASpawnedZombie() {
        for (int i = 0; i < 900; ++i) {
            std::vector<GameObject*> found;
            w.FindAllWithTag(tag::kZombie, found);
            for (GameObject* o : found)
                if (auto* z = o->GetComponent<Zombie>(); z != nullptr && z->spawned) return z;
            tw.StepFrames(1);
        }
        return nullptr;
    }
    void Send(SDL_Event e) { w.GetService<Input>()->HandleEvent(e); }
    void Keep(const std::string& name) { KeepPictures(tw, name); }
};

TEST_F(MatchCues, TheFirstMatchesHintTheControlsOfTheInputInUse) {
    Start(1);
    auto* hint = Cue<RoundHint>("RoundHint");
    ASSERT_NE(hint, nullptr);
    tw.StepSeconds(0.5);
    EXPECT_TRUE(hint->shown());
    EXPECT_EQ(TextOf("RoundHint"), "WASD to move, Space to cast, E repairs windows");
    Keep("round_hint");
    renderer->RenderFrame();
    EXPECT_GT(BrightInRow(690, 300, 980), 40) << "the hint's letters at the bottom of the screen";

    // A gamepad's buttons once the pad is used; the joystick and buttons once the screen is touched.
    TapPadButton(w, SDL_CONTROLLER_BUTTON_X);
    tw.StepFrames(1);
    EXPECT_EQ(TextOf("RoundHint"), "Left stick to move, A to cast, B repairs windows");
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = 1;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.5f;
    Send(finger);
    finger.type = SDL_FINGERUP;
    Send(finger);
    tw.StepFrames(1);
    EXPECT_EQ(TextOf("RoundHint"), "Drag to move, the big button casts, the hammer repairs windows");
    Keep("round_hint_touch");

    // Gone once round 2 begins.
    rounds->IncrementarRonda();
    tw.StepSeconds(0.6);
    EXPECT_FALSE(hint->shown());
}

TEST_F(MatchCues, TheHintNamesTheClassAttackAndLeavesSeasonedPlayersAlone) {
    const struct {
        Input::Device device;
        Character hero;
        const char* text;
    } cases[] = {
        {Input::Device::Keyboard, Character::Archer, "WASD to move, Space to shoot, E repairs windows"},
        {Input::Device::None, Character::Mage, "WASD to move, Space to cast, E repairs windows"},
        {Input::Device::Gamepad, Character::Warrior, "Left stick to move, A to swing, B repairs windows"},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundHint::TextFor(c.device, static_cast<int>(c.hero)), c.text);

    Start(RoundHint::kShownMatches + 1);  // the fourth match
    tw.StepSeconds(1.0);
    EXPECT_FALSE(Cue<RoundHint>("RoundHint")->shown());
}

TEST_F(MatchCues, BetweenRoundsTheNextWaveCountsDown) {
    Start();
    auto* countdown = Cue<WaveCountdown>("WaveCountdown");
    ASSERT_NE(countdown, nullptr);
    tw.StepSeconds(3.0);  // round 1's pause is over
    ASSERT_TRUE(rounds->rondaStarted);
    EXPECT_EQ(countdown->shownSeconds(), 0);
    rounds->IncrementarRonda();  // as the last zombie of a wave falls: round 2 and its 4 s pause
    tw.StepFrames(1);
    EXPECT_EQ(countdown->shownSeconds(), 4);
    EXPECT_EQ(TextOf("WaveCountdown"), "Next wave in 4");
    tw.StepSeconds(1.5);
    EXPECT_EQ(TextOf("WaveCountdown"), "Next wave in 3");
    Keep("wave_countdown");
    renderer->RenderFrame();
    EXPECT_GT(BrightInRow(265, 450, 830), 30) << "the countdown under the round banner";
    tw.StepSeconds(3.0);
    EXPECT_TRUE(rounds->rondaStarted);
    EXPECT_EQ(countdown->shownSeconds(), 0);
    EXPECT_FALSE(w.Find("WaveCountdown")->FindChild("Text")->activeSelf());
}

TEST_F(MatchCues, ZombiesCloseByOutOfSightAreMarkedAtTheEdge) {
    Start();
    auto* markers = Cue<ZombieMarkers>("ZombieMarkers");
    ASSERT_NE(markers, nullptr);
    Zombie* zombie = ASpawnedZombie();
    ASSERT_NE(zombie, nullptr);
    // Zoomed in as far as it goes: 3.2 m up and down from the hero are in view.
    Camera* camera = renderer->mainCamera();
    camera->orthographicSize = camerafollow::kMinZoom;
    const glm::vec3 hero = hud->player->transform().position();
    struct Case {
        const char* where;
        glm::vec3 offset;
        bool marked;
    };
    const Case cases[] = {
        {"in view", {1.0f, 0.0f, 1.0f}, false},
        {"5 m above, out of view", {0.0f, 0.0f, 5.0f}, true},
        {"7 m above: beyond the reach", {0.0f, 0.0f, 7.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        zombie->transform().SetPosition(hero + c.offset);
        zombie->speed = 0.0f;
        tw.StepFrames(1);
        zombie->transform().SetPosition(hero + c.offset);
        tw.StepFrames(1);
        EXPECT_EQ(markers->shownCount() > 0, c.marked);
    }
    zombie->transform().SetPosition(hero + glm::vec3(0.0f, 0.0f, 5.0f));
    tw.StepFrames(2);
    ASSERT_EQ(markers->shownCount(), 1);
    renderer->RenderFrame();
    // The marker sits at the top edge of the play area, straight above the hero.
    const UiRect r = markers->marker(0)->GetComponent<RectTransform>()->canvasRect();
    const glm::vec2 canvas = markers->marker(0)->GetComponent<RectTransform>()->rootCanvas()->size();
    EXPECT_NEAR((r.min.x + r.max.x) / 2, canvas.x / 2, 30.0f);
    EXPECT_GT(r.max.y, canvas.y - markers->topMargin - 40.0f);
    EXPECT_LT(r.max.y, canvas.y);
    const glm::vec2 px =
        w.GetService<Ui>()->CanvasToScreen({(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2 - 4},
                                           markers->marker(0)->GetComponent<RectTransform>()->rootCanvas());
    const Color32 face = renderer->ReadPixel(static_cast<int>(px.x), static_cast<int>(px.y));
    EXPECT_GT(face.g, face.b + 30) << "the marker's green face";
    Keep("zombie_marker");
}

TEST_F(MatchCues, HitsOnZombiesFloatTheirDamage) {
    Start();
    auto* numbers = Cue<DamageNumbers>(DamageNumbers::kObjectName);
    ASSERT_NE(numbers, nullptr);
    Zombie* zombie = ASpawnedZombie();
    ASSERT_NE(zombie, nullptr);
    zombie->speed = 0.0f;
    zombie->health = 10000.0f;
    zombie->transform().SetPosition(hud->player->transform().position() + glm::vec3(2.0f, 0.0f, 0.0f));
    tw.StepFrames(1);
    zombie->ApplyDamage(0, attack_kind::kBasic, 37.0f);
    tw.StepFrames(6);
    ASSERT_EQ(numbers->shownCount(), 1);
    EXPECT_EQ(numbers->label(0)->text, "37");
    Keep("damage_number");
    renderer->RenderFrame();
    const UiRect r = numbers->label(0)->gameObject().GetComponent<RectTransform>()->canvasRect();
    const glm::vec2 middle = w.GetService<Ui>()->CanvasToScreen(
        (r.min + r.max) * 0.5f, numbers->label(0)->gameObject().GetComponent<RectTransform>()->rootCanvas());
    EXPECT_GT(
        BrightInRow(static_cast<int>(middle.y), static_cast<int>(middle.x) - 30, static_cast<int>(middle.x) + 30, 200),
        3)
        << "the number's bright digits";

    // Gone after its moment; off in the options, no number at all.
    tw.StepSeconds(DamageNumbers::kSeconds + 0.1);
    EXPECT_EQ(numbers->shownCount(), 0);
    w.settings.SetInt(options_key::kDamageNumbers, 0);
    tw.StepSeconds(0.3);  // past the zombie's damage gate
    zombie->ApplyDamage(0, attack_kind::kBasic, 20.0f);
    tw.StepFrames(1);
    EXPECT_EQ(numbers->shownCount(), 0);

    // What no attack should deal still shows sensibly, or not at all.
    w.settings.SetInt(options_key::kDamageNumbers, 1);
    const struct {
        float damage;
        const char* text;  // null: no number
    } odd[] = {{0.4f, "0.4"}, {1e12f, "999999"}, {0.0f, nullptr}, {-5.0f, nullptr}, {std::nanf(""), nullptr}};
    for (const auto& c : odd) {
        SCOPED_TRACE(c.damage);
        tw.StepSeconds(DamageNumbers::kSeconds + 0.1);
        numbers->Show(zombie->transform().position(), c.damage, DamageNumbers::Kind::Tick);
        tw.StepFrames(1);
        ASSERT_EQ(numbers->shownCount(), c.text != nullptr ? 1 : 0);
        if (c.text == nullptr) continue;
        for (size_t i = 0; i < DamageNumbers::kCount; ++i)
            if (numbers->label(i)->gameObject().activeSelf()) {
                EXPECT_EQ(numbers->label(i)->text, c.text);
            }
    }

    // A storm of hits takes the pool in turn: never more numbers than the pool holds.
    for (int i = 0; i < DamageNumbers::kCount + 10; ++i)
        numbers->Show(zombie->transform().position(), 5.0f + i, DamageNumbers::Kind::Blow);
    tw.StepFrames(1);
    EXPECT_EQ(numbers->shownCount(), DamageNumbers::kCount);
}

TEST_F(MatchCues, LowHealthPulsesRedAtTheEdgeWithAHeartbeat) {
    Start();
    RecordingSound sound(w);
    auto* pulse = Cue<LowHealthPulse>("LowHealthPulse");
    ASSERT_NE(pulse, nullptr);
    Movement& hero = *hud->playerScript;
    tw.StepSeconds(0.5);
    renderer->RenderFrame();
    const Color32 before = renderer->ReadPixel(4, 360);
    hero.ApplyDamage(hud->maxhp * 0.8f, {0.0f, 1.0f});
    ASSERT_LT(hud->hp, hud->maxhp * LowHealthPulse::kThreshold);
    tw.StepSeconds(2.5);  // past the hit's own red flash
    EXPECT_TRUE(pulse->pulsing());
    renderer->RenderFrame();
    const Color32 after = renderer->ReadPixel(4, 360);
    EXPECT_GT(after.r - after.g, before.r - before.g + 15) << "the edge of the screen turns red";
    Keep("low_health");
    const int beats = pulse->beats();
    for (int frame = 0; frame < 120 && pulse->beats() == beats; ++frame) tw.StepFrames(1);
    ASSERT_GT(pulse->beats(), beats);
    sound.Clear();  // just after a beat: two more within the next two beats' time
    tw.StepSeconds(2.0 * LowHealthPulse::kBeatSeconds + 0.05);
    EXPECT_EQ(sound.Count(sound_name::kHeartbeat), 2) << "one heartbeat a pulse";

    // Healed above the threshold: quiet and clear.
    hero.Heal(hud->maxhp);
    tw.StepFrames(2);
    EXPECT_FALSE(pulse->pulsing());
    sound.Clear();
    tw.StepSeconds(2.0);
    EXPECT_EQ(sound.Count(sound_name::kHeartbeat), 0);
}

TEST_F(MatchCues, AHitOnTheHeroShakesTheViewUnlessTurnedOff) {
    Start();
    Movement& hero = *hud->playerScript;
    Camera* camera = renderer->mainCamera();
    auto* shake = camera->gameObject().GetComponent<ScreenShake>();
    ASSERT_NE(shake, nullptr);
    tw.StepSeconds(0.5);
    auto offCentre = [&] {
        const glm::vec3 c = camera->transform().position(), h = hero.transform().position();
        return glm::length(glm::vec2(c.x - h.x, c.z - h.z));
    };
    hero.ApplyDamage(5.0f, {0.0f, 0.0f});
    tw.StepFrames(3);
    EXPECT_TRUE(shake->shaking());
    EXPECT_GT(offCentre(), 0.02f);
    tw.StepSeconds(ScreenShake::kSeconds + 0.1);
    EXPECT_FALSE(shake->shaking());
    EXPECT_LT(offCentre(), 0.001f) << "back on the hero";

    w.settings.SetInt(options_key::kScreenShake, 0);
    tw.StepSeconds(3.0);  // the hero's time of invulnerability
    const float hp = hud->hp;
    hero.ApplyDamage(5.0f, {0.0f, 0.0f});
    ASSERT_LT(hud->hp, hp);
    tw.StepFrames(3);
    EXPECT_FALSE(shake->shaking());
    EXPECT_LT(offCentre(), 0.001f);
}

}  // namespace
}  // namespace lf::testing

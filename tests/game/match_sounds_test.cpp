// The match's sounds, heard through a recording sink in the real Castle scene: each event of the
// match starts its own sound once, a burst of deaths in one tick is throttled, sounds are placed
// by the camera, and the match music plays on a music channel.

#include <gtest/gtest.h>

#include <algorithm>

#include <SDL_mixer.h>

#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/match_scene.h"
#include "heroes/movement.h"
#include "hud/input_manager.h"
#include "match/puerta_script.h"
#include "match/spawner_script.h"
#include "match/ventana_madera_script.h"
#include "match/ventana_script.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/program.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "shared/codes.h"
#include "shared/names.h"
#include "shared/settings_keys.h"
#include "shared/sound_names.h"
#include "shared/tags.h"
#include "support/recording_sound.h"
#include "support/test_world.h"
#include "zombies/zombie.h"

namespace lf::testing {
namespace {

namespace sn = sound_name;

// The music runs a minute or more before it comes round again (the generator's loops).
TEST(GeneratedMusic, EachLoopLastsAtLeastAMinute) {
    TestWorld tw;
    Audio& audio = *tw->GetService<Audio>();
    ASSERT_TRUE(audio.deviceOpen());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // Returns 0 when no device is open; the rate and channel count it fills in are needed below.
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    for (const char* name : {sn::kMenuMusic, sn::kMatchMusic}) {
        const Mix_Chunk* clip = audio.Clip(name);
        ASSERT_NE(clip, nullptr) << name;
        // alen counts bytes in the device's format, here taken as 4 byte float samples. At 48000
        // Hz in stereo that is 384000 bytes a second, so a minute needs 23040000 bytes.
        const double seconds = static_cast<double>(clip->alen) / (static_cast<double>(rate) * channels * sizeof(float));
        EXPECT_GE(seconds, 60.0) << name;
    }
}

// The Castle with the chosen hero, its HUD's start sequence skipped, the hero made and bound.
struct Match {
    // The order matters: the settings decide which hero is made, so they come before the scene,
    // and the hero is bound to the HUD only in the frames after Realstarted is set. Reading
    // playerScript earlier would leave hero null.
    explicit Match(int character) : sound(tw.world()) {
        World& w = tw.world();
        w.settings.SetInt(settings_key::kCurrentPlayer, 0);
        w.settings.SetInt(settings_key::kCantPlayers, 1);
        w.settings.SetInt(settings_key::kCharacter, character);
        RegisterGame(w, ProgramOptions{});
        tw.BuildScene([](World& world) { BuildMatchScene(world); });
        hud = w.Find(object_name::kInputManager)->GetComponent<InputManager>();
        hud->flow.Realstarted = true;
        tw.StepFrames(2);
        hero = hud->playerScript.get();
        for (GameObject* o : w.allObjects())
            if (o->CompareTag(tag::kSpawner)) spawner = o->GetComponent<SpawnerScript>();
        // The round controller is switched on by hand, because the start sequence that is skipped
        // here would not do it.
        spawner->gameObject().SetActive(true);
    }
    // Collects the components of objects active in the hierarchy only, so pooled objects waiting
    // for use and boards already broken are left out.
    template <class T>
    std::vector<T*> All() {
        std::vector<T*> out;
        for (GameObject* o : tw->allObjects())
            if (T* t = o->GetComponent<T>(); t != nullptr && o->activeInHierarchy()) out.push_back(t);
        return out;
    }
    // A zombie of round 1 sent by the round controller, standing where the hero is not.
    Zombie* Send() {
        // Sets the round directly instead of calling IncrementarRonda, which would add the round's
        // own sound to the recording. Returns null when the controller refuses to spawn, so
        // callers that may hit its limit must check.
        if (spawner->ronda == 0) spawner->ronda = 1;
        if (!spawner->SpawnZombie()) return nullptr;
        return spawner->lastSpawnedZombie->GetComponent<Zombie>();
    }
    void Seconds(double s) { tw.StepSeconds(s); }

    // Declared before the recorder on purpose: members are built in this order, and the recorder
    // needs the finished world. It is also destroyed before the world.
    TestWorld tw;
    RecordingSound sound;
    InputManager* hud = nullptr;
    Movement* hero = nullptr;
    SpawnerScript* spawner = nullptr;
};

// One row of the table: the hero to build the match with, the action that triggers the event and
// the sound expected from it.
struct Event {
    const char* what;
    int character;
    std::function<void(Match&)> act;
    const char* sound;
};

TEST(MatchSounds, EachEventPlaysItsSoundOnce) {
    // The character picks the hero whose attack is meant: 0 casts spells, 1 swings the sword, 2
    // shoots and sets traps. Rows whose sound comes late step the time themselves, such as the
    // fire spell, which needs 2.5 s to reach its range. The level row reads ExpNeeded once and
    // counts down, so reaching the level inside the loop does not lengthen it.
    const Event events[] = {
        {"the bolt is cast", 0, [](Match& m) { m.hero->AbilityUse(ability::kBasic); }, sn::kBoltCast},
        {"the fire spell is cast", 0, [](Match& m) { m.hero->progression.active2 = 1; m.hero->AbilityUse(ability::kFirstSpell); }, sn::kFireCast},
        {"the fire spell bursts at its range", 0, [](Match& m) { m.hero->progression.active2 = 1; m.hero->AbilityUse(ability::kFirstSpell); m.Seconds(2.5); }, sn::kFireExplosion},
        {"the poison cloud is cast", 0, [](Match& m) { m.hero->progression.active2 = 2; m.hero->AbilityUse(ability::kFirstSpell); }, sn::kPoisonCloud},
        {"the freeze is cast", 0, [](Match& m) { m.hero->AbilityUse(ability::kSecondSpell); }, sn::kFreeze},
        {"an arrow is shot", 2, [](Match& m) { m.hero->AbilityUse(ability::kBasic); }, sn::kArrowShot},
        {"a volley is shot", 2, [](Match& m) { m.hero->AbilityUse(ability::kFirstSpell); }, sn::kVolley},
        {"a trap is set", 2, [](Match& m) { m.hero->AbilityUse(ability::kSecondSpell); }, sn::kTrapSet},
        {"the sword swings", 1, [](Match& m) { m.hero->AbilityUse(ability::kBasic); }, sn::kSwordSwing},
        {"a zombie is hit", 0, [](Match& m) { m.Send()->ApplyDamage(0, attack_kind::kBasic, 1.0f); }, sn::kZombieHit},
        {"a zombie dies", 0, [](Match& m) { m.Send()->ApplyDamage(0, attack_kind::kBasic, 1e6f); }, sn::kZombieDeath},
        {"the hero is hurt", 0, [](Match& m) { m.hero->ApplyDamage(10.0f, {1.0f, 0.0f}); }, sn::kHeroHurt},
        {"the hero dies", 0, [](Match& m) { m.hero->vitals.health = 0.0f; m.tw.StepPhysicsTicks(2); }, sn::kHeroDeath},
        {"the match is lost", 0, [](Match& m) { m.hero->vitals.health = 0.0f; m.tw.StepPhysicsTicks(2); }, sn::kDefeat},
        {"a level is earned", 0, [](Match& m) { for (int i = HeroProgression::ExpNeeded(m.hero->progression.level); i > 0; --i) m.hero->GainExp(); }, sn::kLevelUp},
        {"a pick is confirmed", 0, [](Match& m) { m.hero->SkillUpgraded(skill::kBasicAttack); }, sn::kPickConfirm},
        {"a round starts", 0, [](Match& m) { m.spawner->IncrementarRonda(); m.Seconds(3.0); }, sn::kRoundStart},
        {"a window is repaired", 0, [](Match& m) { m.All<VentanaScript>().front()->Arreglar(); }, sn::kWindowRepair},
        {"the boards break", 0, [](Match& m) { m.All<VentanaMaderaScript>().front()->vida = 0.0f; m.tw.StepPhysicsTicks(2); }, sn::kBoardBreak},
    };
    for (const Event& e : events) {
        SCOPED_TRACE(e.what);
        // A fresh match for each event, so that cooldowns, throttling and sounds left from one row
        // cannot change the count of the next.
        Match m(e.character);
        ASSERT_NE(m.hero, nullptr);
        m.tw.StepSeconds(1.0);
        // Drops whatever the opening second of the scene played; only sounds caused by the action
        // are counted.
        m.sound.Clear();
        e.act(m);
        m.Seconds(0.6);  // the casts of the attacks
        // Exactly one: zero means the event is silent, two that it is started from two places.
        EXPECT_EQ(m.sound.Count(e.sound), 1);
    }
}

TEST(MatchSounds, TheDoorsOpeningAtTheirRoundAreHeard) {
    Match m(0);
    const auto doors = m.All<PuertaScript>();
    ASSERT_FALSE(doors.empty());
    // Starts above any door's round so that the minimum replaces it. With doors at rounds 3, 5 and
    // 8, next becomes 3 and the loop below stops at round 2, leaving the opening round for the
    // recorded step.
    int next = 1000;
    for (PuertaScript* d : doors) next = std::min(next, d->desapareceEnRonda);
    while (m.spawner->ronda < next - 1) m.spawner->IncrementarRonda();
    // Counts the doors sharing that first round, since they all open within the one call below.
    int opening = 0;
    for (PuertaScript* d : doors) opening += d->desapareceEnRonda == next ? 1 : 0;
    m.sound.Clear();
    m.spawner->IncrementarRonda();
    // Doors opening in the same instant are one sound or two: the throttle's budget.
    EXPECT_EQ(m.sound.Count(sn::kDoorOpen), std::min(opening, SoundEffects::kStartsPerWindow));
}

TEST(MatchSounds, ZombiesGroanNowAndThen) {
    Match m(0);
    ASSERT_NE(m.Send(), nullptr);
    m.sound.Clear();
    constexpr float kSeconds = 20.0f;
    m.Seconds(kSeconds);
    EXPECT_GE(m.sound.Count(sn::kZombieGroan), 1);
    // Groans of one zombie lie at least kGroanEvery apart, so 20 s hold at most the whole
    // intervals that fit, plus one for a groan right at the start.
    EXPECT_LE(m.sound.Count(sn::kZombieGroan), static_cast<int>(kSeconds / Zombie::kGroanEvery) + 1);
}

TEST(MatchSounds, ThirtyDeathsInOneTickDoNotStackUp) {
    Match m(0);
    std::vector<Zombie*> zombies;
    for (int i = 0; i < 30; ++i)
        if (Zombie* z = m.Send()) zombies.push_back(z);
    // The controller may refuse some of the 30 requests. The burst only has to be far larger than
    // the throttle's budget for the test to mean anything.
    ASSERT_GE(zombies.size(), 20u) << "enough zombies for a burst";
    m.tw.StepSeconds(1.0);
    m.sound.Clear();
    // No step is taken between the calls, so all deaths share one moment and fall into the same
    // throttle window.
    for (Zombie* z : zombies) z->ApplyDamage(0, attack_kind::kBasic, 1e6f);  // one tick, every death
    EXPECT_EQ(m.sound.Count(sn::kZombieDeath), SoundEffects::kStartsPerWindow);
    for (Zombie* z : zombies) EXPECT_FALSE(z->spawned) << "every death counted, only the sound is throttled";
    // Once the moment has passed the next death is heard again.
    m.Seconds(SoundEffects::kThrottleWindow * 2);
    // The recording was not cleared after the burst, so this death adds one to the earlier count.
    m.Send()->ApplyDamage(0, attack_kind::kBasic, 1e6f);
    EXPECT_EQ(m.sound.Count(sn::kZombieDeath), SoundEffects::kStartsPerWindow + 1);
}

TEST(MatchSounds, SoundsArePlacedByTheCamera) {
    Match m(0);
    SoundEffects& effects = *m.tw->GetService<SoundEffects>();
    const Camera* camera = m.tw->GetService<Renderer>()->mainCamera();
    ASSERT_NE(camera, nullptr);
    const glm::vec3 c = camera->transform().position();
    // Distances are given in multiples of the view's half height, so the test holds for any zoom:
    // 3 times is beyond the side edge but still audible, 30 times is out of hearing.
    const float half = camera->orthographicSize;
    const SoundEffects::Placement centre = effects.PlaceInView(c);
    const SoundEffects::Placement right = effects.PlaceInView(c + glm::vec3(half * 3.0f, 0, 0));  // off screen
    const SoundEffects::Placement left = effects.PlaceInView(c - glm::vec3(half * 3.0f, 0, 0));
    const SoundEffects::Placement far = effects.PlaceInView(c + glm::vec3(0, 0, half * 30.0f));
    EXPECT_FLOAT_EQ(centre.volume, 1.0f);
    EXPECT_FLOAT_EQ(centre.pan, 0.0f);
    EXPECT_LT(right.volume, centre.volume);
    EXPECT_GT(right.volume, 0.0f);
    EXPECT_GT(right.pan, 0.5f);
    EXPECT_LT(left.pan, -0.5f);
    EXPECT_FLOAT_EQ(far.volume, 0.0f);

    m.sound.Clear();
    PlaySoundAt(m.tw.world(), sn::kZombieHit, c + glm::vec3(half * 3.0f, 0, 0));
    PlaySoundAt(m.tw.world(), sn::kZombieGroan, c + glm::vec3(0, 0, half * 30.0f));
    // The groan at volume 0 must not be started at all, rather than play silently and take up a
    // channel. The one entry left is the hit, panned right and quieter than full effect volume.
    ASSERT_EQ(m.sound.played.size(), 1u) << "out of hearing starts nothing";
    EXPECT_GT(m.sound.played[0].pan, 0.5f);
    EXPECT_LT(m.sound.played[0].volume, SoundEffects::kEffectVolume);
}

// A wave's blows do not sound like one clip: each world sound varies a little in volume and pitch,
// the same way in every run; the interface's sounds play as recorded.
TEST(MatchSounds, RepeatedSoundsVaryALittleTheSameWayEveryRun) {
    // Builds a whole new match on each call, so the variation begins from the same state both
    // times. The recording is copied out before the match, which owns it, is destroyed.
    auto wave = [](std::vector<RecordingSound::Played>& out) {
        Match m(0);
        // Sounds played at the camera's own position have full placement volume, so any difference
        // left in the recording is the variation itself.
        const glm::vec3 c = m.tw->GetService<Renderer>()->mainCamera()->transform().position();
        m.sound.Clear();
        for (int i = 0; i < 12; ++i) {
            PlaySoundAt(m.tw.world(), sn::kZombieHit, c);
            m.Seconds(SoundEffects::kThrottleWindow);  // past the throttle: each one is heard
        }
        PlaySound(m.tw.world(), sn::kClick);
        out = m.sound.played;
    };
    std::vector<RecordingSound::Played> first, second;
    wave(first);
    wave(second);
    ASSERT_EQ(first.size(), 13u);
    // The starting values lie outside anything a sound can have, so the first one replaces them
    // all.
    float lowPitch = 2.0f, highPitch = 0.0f, lowVolume = 2.0f, highVolume = 0.0f;
    // Stops one short of the end: the thirteenth entry is the click, which follows other rules and
    // is checked after the loop.
    for (size_t i = 0; i + 1 < first.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(first[i].pitch, second[i].pitch) << "the same in every run";
        EXPECT_EQ(first[i].volume, second[i].volume);
        EXPECT_GE(first[i].pitch, 1.0f - SoundEffects::kPitchSpread);
        EXPECT_LE(first[i].pitch, 1.0f + SoundEffects::kPitchSpread);
        // Volume varies downwards only, from kEffectVolume to a share kVolumeSpread below it,
        // while pitch varies to both sides of 1. The 1e-5 allows for float rounding.
        EXPECT_GE(first[i].volume, SoundEffects::kEffectVolume * (1.0f - SoundEffects::kVolumeSpread) - 1e-5f);
        EXPECT_LE(first[i].volume, SoundEffects::kEffectVolume + 1e-5f);
        lowPitch = std::min(lowPitch, first[i].pitch);
        highPitch = std::max(highPitch, first[i].pitch);
        lowVolume = std::min(lowVolume, first[i].volume);
        highVolume = std::max(highVolume, first[i].volume);
    }
    // The full range is twice kPitchSpread wide, so twelve sounds must cover more than half of it.
    EXPECT_GT(highPitch - lowPitch, SoundEffects::kPitchSpread) << "spread over the range, not one clip";
    EXPECT_GT(highVolume - lowVolume, 0.04f);
    EXPECT_EQ(first.back().clip, sn::kClick);
    EXPECT_EQ(first.back().pitch, 1.0f) << "the interface as recorded";
    EXPECT_FLOAT_EQ(first.back().volume, SoundEffects::kEffectVolume);
}

TEST(MatchSounds, TheMatchMusicPlaysAtTheMusicVolume) {
    Match m(0);
    Audio& audio = *m.tw->GetService<Audio>();
    AudioSource* music = m.tw->Find("MatchMusic")->GetComponent<AudioSource>();
    ASSERT_TRUE(music->isPlaying());
    EXPECT_EQ(music->clip, sn::kMatchMusic);
    int channel = -1;
    // Music has the first kMusicChannels channels; the one playing this clip is searched for, as
    // the source does not tell which it got.
    for (int c = 0; c < Audio::kMusicChannels; ++c)
        if (audio.IsPlaying(c, audio.Clip(sn::kMatchMusic))) channel = c;
    ASSERT_GE(channel, 0);
    audio.SetCategoryVolume(SoundCategory::Music, 0.25f);
    // The mixer counts volume in whole steps up to MIX_MAX_VOLUME, which is 128, so a quarter is
    // 32. The change must reach music that is already playing.
    EXPECT_EQ(audio.mixerVolume(channel), MIX_MAX_VOLUME / 4);
    // Depends on the wording of the log message for a sound that cannot be found; if that text
    // changes, this line has to change with it.
    EXPECT_FALSE(m.tw.LogContains("The sound")) << "every sound of the match is there";
}

}  // namespace
}  // namespace lf::testing

/*
 * Drives the menu's state machine and its loader without the real scenes, by calling the button
 * handlers directly and reading back panel activity, stored settings and the bar. Each test builds
 * its own fixture and steps at least one frame first, since that is when the panels are hidden;
 * Defade then reveals the intro. From there a handler moves the menu on only from the panel it
 * belongs to. StartPressed hands over to the loader, whose effect is seen as a count of match
 * scene builds.
 */
#include <gtest/gtest.h>

#include "menu/loader.h"
#include "menu/menu_script.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/slider.h"
#include "shared/sound_names.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

// A menu with its panels and loader, as the menu scene lays them out.
struct MenuFixture {
    TestWorld tw;
    MenuScript* menu = nullptr;
    // Same order as the names in the constructor; the tests rely on 0 being the intro and 3 the
    // selection.
    GameObject* panels[6] = {};
    GameObject* loaderObject = nullptr;
    GameObject* loadingScreen = nullptr;
    Slider* bar = nullptr;
    int matchBuilds = 0;

    MenuFixture() {
        // Stands in for the match: loading it only raises the counter. The builder captures this,
        // so the fixture must stay at its address while the world lives.
        tw->scenes.Register({"testscene", 2, [this](World&) { ++matchBuilds; }, nullptr});
        World::BuildScope build(tw.world());
        GameObject& controller = tw->CreateObject("Controller");
        menu = &controller.AddComponent<MenuScript>();
        const char* names[] = {"Intro", "Options", "Multiplayer", "Selection", "Host", "Join"};
        for (int i = 0; i < 6; ++i) panels[i] = &tw->CreateObject(names[i]);
        menu->introMenu = panels[0];
        menu->optionMenu = panels[1];
        menu->multiplayerMenu = panels[2];
        menu->selectionMenu = panels[3];
        menu->HostMenu = panels[4];
        menu->JoinMenu = panels[5];
        loadingScreen = &tw->CreateObject("LoadingScreen");
        loadingScreen->SetActive(false);
        menu->LoadingScreen = loadingScreen;
        GameObject& barObject = tw->CreateObject("Bar");
        bar = &barObject.AddComponent<Slider>();
        loaderObject = &tw->CreateObject("Loader");
        loaderObject->AddComponent<Loader>().ProgressBar = &barObject;
        // Inactive until StartPressed switches it on, so the loader tests count their seconds from
        // that press.
        loaderObject->SetActive(false);
        menu->Loader = loaderObject;
    }
};

TEST(MenuScript, StartHidesEveryPanelUntilDefade) {
    MenuFixture f;
    f.tw.StepFrames(1);
    for (GameObject* p : f.panels) EXPECT_FALSE(p->activeSelf()) << p->name;
    f.menu->Defade();
    EXPECT_TRUE(f.panels[0]->activeSelf());
    EXPECT_EQ(f.menu->menuId, MenuScript::kIntro);
}

TEST(MenuScript, HandlersInTheWrongStateDoNothing) {
    MenuFixture f;
    f.tw.StepFrames(1);
    f.menu->Defade();
    // None of these four belongs to the intro, so neither the state nor the loader may change.
    f.menu->BackPressed();  // in the intro
    f.menu->StartPressed();
    f.menu->HostPressed();
    f.menu->JoinPressed();
    EXPECT_EQ(f.menu->menuId, MenuScript::kIntro);
    EXPECT_FALSE(f.loaderObject->activeSelf());

    f.menu->MultiplayerPressed();
    EXPECT_EQ(f.menu->menuId, MenuScript::kMultiplayerChoice);
    f.menu->SingleplayerPressed();  // another panel is showing
    f.menu->StartPressed();
    EXPECT_EQ(f.menu->menuId, MenuScript::kMultiplayerChoice);
    // HasKey rather than GetInt, because a stored 0 would read the same as a key never written.
    EXPECT_FALSE(f.tw->settings.HasKey("CurrentPlayer")) << "multiplayer writes no player index";
    EXPECT_FALSE(f.tw->settings.HasKey("CantPlayers"));
    EXPECT_EQ(f.tw->settings.GetInt("Multiplayer"), 1);

    f.menu->BackPressed();
    EXPECT_EQ(f.menu->menuId, MenuScript::kIntro);
    f.menu->SingleplayerPressed();
    EXPECT_EQ(f.menu->menuId, MenuScript::kSelection);
    EXPECT_TRUE(f.panels[3]->activeSelf());
    EXPECT_EQ(f.tw->settings.GetInt("Multiplayer"), 0);
    EXPECT_EQ(f.tw->settings.GetInt("CurrentPlayer"), 0);
    EXPECT_EQ(f.tw->settings.GetInt("CantPlayers"), 1);

    f.menu->MapPressed(1);  // no state check
    f.menu->CharacterPressed(2);
    EXPECT_EQ(f.tw->settings.GetInt("Map"), 1);
    EXPECT_EQ(f.tw->settings.GetInt("Character"), 2);

    f.menu->StartPressed();
    EXPECT_EQ(f.menu->menuId, MenuScript::kLoading);
    EXPECT_TRUE(f.loaderObject->activeSelf());
    EXPECT_TRUE(f.loadingScreen->activeSelf());
    f.menu->BackPressed();
    f.menu->SingleplayerPressed();
    EXPECT_EQ(f.menu->menuId, MenuScript::kLoading) << "loading is final";
}

TEST(MenuScript, TestBuildStartsLoadingAfterTwentyFiveSecondsFromAnyPanel) {
    MenuFixture f;
    f.menu->TESTBUILD = true;
    f.tw.StepFrames(1);
    f.menu->Defade();
    f.menu->MultiplayerPressed();
    // Together the two steps bracket the limit: 24.9 s is still short of it, 25.1 s is past it.
    f.tw.StepSeconds(24.9);
    EXPECT_EQ(f.menu->menuId, MenuScript::kMultiplayerChoice);
    f.tw.StepSeconds(0.2);
    EXPECT_EQ(f.menu->menuId, MenuScript::kLoading);
    EXPECT_TRUE(f.loaderObject->activeSelf());
}

TEST(Loader, BarPassesItsMarksOnRealTimeAndLoadsTheMatchOnce) {
    MenuFixture f;
    f.tw->settings.SetInt("MatchNumber", 4);
    f.tw.StepFrames(1);
    f.menu->Defade();
    f.menu->SingleplayerPressed();
    f.tw->clock.timeScale = 0.0f;  // a paused game does not slow the bar
    f.menu->StartPressed();
    // No frame has run since the press, so the count is raised within StartPressed itself.
    EXPECT_EQ(f.tw->settings.GetInt("MatchNumber"), 5);

    // Each pair of times brackets one mark by 0.05 s: the bar is at most 0.15 at 1.45 s and at
    // least 0.15 at 1.55 s, and likewise for 0.3 around 2.2 s and 0.45 around 2.6 s.
    struct Mark {
        double at;
        float below, above;
    } marks[] = {{1.45, 0.0f, 0.15f}, {1.55, 0.15f, 0.3f}, {2.15, 0.15f, 0.3f}, {2.25, 0.3f, 0.45f},
                 {2.55, 0.3f, 0.45f}, {2.65, 0.45f, 0.9f}};
    double elapsed = 0.0;
    for (const Mark& m : marks) {
        // The marks are absolute times but StepSeconds is relative, so only the difference is
        // stepped, 1.55 - 1.45 = 0.1 s for the second.
        f.tw.StepSeconds(m.at - elapsed);
        elapsed = m.at;
        EXPECT_GE(f.bar->value(), m.below) << m.at;
        EXPECT_LE(f.bar->value(), m.above) << m.at;
    }
    f.tw.StepSeconds(1.9);  // the rise to 0.9 is over; the bar jumps to 1 and holds
    EXPECT_FLOAT_EQ(f.bar->value(), 1.0f);
    // Now at 2.65 + 1.9 = 4.55 s the bar is full but the match is not built; by 5.95 s it is,
    // exactly once.
    EXPECT_EQ(f.matchBuilds, 0);
    f.tw.StepSeconds(1.4);
    EXPECT_EQ(f.matchBuilds, 1);
}

TEST(Loader, TheMenuMusicPlaysThroughTheLoadingScreenAndEndsWithTheMenu) {
    MenuFixture f;
    auto& music = f.tw->Find("Controller")->AddComponent<AudioSource>();
    music.clip = sound_name::kMenuMusic;
    music.loop = true;
    music.category = SoundCategory::Music;
    music.Play();
    ASSERT_TRUE(music.isPlaying()) << "the generated menu music";
    // The scene change destroys the component, so the plain reference must not be used after it;
    // the Ref turns false instead.
    Ref<AudioSource> ref = &music;
    f.tw.StepFrames(1);
    f.menu->Defade();
    f.menu->SingleplayerPressed();
    f.menu->StartPressed();
    f.tw.StepSeconds(4.5);  // most of the loading screen
    EXPECT_EQ(f.matchBuilds, 0);
    EXPECT_TRUE(ref && ref->isPlaying()) << "no silent loading screen";
    f.tw.StepSeconds(2.0);
    ASSERT_EQ(f.matchBuilds, 1);
    EXPECT_FALSE(ref) << "the menu and its music are gone once the match scene is in";
    // A destroyed source does not prove silence, so the music channels themselves are checked for
    // the clip.
    Audio& audio = *f.tw->GetService<Audio>();
    for (int c = 0; c < Audio::kMusicChannels; ++c)
        EXPECT_FALSE(audio.IsPlaying(c, audio.Clip(sound_name::kMenuMusic)));
}

TEST(Loader, MultiplayerStopsAfterThePhasesWithoutLoadingItself) {
    // Two values show that the loader does not depend on the setting being exactly 1.
    for (int multiplayer : {1, 7}) {
        MenuFixture f;
        f.tw->settings.SetInt("Multiplayer", multiplayer);
        f.tw.StepFrames(1);
        // Set directly, because going through MultiplayerPressed would store 1 over the 7.
        f.menu->menuId = MenuScript::kLobby;
        f.menu->StartPressed();
        // Longer than the 5.95 s within which a single player match is loaded.
        f.tw.StepSeconds(6.0);
        EXPECT_EQ(f.matchBuilds, 0) << multiplayer;
        // The bar rests at the last phase's mark; the rise to 0.9 belongs to loading the match and
        // does not happen here.
        EXPECT_NEAR(f.bar->value(), 0.45f, 0.01f) << multiplayer;
        EXPECT_EQ(f.tw->settings.GetInt("MatchNumber"), 1);
    }
}

}  // namespace
}  // namespace lf::testing

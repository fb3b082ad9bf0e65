// The LAN lobby end to end: a host and clients in one process, each its own World running the
// real menu scene, on loopback.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "heroes/movement.h"
#include "hud/input_manager.h"
#include "lan_menu_peers.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui.h"
#include "shared/tags.h"

namespace lf::testing {
namespace {

// The index is the character code a player has chosen. Codes 1 and 3 map to locked portraits,
// which matches the cycling test below, where just 0 and 2 allow a start.
constexpr const char* kPortraits[] = {"menu/portrait_mage", "menu/portrait_warrior_locked", "menu/portrait_archer",
                                      "menu/portrait_locked"};

// Reads the Image on the same object as the start button's script, so `p` must already be in a
// lobby that has one; neither lookup is checked for null.
Color StartTint(MenuPeer& p) { return p.Lobby<StartButtonScript>()->gameObject().GetComponent<Image>()->color; }
bool IsRed(Color c) { return c.r == 1.0f && c.g == 0.0f && c.b == 0.0f; }
// Alpha is left out on purpose of the comparison, so a test that cares about the image's opacity
// must check `a` itself.
bool SameRgb(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
// The start button's tint on `p`: the ready or the blocked colour of the game's look.
bool ShowsReady(MenuPeer& p) { return SameRgb(StartTint(p), p.Lobby<StartButtonScript>()->readyColor); }
// Not simply the opposite of ShowsReady: a tint that matches neither colour makes both false,
// which is why the cycling test checks the two separately.
bool ShowsBlocked(MenuPeer& p) { return SameRgb(StartTint(p), p.Lobby<StartButtonScript>()->blockedColor); }

TEST(Lobby, DiscoveryListsMergesAndExpiresGamesAndAClientJoinsFromTheList) {
    LanGame g;
    MenuPeer& ana = g.Add();
    MenuPeer& twin = g.Add();  // a second host with the same name
    MenuPeer& bo = g.Add();
    MenuPeer& joiner = g.Add();
    // The list is opened before anyone hosts, so it starts empty and the entry counts below grow
    // from zero.
    joiner.OpenJoinList();
    ana.Host("Ana");
    // Ana has to be listed before the second Ana starts hosting. Otherwise either host's beacon
    // could come first, and the address check below would depend on timing.
    ASSERT_TRUE(g.PumpUntil([&] { return joiner.Entries().size() == 1; }));
    twin.Host("Ana");
    bo.Host("Bo");
    ASSERT_TRUE(g.PumpUntil([&] { return joiner.Entries().size() == 2; }));
    // The condition is never true, so this just runs the peers for half a second. Two entries may
    // have been reached before the twin's beacon came in; the extra time lets a wrong third entry
    // appear.
    g.PumpUntil([] { return false; }, 0.5);
    auto entries = joiner.Entries();
    ASSERT_EQ(entries.size(), 2u) << "two hosts named Ana are one entry";
    EXPECT_EQ(entries[0]->caption(), "Ana");
    EXPECT_EQ(entries[0]->address, "127.0.0.1:" + std::to_string(ana.manager()->boundPort()))
        << "the entry keeps the first beacon's address";
    EXPECT_EQ(entries[1]->caption(), "Bo");

    // Bo leaves its lobby: its entry expires 3 s after its last beacon.
    bo.menu()->BackPressed();
    // The limit of 8 s leaves ample room for the 3 s expiry. Ana's entry has to outlive the same
    // wait, which shows that expiry works per entry.
    ASSERT_TRUE(g.PumpUntil([&] { return joiner.Entries().size() == 1; }, 8.0));
    EXPECT_EQ(joiner.Entries()[0]->caption(), "Ana");

    // A click on Ana's entry joins Ana's game.
    joiner.Entries()[0]->gameObject().GetComponent<Button>()->Click();
    // There is one character button per player, so two on both sides means that the host and the
    // joiner each know of the other.
    ASSERT_TRUE(g.PumpUntil([&] { return ana.CharacterButtons().size() == 2 && joiner.CharacterButtons().size() == 2; }));
    EXPECT_EQ(joiner.menu()->menuId, MenuScript::kLobby);
    EXPECT_TRUE(joiner.Entries().empty()) << "joining empties the list";
    // The twin still has its own button alone, so the join went to the address kept in the merged
    // entry and not to the other host of that name.
    EXPECT_EQ(twin.CharacterButtons().size(), 1u);
}

TEST(Lobby, CharactersCycleEveryPeerSeesThePortraitAndTheStartButtonFollowsTheSelection) {
    LanGame g;
    // The argument counts the clients: Start(2) gives three peers, with the host at index 0 and
    // the clients at 1 and 2.
    ASSERT_TRUE(g.Start(2));
    MenuPeer& host = g.host();
    MenuPeer& client = g.peer(2);
    ASSERT_TRUE(g.PumpUntil([&] { return StartInteractable(host); }));
    EXPECT_FALSE(StartInteractable(client)) << "only the host can start";
    EXPECT_FALSE(client.Lobby<StartButtonScript>()->gameObject().activeInHierarchy()) << "a joiner has no Start";

    // The own button is red; the others keep the template's look.
    EXPECT_TRUE(IsRed(client.OwnButton()->gameObject().GetComponent<Image>()->color));
    EXPECT_FALSE(IsRed(client.CharacterButtons()[0]->gameObject().GetComponent<Image>()->color));

    // A click moves the code on by one and wraps after 3. The client starts at 0, so four clicks
    // give 1, 2, 3 and 0, passing through both playable and both locked characters.
    const int expected[] = {1, 2, 3, 0};
    for (int code : expected) {
        client.OwnButton()->gameObject().GetComponent<Button>()->Click();
        // The client's own setting changes within the click, so it is checked before any pumping.
        // The portraits on the other peers have to wait for the network.
        EXPECT_EQ(client.Setting(settings_key::kCharacter), code);
        ASSERT_TRUE(g.PumpUntil([&] {
            for (auto& p : g.peers)
                if (p->Portrait(2) != kPortraits[code]) return false;
            // The host's button is polled together with the portraits because both follow from the
            // client's choice. For code 1 this waits until Start is off, for code 2 until it is on
            // again.
            return StartInteractable(host) == (code == 0 || code == 2);
        })) << "code " << code;
        const bool playable = code == 0 || code == 2;
        ASSERT_TRUE(g.PumpUntil([&] { return ShowsReady(host) == playable; }));
        EXPECT_EQ(ShowsBlocked(host), !playable);
        // The client's copy of ValidOptions is waited for on its own, since it has to follow the
        // host's verdict over the network.
        ASSERT_TRUE(g.PumpUntil([&] { return client.Lobby<StartButtonScript>()->ValidOptions == playable; }));
        if (!playable) {
            host.Lobby<StartButtonScript>()->gameObject().GetComponent<Button>()->Click();
            g.PumpUntil([] { return false; }, 0.2);
            EXPECT_EQ(host.menu()->menuId, MenuScript::kLobby) << "a red start button does not start";
        }
    }
    // A click on another peer's button does nothing.
    client.CharacterButtons()[1]->gameObject().GetComponent<Button>()->Click();
    // The loop left the code at 0, so a click wrongly taken as the client's own would read 1 here.
    EXPECT_EQ(client.Setting(settings_key::kCharacter), 0);

    // Map 1 ("Burgh") makes the start red whatever the characters; the clients follow the name.
    host.Lobby<MapButtonScript>()->gameObject().GetComponent<Button>()->Click();
    EXPECT_EQ(host.Setting(settings_key::kMap), 1);
    // All the characters are playable at this point, so the map alone can be what turns the host's
    // Start off.
    ASSERT_TRUE(g.PumpUntil([&] { return client.Setting(settings_key::kMap) == 1 && !StartInteractable(host); }));
    EXPECT_EQ(client.Lobby<MapButtonScript>()->gameObject().GetComponentInChildren<Label>()->text, "Burgh");
    ASSERT_TRUE(g.PumpUntil([&] { return !client.Lobby<StartButtonScript>()->ValidOptions; }));
    // There are two maps, so a second click wraps from 1 back to 0, and Start comes back without
    // anyone changing character.
    host.Lobby<MapButtonScript>()->Clicked();
    ASSERT_TRUE(g.PumpUntil([&] { return client.Setting(settings_key::kMap) == 0 && StartInteractable(host); }));

    // Clients cannot change the map.
    EXPECT_FALSE(client.Lobby<MapButtonScript>()->gameObject().GetComponent<Selectable>()->interactable);
    // Calling the handler directly goes past the disabled Selectable, so this tests the script's
    // own refusal and not just the greyed button.
    client.Lobby<MapButtonScript>()->Clicked();
    EXPECT_EQ(client.Setting(settings_key::kMap), 0);
}

TEST(Lobby, PlayersAreNumberedInConnectionOrderAndTheAlphaOfTheStartImageStays) {
    LanGame g;
    ASSERT_TRUE(g.Start(3));
    // Peer index, stored player number and position in the button list have to agree: peer 2, for
    // example, stores 2 and owns the third button. The host is 0.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g.peer(static_cast<size_t>(i)).Setting(settings_key::kCurrentPlayer), i);
        EXPECT_EQ(g.peer(static_cast<size_t>(i)).OwnButton(), g.peer(static_cast<size_t>(i)).CharacterButtons()[static_cast<size_t>(i)]);
    }
    // The map button sits at child index 3 of the lobby panel, next to the container's parent.
    MenuPeer& host = g.host();
    GameObject& map = host.Lobby<MapButtonScript>()->gameObject();
    EXPECT_EQ(map.GetSiblingIndex(), MapButtonScript::kChildIndex);
    EXPECT_EQ(map.parent(), host.world().Find(object_name::kCharactersButtonsHere)->parent());
    // SameRgb ignores alpha, so the tint checks elsewhere would not notice a start image that had
    // turned transparent.
    EXPECT_FLOAT_EQ(StartTint(host).a, 1.0f);
}

TEST(Lobby, AJoinerShowsAndStoresTheHostsMapFromItsFirstFrame) {
    LanGame g;
    ASSERT_TRUE(g.Start(1));
    EXPECT_EQ(g.peer(1).Lobby<MapButtonScript>()->gameObject().GetComponentInChildren<Label>()->text, "Castle");
    g.host().Lobby<MapButtonScript>()->Clicked();  // Burgh
    ASSERT_TRUE(g.PumpUntil([&] { return g.peer(1).Setting(settings_key::kMap) == 1; }));
    MenuPeer& late = g.Add();
    // The late peer stores map 0 before joining, so the 1 read below can only have come from the
    // host.
    late.world().settings.SetInt(settings_key::kMap, 0);
    late.JoinAddress(g.host().manager()->boundPort());
    // Pumping stops as soon as the map button exists. The checks that follow must come before any
    // further pumping, or they would no longer prove that the first state shown was right.
    ASSERT_TRUE(g.PumpUntil([&] { return late.Lobby<MapButtonScript>() != nullptr; }));
    auto* map = late.Lobby<MapButtonScript>();
    EXPECT_EQ(map->mapName, "Burgh");
    EXPECT_EQ(map->gameObject().GetComponentInChildren<Label>()->text, "Burgh") << "from the first frame";
    EXPECT_EQ(late.Setting(settings_key::kMap), 1);
    g.host().Lobby<MapButtonScript>()->Clicked();  // Castle: it follows
    // The pointer taken at the first frame is used again, so this also relies on the same button
    // being updated in place and not replaced.
    ASSERT_TRUE(g.PumpUntil([&] { return map->gameObject().GetComponentInChildren<Label>()->text == "Castle"; }));
}

TEST(Lobby, CommandsAndCallsFromTheWrongPeerAreRefused) {
    LanGame g;
    ASSERT_TRUE(g.Start(1));
    MenuPeer& host = g.host();
    MenuPeer& client = g.peer(1);
    // This is the client's copy of the host's button. Calling the command on it skips the click
    // handler, so the refusal has to come from the networking side.
    CharacterMultiplayerButton* hostButton = client.CharacterButtons()[0];
    hostButton->CallCmdSetCharacter(3);                  // not the owner
    client.OwnButton()->CallCmdSetCharacter(7);          // no character code
    client.OwnButton()->CallCmdSetCharacter(-1);         // no character code
    client.Lobby<MapButtonScript>()->CallCmdChangeMapName(1);  // the host's button
    client.Lobby<StartButtonScript>()->CallRpcStart();  // a client call from a client
    // Nothing is expected to change, so there is no condition to wait for; the half second gives
    // the commands time to reach the host before its state is checked.
    g.PumpUntil([] { return false; }, 0.5);
    EXPECT_EQ(host.CharacterButtons()[0]->character, 0);
    EXPECT_EQ(host.CharacterButtons()[1]->character, 0);
    EXPECT_EQ(host.Lobby<MapButtonScript>()->mapName, "Castle");
    EXPECT_EQ(host.menu()->menuId, MenuScript::kLobby);
    EXPECT_EQ(client.menu()->menuId, MenuScript::kLobby);
    EXPECT_TRUE(client.tw->LogContains("RPC Function RpcStart called on client."));
    EXPECT_TRUE(host.tw->LogContains("which that connection does not own"));
    // The four commands above account for the four drops: one on the host's character button, two
    // with codes outside the range and one on the map button. The RpcStart call shows up in the
    // client's own log instead.
    EXPECT_GE(NetSession::Of(host.world()).stats().messagesDropped, 4u);
}

TEST(Lobby, AFifthPlayerIsRefusedAndAHostThatQuitsSendsItsClientsBackToTheMenu) {
    LanGame g;
    ASSERT_TRUE(g.Start(3));
    MenuPeer& fifth = g.Add();
    // Joining by port goes past the discovery list, so the refusal is tested at the connection
    // itself. Start(3) has already filled the four places.
    fifth.JoinAddress(g.host().manager()->boundPort());
    ASSERT_TRUE(g.PumpUntil([&] { return fifth.menu()->menuId == MenuScript::kMultiplayerChoice; }));
    EXPECT_TRUE(fifth.tw->LogContains("the game is full"));
    EXPECT_TRUE(fifth.CharacterButtons().empty());
    EXPECT_EQ(g.host().CharacterButtons().size(), 4u);

    g.host().menu()->BackPressed();
    // Both conditions are needed for each client: the menu has gone back, and the buttons of the
    // ended game are gone. Index 0 is skipped because the host left by its own choice.
    ASSERT_TRUE(g.PumpUntil([&] {
        for (size_t i = 1; i < 4; ++i)
            if (g.peer(i).menu()->menuId != MenuScript::kMultiplayerChoice || !g.peer(i).CharacterButtons().empty())
                return false;
        return true;
    }));
    for (size_t i = 1; i < 4; ++i) EXPECT_FALSE(g.peer(i).menu()->HostMenu->activeSelf());
}

TEST(Lobby, TheHostStartsEveryPeerLoadsTheMatchAndBindsTheHeroItOwns) {
    LanGame g;
    ASSERT_TRUE(g.Start(2));
    // Two presses take the code from 0 through the locked 1 to 2. The last check of this test
    // reads that 2 again after the scene change.
    g.peer(2).OwnButton()->Pressed();
    g.peer(2).OwnButton()->Pressed();  // the Archer
    ASSERT_TRUE(g.PumpUntil([&] { return StartInteractable(g.host()); }));
    g.host().Lobby<StartButtonScript>()->gameObject().GetComponent<Button>()->Click();
    ASSERT_TRUE(g.PumpUntil([&] {
        // A null menu counts as passed, because a peer that has already left the menu scene no
        // longer has one; requiring kLoading alone could miss a short loading step.
        for (auto& p : g.peers)
            if (p->menu() != nullptr && p->menu()->menuId != MenuScript::kLoading) return false;
        return true;
    }));
    // Heroes may be switched off until the match's start sequence: count the spawned ones.
    auto heroesOf = [](MenuPeer& p) {
        std::vector<Movement*> out;
        // Looks heroes up by network id, trying 1 to 63, and not by walking the scene. Passing
        // true to GetComponentInChildren includes inactive children, so heroes still switched off
        // are counted.
        for (uint32_t id = 1; id < 64; ++id)
            if (GameObject* o = NetSession::Of(p.world()).FindSpawned(id))
                if (auto* m = o->GetComponentInChildren<Movement>(true)) out.push_back(m);
        return out;
    };
    // The match HUD asks for the heroes when its scene starts; where the match scene has no HUD
    // yet, the test asks in its place, once per peer.
    std::vector<bool> asked(g.peers.size(), false);
    ASSERT_TRUE(g.PumpUntil(
        [&] {
            // This condition also acts: on each pass it looks for peers that have just entered the
            // match scene. `asked` is set before the HUD check, so a peer is handled once whether
            // or not it has a HUD.
            for (size_t i = 0; i < g.peers.size(); ++i) {
                MenuPeer& p = g.peer(i);
                if (asked[i] || p.world().scenes.activeSceneName() != scene_name::kMatch) continue;
                asked[i] = true;
                if (p.world().Find(object_name::kInputManager) == nullptr) p.manager()->SpawnPlayers();
            }
            // Three heroes per peer, one for each of the three players, must exist in all the
            // worlds before the ownership checks make sense.
            for (auto& p : g.peers)
                if (p->world().scenes.activeSceneName() != scene_name::kMatch || heroesOf(*p).size() != 3) return false;
            return true;
        },
        30.0))
        << [&] {
               // gtest evaluates a streamed message only on failure, so this report of scene, hero
               // count and log lines costs nothing when the wait succeeds.
               std::string out;
               for (auto& p : g.peers) {
                   out += p->world().scenes.activeSceneName() + " heroes " + std::to_string(heroesOf(*p).size()) + "\n";
                   for (const auto& l : p->world().log.lines()) out += "  " + l.text + "\n";
               }
               return out;
           }();
    g.PumpUntil([] { return false; }, 0.3);  // every hero has started
    for (size_t i = 0; i < g.peers.size(); ++i) {
        int local = 0;
        std::vector<int> owners;
        for (Movement* m : heroesOf(g.peer(i))) {
            owners.push_back(m->owner);
            if (m->localHero) {
                ++local;
                EXPECT_EQ(m->owner, static_cast<int>(i)) << "peer " << i << " binds its own hero";
            }
        }
        // Heroes are collected in order of network id, which need not follow the player numbers.
        // Sorting lets the comparison with 0, 1, 2 catch a missing or doubled owner, whatever the
        // spawn order.
        std::sort(owners.begin(), owners.end());
        EXPECT_EQ(local, 1) << "peer " << i;
        if (GameObject* hud = g.peer(i).world().Find(object_name::kInputManager)) {
            Movement* bound = hud->GetComponent<InputManager>()->playerScript.get();
            ASSERT_NE(bound, nullptr) << "peer " << i;
            EXPECT_EQ(bound->owner, static_cast<int>(i)) << "the HUD of peer " << i << " binds its own hero";
        }
        EXPECT_EQ(owners, (std::vector<int>{0, 1, 2})) << "peer " << i << " knows every hero's owner";
    }
    EXPECT_EQ(g.peer(2).Setting(settings_key::kCharacter), 2);
}


// Burgh in the lobby reads as a map to come: its own picture beside the map button with a
// "coming soon" tag, and the reason under the red start button, on the host and on a client.
// LF_SHOT=<folder> keeps the host's picture.
TEST(Lobby, BurghShowsItsPictureComingSoonAndWhyStartIsRed) {
    LanGame g;
    ASSERT_TRUE(g.Start(1));
    MenuPeer& host = g.host();
    MenuPeer& client = g.peer(1);
    ASSERT_TRUE(g.PumpUntil([&] { return StartInteractable(host); }));
    // The host reads it under Start, a joiner under its "Waiting for the host to start".
    auto note = [&](MenuPeer& p) {
        // Comparing addresses tells the host from a joiner, so the lambda must be given the peers
        // themselves by reference; a copy would take the joiner's path.
        GameObject* label = &p == &host ? p.Lobby<StartButtonScript>()->gameObject().FindChild("StartLockNote")
                                        : p.menu()->HostMenu->FindChild("Waiting")->FindChild("OwnPickNote");
        return label->GetComponent<Label>()->text;
    };
    auto preview = [](MenuPeer& p) { return p.Lobby<MapButtonScript>()->gameObject().FindChild("MapPreview"); };
    EXPECT_EQ(note(host), "");
    EXPECT_FALSE(preview(host)->FindChild("ComingSoon")->activeSelf());
    host.Lobby<MapButtonScript>()->gameObject().GetComponent<Button>()->Click();
    ASSERT_TRUE(g.PumpUntil([&] { return client.Setting(settings_key::kMap) == 1; }));
    // The client's stored map may change before its texts and picture do, so both peers get a
    // little longer before they are read.
    g.PumpUntil([] { return false; }, 0.2);
    for (MenuPeer* p : {&host, &client}) {
        EXPECT_EQ(preview(*p)->GetComponent<Image>()->sprite, "menu/map_burgh");
        EXPECT_TRUE(preview(*p)->FindChild("ComingSoon")->activeSelf());
        EXPECT_NE(note(*p).find("Burgh is coming soon"), std::string::npos);
    }
    Renderer& renderer = *host.world().GetService<Renderer>();
    // ReadPixel below needs a drawn frame, so one is rendered even when no picture is to be kept.
    renderer.RenderFrame();
    if (const char* keep = std::getenv("LF_SHOT")) {
        renderer.SetResolution(2400, 1080, false);
        // A frame is stepped after each change of resolution so that the layout can follow before
        // anything is drawn or captured.
        host.tw->StepFrames(1);
        renderer.CaptureScreenshot(std::filesystem::path(keep) / "lobby_burgh_2400.png");
        // Sets the smaller size and renders again, so the pixel probe below does not read the
        // large frame made for the picture.
        renderer.SetResolution(1280, 720, false);
        host.tw->StepFrames(1);
        renderer.RenderFrame();
    }
    // The picture's lit windows (warm yellow) show left of the map button.
    const auto* rt = preview(host)->GetComponent<RectTransform>();
    // The canvas position is converted to screen pixels only now, after any change of resolution,
    // since the mapping depends on the screen size.
    const glm::vec2 c = host.world().GetService<Ui>()->CanvasToScreen(rt->canvasRect().center(), rt->rootCanvas());
    int warm = 0;
    // Scans 111 by 31 pixels, 3441 in all, around the preview's centre. More than 10 warm ones are
    // enough, so small shifts in the layout do not break the test.
    for (int dy = -20; dy <= 10; ++dy)
        for (int dx = -55; dx <= 55; ++dx) {
            const Color32 px = renderer.ReadPixel(static_cast<int>(c.x) + dx, static_cast<int>(c.y) + dy);
            // Strong red and green with limited blue: (255, 210, 90) counts, while white fails on
            // its blue and a dark pixel on its red.
            if (px.r > 200 && px.g > 150 && px.b < 140) ++warm;
        }
    EXPECT_GT(warm, 10) << "the Burgh picture";
}


// A LAN match goes on when a player's window loses focus: no pause, game time running, and the
// connection kept.
TEST(Lobby, ALanMatchGoesOnWhenAPlayersWindowLosesFocus) {
    LanGame g;
    ASSERT_TRUE(g.Start(1));
    ASSERT_TRUE(g.PumpUntil([&] { return StartInteractable(g.host()); }));
    g.host().Lobby<StartButtonScript>()->gameObject().GetComponent<Button>()->Click();
    MenuPeer& client = g.peer(1);
    auto hudOf = [](MenuPeer& p) -> InputManager* {
        // Null is a normal answer here: until a peer's match scene has loaded there is no input
        // manager, and the caller simply tries again on the next pass.
        GameObject* im = p.world().Find(object_name::kInputManager);
        return im != nullptr ? im->GetComponent<InputManager>() : nullptr;
    };
    // Both peers make the first pick as soon as their panel asks for it.
    ASSERT_TRUE(g.PumpUntil(
        [&] {
            bool all = true;
            for (auto& p : g.peers) {
                InputManager* hud = hudOf(*p);
                if (hud == nullptr || !hud->playerScript) {
                    all = false;
                    // Goes on to the next peer instead of returning, so a peer that is still
                    // loading does not hold up the other one's pick.
                    continue;
                }
                // The three conditions keep the pick from being repeated on later passes: the
                // panel is open, a level is left to spend, and this hero has not started yet.
                if (hud->levelPanelOpen() && hud->panel.remainingLevels > 0 && !hud->flow.started) {
                    // The order matters: the skill is selected first, then the level is spent on
                    // it, then the panel is closed.
                    hud->SkillInfoPressed(0);
                    hud->LevelItPressed();
                    hud->LevelUPClose();
                }
                // Read after the pick, so a hero that starts at once counts in this same pass.
                all = all && hud->flow.started;
            }
            return all;
        },
        30.0));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The event goes straight to the client's own Input and not through SDL's queue, so just this
    // peer loses focus although both run in one process.
    client.world().GetService<Input>()->HandleEvent(focus);
    // Taken after the event, so time that passed before the focus was lost cannot satisfy the
    // check that the clock still runs.
    const float before = client.world().clock.time();
    g.PumpUntil([] { return false; }, 0.5);
    InputManager* hud = hudOf(client);
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->paused());
    EXPECT_FLOAT_EQ(client.world().clock.timeScale, 1.0f);
    EXPECT_GT(client.world().clock.time(), before) << "game time runs on";
    EXPECT_TRUE(NetSession::Of(client.world()).clientConnected());
}

}  // namespace
}  // namespace lf::testing

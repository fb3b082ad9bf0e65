// The lobby as its players meet it: each player's name on every phone and over the teammates
// in the match, a joiner's view (only what it can use, the game's name, the wait for the host),
// the host removing the player whose pick holds the start, and pictures of the host's and a
// joiner's lobby and of the join list. Peers run the real menu scene in one process, on loopback.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "heroes/movement.h"
#include "hud/input_manager.h"
#include "lan_menu_peers.h"
#include "net/player_name_tag.h"
#include "net/player_names.h"
#include "options/game_options.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui.h"

namespace lf::testing {
namespace {

// What each side of the lobby shows: the host its name field, Create and Start; a joiner only
// what it can use, the game's name and the wait for the host.
bool Shown(MenuPeer& p, const char* child) {
    GameObject* o = p.menu()->HostMenu->FindChild(child);
    return o != nullptr && o->activeInHierarchy();
}

TEST(LobbyPlayers, AJoinerSeesOnlyWhatItCanUseTheGamesNameAndTheWaitForTheHost) {
    LanGame g;
    ASSERT_TRUE(g.Start(1));
    MenuPeer& host = g.host();
    MenuPeer& joiner = g.peer(1);
    g.PumpUntil([] { return false; }, 0.2);
    for (const char* hostOnly : {"HostName", "HostNameRim", "Create"}) {
        EXPECT_TRUE(Shown(host, hostOnly)) << hostOnly;
        EXPECT_FALSE(Shown(joiner, hostOnly)) << hostOnly;
    }
    for (const char* joinerOnly : {"GameName", "Waiting"}) {
        EXPECT_FALSE(Shown(host, joinerOnly)) << joinerOnly;
        EXPECT_TRUE(Shown(joiner, joinerOnly)) << joinerOnly;
    }
    EXPECT_TRUE(host.Lobby<StartButtonScript>()->gameObject().activeInHierarchy());
    EXPECT_FALSE(joiner.Lobby<StartButtonScript>()->gameObject().activeInHierarchy());
    EXPECT_EQ(joiner.LabelText(joiner.menu()->HostMenu->FindChild("Waiting")->FindChild("WaitingText")),
              "Waiting for the host to start");
    EXPECT_EQ(joiner.LabelText(joiner.menu()->HostMenu->FindChild("GameName")), "Ana")
        << "joined by address, it shows the host's name once connected";
    // Keys and the gamepad reach only what is shown: on the joiner, its own button and Back.
    std::vector<Selectable*> reachable;
    joiner.menu()->HostMenu->GetComponentsInChildren<Selectable>(reachable, false);
    std::vector<std::string> names;
    for (Selectable* s : reachable)
        if (s->interactable && s->navigable) names.push_back(s->gameObject().name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Back", "CharacterButton"}));

    // Back and hosting again: the host's view returns.
    joiner.menu()->BackPressed();
    joiner.menu()->HostPressed();
    joiner.tw->StepFrames(1);
    EXPECT_TRUE(Shown(joiner, "Create"));
    EXPECT_FALSE(Shown(joiner, "Waiting"));
}

// A key pressed and let go, as a keyboard sends it.
void PressKey(MenuPeer& p, SDL_Scancode key, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = key;
    e.key.keysym.sym = sym;
    Input& input = *p.world().GetService<Input>();
    input.HandleEvent(e);
    e.type = SDL_KEYUP;
    input.HandleEvent(e);
}

std::string NameUnder(CharacterMultiplayerButton* b) { return b->NameText->GetComponent<Label>()->text; }
GameObject* RemoveOf(CharacterMultiplayerButton* b) { return b->gameObject().FindChild("Remove"); }
std::string StartNote(MenuPeer& host) {
    return host.LabelText(host.Lobby<StartButtonScript>()->gameObject().FindChild("StartLockNote"));
}

// Four players, three with names of their own: every phone shows the names on the buttons and
// keeps them for the match (the tags over teammates); a pick that holds the start is named; the
// host removes that player with the keys, who is told why; the others start and play.
TEST(LobbyPlayers, PlayersGoByTheirNamesAndTheHostRemovesThePlayerWhosePickHoldsTheStart) {
    LanGame g;
    const std::vector<std::string> chosen = {"Ana", "  Bo ", "", "Cy"};
    const std::vector<std::string> shown = {"Ana", "Bo", "Player 3", "Cy"};
    for (const std::string& name : chosen) ASSERT_TRUE(g.Add().world().GetService<GameOptions>()->SetPlayerName(name));
    MenuPeer& host = g.host();
    host.Host("Ana's keep");
    ASSERT_TRUE(g.PumpUntil([&] { return host.CharacterButtons().size() == 1; }));
    for (size_t i = 1; i < g.peers.size(); ++i) {
        g.peer(i).JoinAddress(host.manager()->boundPort());
        ASSERT_TRUE(g.PumpUntil([&] {
            for (size_t k = 0; k <= i; ++k)
                if (g.peer(k).CharacterButtons().size() != i + 1) return false;
            return true;
        })) << "joiner " << i;
    }
    const auto namesShown = [&] {
        for (size_t p = 0; p < g.peers.size(); ++p) {
            auto buttons = g.peer(p).CharacterButtons();
            for (size_t k = 0; k < buttons.size(); ++k) {
                const std::string expected = shown[k] + (k == p ? " (you)" : "");
                if (NameUnder(buttons[k]) != expected) return false;
                if (PlayerNames::Find(g.peer(p).world())->NameOf(static_cast<int>(k)) != shown[k]) return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(g.PumpUntil(namesShown)) << NameUnder(g.peer(2).CharacterButtons()[1]);
    // Only the host has Remove, on the others' buttons.
    for (size_t p = 0; p < g.peers.size(); ++p) {
        auto buttons = g.peer(p).CharacterButtons();
        for (size_t k = 0; k < buttons.size(); ++k)
            EXPECT_EQ(RemoveOf(buttons[k])->activeInHierarchy(), p == 0 && k != 0) << "peer " << p << " button " << k;
    }

    // Bo takes the locked Warrior and holds the start: the host reads who.
    g.peer(1).OwnButton()->gameObject().GetComponent<Button>()->Click();
    ASSERT_TRUE(g.PumpUntil([&] { return StartNote(host) == "Bo picked a locked hero."; })) << StartNote(host);
    EXPECT_FALSE(StartInteractable(host));

    // The host goes to Bo's Remove with the arrow keys (towards it from wherever the selection
    // is) and presses Enter.
    const UiNavigation& nav = host.world().GetService<Ui>()->navigation();
    const auto buttons = host.CharacterButtons();
    GameObject* bosRemove = RemoveOf(buttons[1]);
    const auto placeOf = [&](const GameObject* o) {  // the button a control belongs to; -1: none
        for (size_t k = 0; k < buttons.size(); ++k)
            if (o == &buttons[k]->gameObject() || o->parent() == &buttons[k]->gameObject()) return static_cast<int>(k);
        return -1;
    };
    PressKey(host, SDL_SCANCODE_DOWN, SDLK_DOWN);  // the first key shows the selection
    g.PumpUntil([] { return false; }, 0.02);
    for (int press = 0; press < 12 && !(nav.selected() != nullptr && &nav.selected()->gameObject() == bosRemove); ++press) {
        const int place = nav.selected() != nullptr ? placeOf(&nav.selected()->gameObject()) : -1;
        const bool left = place > 1;
        PressKey(host, left ? SDL_SCANCODE_LEFT : place < 0 ? SDL_SCANCODE_UP : SDL_SCANCODE_RIGHT,
                 left ? SDLK_LEFT : place < 0 ? SDLK_UP : SDLK_RIGHT);
        g.PumpUntil([] { return false; }, 0.02);
    }
    ASSERT_TRUE(nav.selected() != nullptr && &nav.selected()->gameObject() == bosRemove)
        << (nav.selected() ? nav.selected()->gameObject().name : std::string("nothing selected"));
    PressKey(host, SDL_SCANCODE_RETURN, SDLK_RETURN);
    MenuPeer& bo = g.peer(1);
    ASSERT_TRUE(g.PumpUntil([&] { return bo.menu()->menuId == MenuScript::kMultiplayerChoice; }));
    EXPECT_EQ(bo.JoinMessage(), "The host removed you from the game.");
    EXPECT_TRUE(host.tw->LogContains("The host removed Bo from the game."));
    ASSERT_TRUE(g.PumpUntil([&] {
        for (size_t p : {0u, 2u, 3u})
            if (g.peer(p).CharacterButtons().size() != 3) return false;
        return StartInteractable(host);
    }));
    EXPECT_EQ(StartNote(host), "");

    // A player without a name is named by its number.
    g.peer(2).OwnButton()->Pressed();
    ASSERT_TRUE(g.PumpUntil([&] { return StartNote(host) == "Player 3 picked a locked hero."; })) << StartNote(host);
    g.peer(2).OwnButton()->Pressed();  // the Archer
    ASSERT_TRUE(g.PumpUntil([&] { return StartInteractable(host); }));
    host.Lobby<StartButtonScript>()->gameObject().GetComponent<Button>()->Click();

    // In the match each teammate's hero carries its player's name; the own hero none.
    const std::vector<MenuPeer*> players = {&g.peer(0), &g.peer(2), &g.peer(3)};
    auto heroesOf = [](MenuPeer& p) {
        std::vector<Movement*> out;
        for (uint32_t id = 1; id < 64; ++id)
            if (GameObject* o = NetSession::Of(p.world()).FindSpawned(id))
                if (auto* m = o->GetComponentInChildren<Movement>(true)) out.push_back(m);
        return out;
    };
    ASSERT_TRUE(g.PumpUntil(
        [&] {
            bool all = true;
            for (MenuPeer* p : players) {
                GameObject* im = p->world().Find(object_name::kInputManager);
                InputManager* hud = im != nullptr ? im->GetComponent<InputManager>() : nullptr;
                if (hud != nullptr && hud->playerScript && hud->levelPanelOpen() && hud->panel.remainingLevels > 0 &&
                    !hud->flow.started) {
                    hud->SkillInfoPressed(0);
                    hud->LevelItPressed();
                    hud->LevelUPClose();
                }
                auto heroes = heroesOf(*p);
                if (heroes.size() != 3) all = false;
                for (Movement* m : heroes)
                    if (m->IsPuppet() && m->gameObject().GetComponent<PlayerNameTag>()->tag() == nullptr) all = false;
            }
            return all;
        },
        40.0));
    for (MenuPeer* p : players)
        for (Movement* m : heroesOf(*p)) {
            const PlayerNameTag* tag = m->gameObject().GetComponent<PlayerNameTag>();
            if (!m->IsPuppet()) {
                EXPECT_EQ(tag->tag(), nullptr) << "no tag over the own hero";
                continue;
            }
            EXPECT_EQ(tag->shownName(), shown[static_cast<size_t>(m->owner)]) << "owner " << m->owner;
            EXPECT_EQ(PlayerNames::Find(p->world())->NameOf(m->owner), shown[static_cast<size_t>(m->owner)]);
            EXPECT_TRUE(tag->tag()->activeInHierarchy()) << "shown over a hero in play";
        }
    // The host's view of its teammates, with LF_SHOT=<folder>.
    if (const char* keep = std::getenv("LF_SHOT")) {
        InputManager* hud = host.world().Find(object_name::kInputManager)->GetComponent<InputManager>();
        g.PumpUntil([&] {
            if (hud->levelPanelOpen() && hud->panel.remainingLevels > 0 && !hud->flow.started) {
                hud->SkillInfoPressed(0);
                hud->LevelItPressed();
                hud->LevelUPClose();
            }
            return hud->flow.started;
        }, 10.0);
        Renderer& renderer = *host.world().GetService<Renderer>();
        for (const glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(2400, 1080)}) {
            renderer.SetResolution(size.x, size.y, false);
            host.tw->StepFrames(2);
            renderer.RenderFrame();
            renderer.CaptureScreenshot(std::filesystem::path(keep) / ("match_name_tags_" + std::to_string(size.x) + ".png"));
        }
    }
}

// The host's Remove answers a finger and the gamepad as well as the keys: one joiner removed by
// a tap on its X, the other by the d-pad and A.
TEST(LobbyPlayers, TheHostRemovesAPlayerWithAFingerAndAnotherWithTheGamepad) {
    LanGame g;
    ASSERT_TRUE(g.Start(2));
    MenuPeer& host = g.host();
    Renderer& renderer = *host.world().GetService<Renderer>();
    renderer.RenderFrame();  // the layout of the lobby as the player sees it
    Ui& ui = *host.world().GetService<Ui>();
    const auto tap = [&](GameObject* control) {
        const auto* rt = control->GetComponent<RectTransform>();
        const glm::vec2 at = ui.CanvasToScreen(rt->canvasRect().center(), rt->rootCanvas());
        ui.PointerDown(0, at);  // finger 0
        ui.PointerUp(0, at);
    };
    tap(RemoveOf(host.CharacterButtons()[1]));
    ASSERT_TRUE(g.PumpUntil([&] { return g.peer(1).menu()->menuId == MenuScript::kMultiplayerChoice; }));
    EXPECT_EQ(g.peer(1).JoinMessage(), "The host removed you from the game.");
    ASSERT_TRUE(g.PumpUntil([&] { return host.CharacterButtons().size() == 2 && g.peer(2).CharacterButtons().size() == 2; }));

    Input& input = *host.world().GetService<Input>();
    const auto pad = [&](SDL_GameControllerButton button) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.which = 3;
        e.cbutton.button = static_cast<Uint8>(button);
        input.HandleEvent(e);
        host.tw->StepFrames(1);
        e.type = SDL_CONTROLLERBUTTONUP;
        input.HandleEvent(e);
        host.tw->StepFrames(1);
    };
    const UiNavigation& nav = ui.navigation();
    GameObject* remove = RemoveOf(host.CharacterButtons()[1]);
    for (int press = 0; press < 12 && !(nav.selected() != nullptr && &nav.selected()->gameObject() == remove); ++press)
        pad(press == 0 ? SDL_CONTROLLER_BUTTON_DPAD_DOWN : press < 3 ? SDL_CONTROLLER_BUTTON_DPAD_UP
                                                                     : SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    ASSERT_TRUE(nav.selected() != nullptr && &nav.selected()->gameObject() == remove)
        << (nav.selected() ? nav.selected()->gameObject().name : std::string("nothing selected"));
    pad(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(g.PumpUntil([&] { return g.peer(2).menu()->menuId == MenuScript::kMultiplayerChoice; }));
    EXPECT_EQ(g.peer(2).JoinMessage(), "The host removed you from the game.");
    ASSERT_TRUE(g.PumpUntil([&] { return host.CharacterButtons().size() == 1; }));
}

// The lobby on the host and on a joiner, and the join list with each game's players, at the two
// window shapes players meet most: every control of the lobby inside its panel, the host's
// Remove inside the button it removes. LF_SHOT=<folder> keeps the pictures.
TEST(LobbyPlayers, TheLobbyAndTheJoinListReadAtAGlanceOnTheHostAndAJoiner) {
    LanGame g;
    const std::vector<std::string> names = {"Ana", "Bo", "Cy"};
    for (const std::string& name : names) g.Add().world().GetService<GameOptions>()->SetPlayerName(name);
    MenuPeer& looker = g.Add();  // lists the games
    g.host().Host("Ana's keep");
    ASSERT_TRUE(g.PumpUntil([&] { return g.host().CharacterButtons().size() == 1; }));
    for (size_t i = 1; i < 3; ++i) {
        g.peer(i).JoinAddress(g.host().manager()->boundPort());
        ASSERT_TRUE(g.PumpUntil([&] { return g.host().CharacterButtons().size() == i + 1; }));
    }
    looker.OpenJoinList();
    ASSERT_TRUE(g.PumpUntil([&] {
        auto entries = looker.Entries();
        return entries.size() == 1 && looker.LabelText(entries[0]->gameObject().FindChild("Note")) == "3 / 4";
    })) << "the join list counts the players";
    g.peer(2).OwnButton()->Pressed();  // Cy on the locked Warrior: the host's note says so
    ASSERT_TRUE(g.PumpUntil([&] {
        return g.peer(1).CharacterButtons().size() == 3 &&
               g.host().LabelText(g.host().Lobby<StartButtonScript>()->gameObject().FindChild("StartLockNote")) ==
                   "Cy picked a locked hero.";
    }));
    const struct {
        MenuPeer* peer;
        const char* name;
    } views[] = {{&g.host(), "lobby_host"}, {&g.peer(1), "lobby_joiner"}, {&looker, "join_list_counts"}};
    for (const glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(2400, 1080)})
        for (const auto& v : views) {
            SCOPED_TRACE(std::string(v.name) + " " + std::to_string(size.x));
            Renderer& renderer = *v.peer->world().GetService<Renderer>();
            renderer.SetResolution(size.x, size.y, false);
            v.peer->tw->StepFrames(2);
            renderer.RenderFrame();
            if (const char* keep = std::getenv("LF_SHOT"))
                renderer.CaptureScreenshot(std::filesystem::path(keep) /
                                           (std::string(v.name) + "_" + std::to_string(size.x) + ".png"));
            if (v.peer == &looker) continue;
            const UiRect panel = v.peer->menu()->HostMenu->GetComponent<RectTransform>()->canvasRect();
            std::vector<RectTransform*> parts;
            v.peer->menu()->HostMenu->GetComponentsInChildren<RectTransform>(parts, false);
            for (RectTransform* part : parts) {
                if (part->gameObject().name == "Name" || part->gameObject().name == "Placeholder") continue;
                const UiRect r = part->canvasRect();
                EXPECT_TRUE(r.min.x >= panel.min.x - 1 && r.max.x <= panel.max.x + 1 && r.min.y >= panel.min.y - 1 &&
                            r.max.y <= panel.max.y + 1)
                    << part->gameObject().name << " lies outside the lobby panel";
            }
            for (CharacterMultiplayerButton* b : v.peer->CharacterButtons()) {
                GameObject* remove = b->gameObject().FindChild("Remove");
                if (!remove->activeInHierarchy()) continue;
                const UiRect r = remove->GetComponent<RectTransform>()->canvasRect();
                const UiRect button = b->gameObject().GetComponent<RectTransform>()->canvasRect();
                EXPECT_TRUE(r.min.x >= button.min.x && r.max.x <= button.max.x && r.min.y >= button.min.y &&
                            r.max.y <= button.max.y);
            }
        }

    // The join panel's answer to an IPv6 address, and (with LF_SHOT) the lobby while a join to a
    // silent address waits for its answer.
    looker.JoinTyped("::1");
    EXPECT_NE(looker.AddressMessage().find("IPv6 addresses are not supported"), std::string::npos);
    if (const char* keep = std::getenv("LF_SHOT")) {
        BeaconPort silent;
        Renderer& renderer = *looker.world().GetService<Renderer>();
        for (const glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(2400, 1080)}) {
            renderer.SetResolution(size.x, size.y, false);
            looker.tw->StepFrames(2);
            renderer.RenderFrame();
            renderer.CaptureScreenshot(std::filesystem::path(keep) / ("join_ipv6_" + std::to_string(size.x) + ".png"));
        }
        looker.JoinTyped("127.0.0.1:" + std::to_string(silent.port()));
        looker.tw->StepFrames(3);
        renderer.RenderFrame();
        renderer.CaptureScreenshot(std::filesystem::path(keep) / "lobby_joining_2400.png");
        renderer.SetResolution(1280, 720, false);
        looker.tw->StepFrames(3);
        renderer.RenderFrame();
        renderer.CaptureScreenshot(std::filesystem::path(keep) / "lobby_joining_1280.png");
        ASSERT_TRUE(g.PumpUntil([&] { return looker.menu()->menuId == MenuScript::kMultiplayerChoice; }, 10.0));
        renderer.RenderFrame();
        renderer.CaptureScreenshot(std::filesystem::path(keep) / "nobody_answered_1280.png");
    }
}

}  // namespace
}  // namespace lf::testing

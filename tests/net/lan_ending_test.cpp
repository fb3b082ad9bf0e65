// The end of a LAN match, played by peers in one process with the real menu, lobby and match:
// a pause that stops nobody, a fallen player watching teammates, the host's fall leaving the
// others playing, the end of the match on every phone once every hero has fallen, and the
// host's leave asked first while teammates stand. LF_SHOT=<folder> keeps the screens.

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "hud/camerafollow.h"
#include "hud/match_end_screen.h"
#include "hud/teammate_watch.h"
#include "lan_match_peers.h"
#include "match/object_pooler_script.h"
#include "match/spawner_script.h"
#include "net/match_end_sync.h"
#include "platform/input/input.h"
#include "platform/input/virtual_input.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "zombies/zombie.h"

namespace lf::testing {
namespace {

void Press(const Ref<GameObject>& control) {
    ASSERT_TRUE(control) << "no such control";
    ASSERT_TRUE(control->activeInHierarchy()) << control->name << " is not shown";
    control->GetComponent<Button>()->Click();
}

GameObject* ChildNamed(GameObject* parent, std::string_view name) {
    for (GameObject* c : parent->children())
        if (c->name == name) return c;
    return nullptr;
}

std::string Text(GameObject* o) {
    const Label* label = o != nullptr ? o->GetComponent<Label>() : nullptr;
    return label != nullptr ? label->text : std::string();
}

// A key pressed and released as the window would send it.
void TapKey(MenuPeer& p, SDL_Scancode key, SDL_Keycode code) {
    for (bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = key;
        e.key.keysym.sym = code;
        p.world().GetService<Input>()->HandleEvent(e);
    }
}

camerafollow* CameraOf(MenuPeer& p) {
    return p.world().GetService<Renderer>()->mainCamera()->gameObject().GetComponent<camerafollow>();
}

SpawnerScript* RoundsOf(MenuPeer& p) { return HudOf(p)->flow.Spawner->GetComponent<SpawnerScript>(); }

TeammateWatch* WatchOf(MenuPeer& p) { return HudOf(p)->flow.watchBar->GetComponent<TeammateWatch>(); }

bool InMatch(MenuPeer& p) { return p.world().scenes.activeSceneName() == scene_name::kMatch; }

struct EndingMatch : LanMatch {
    // From the lobby to round 1, with heroes out of the zombies' harm: only the falls a test
    // makes happen.
    bool Play(int clients) {
        if (!Begin(clients) || !PickAndPlay()) return false;
        for (auto& p : peers) {
            Movement* own = HudOf(*p)->playerScript.get();
            if (own == nullptr) return false;
            OutOfHarm(*own);
        }
        return true;
    }
    // The own hero of peer `i` falls on its own phone; true once no phone shows it any more
    // and its owner's HUD shows the defeat.
    bool Fall(size_t i) {
        Movement* own = HudOf(peer(i))->playerScript.get();
        if (own == nullptr) return false;
        const int owner = own->owner;
        own->vitals.health = 0.0f;
        return Pump([&] {
            for (auto& p : peers)
                if (InMatch(*p) && HeroOfPlayer(*p, owner) != nullptr) return false;
            return HudOf(peer(i))->flow.defeated;
        });
    }
    // The host's round controller has sent the round's first zombie.
    // A look at peer `i`'s screen once its popups' fades have played (real time).
    void Look(size_t i, const std::string& name) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
        Pump([&] { return std::chrono::steady_clock::now() > until; });
        Shot(peer(i), name);
    }
    bool HostRoundUnderWay() {
        return Pump([&] { return RoundsOf(host())->rondaStarted; });
    }
    // A zombie of the host's, put in play, killed by `player`'s attack (as the host credits it).
    void HostKill(int player) {
        SpawnerScript* rounds = RoundsOf(host());
        GameObject* z = rounds->ZombiePooler->getPooledObject();
        ASSERT_NE(z, nullptr);
        z->SetActive(true);
        ++rounds->cantZombies;
        z->GetComponent<Zombie>()->ApplyDamage(player, 0, 1.0e6f);
        Pump([&] { return !z->activeSelf(); }, 10.0);
    }
};

TEST(LanEnding, PausingOrLosingFocusStopsNobodysMatchAndThePopupSaysSo) {
    EndingMatch g;
    ASSERT_TRUE(g.Play(1));
    MenuPeer& host = g.host();
    InputManager* hud = HudOf(host);
    Movement* hero = hud->playerScript.get();
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(g.Pump([&] { return hero->spawneo; }));

    Press(hud->flow.ExitButton);  // the pause button
    ASSERT_TRUE(hud->paused());
    EXPECT_EQ(host.world().clock.timeScale, 1.0f);
    GameObject* note = ChildNamed(hud->flow.pausePopUP.get(), "SharedMatchNote");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(Text(note), "The match goes on while you are here.");
    g.Look(0, "lan_pause");

    // Game time runs on; the stick behind the popup moves nothing.
    VirtualInput& stick = *host.world().GetService<VirtualInput>();
    stick.SetAxis(kHorizontalAxis, 1.0f);
    const glm::vec3 at = hero->transform().position();
    const float until = host.world().clock.time() + 0.5f;
    ASSERT_TRUE(g.Pump([&] { return host.world().clock.time() > until; }, 20.0));
    stick.SetAxis(kHorizontalAxis, 0.0f);
    EXPECT_LT(glm::distance(hero->transform().position(), at), 0.05f);

    // Escape resumes; the window losing focus pauses nothing either.
    TapKey(host, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    g.Pump([] { return false; }, 0.1);
    ASSERT_FALSE(hud->paused());
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    host.world().GetService<Input>()->HandleEvent(focus);
    const float later = host.world().clock.time() + 0.2f;
    ASSERT_TRUE(g.Pump([&] { return host.world().clock.time() > later; }, 20.0));
    EXPECT_FALSE(hud->paused());
    EXPECT_EQ(host.world().clock.timeScale, 1.0f);
}

TEST(LanEnding, AFallenPlayerWatchesTheLivingTeammatesAndNextSwitchesBetweenThem) {
    EndingMatch g;
    ASSERT_TRUE(g.Play(2));
    MenuPeer& watcher = g.peer(1);
    InputManager* hud = HudOf(watcher);
    ASSERT_TRUE(g.Fall(1));
    ASSERT_TRUE(hud->flow.WatchButton->activeInHierarchy()) << "the defeat popup offers Watch";
    EXPECT_FALSE(hud->flow.RetryButton->activeInHierarchy());
    g.Look(1, "lan_defeat_watch");

    Press(hud->flow.WatchButton);
    TeammateWatch* watch = WatchOf(watcher);
    camerafollow* camera = CameraOf(watcher);
    auto watching = [&] { return Text(watch->WatchingText.get()); };
    ASSERT_EQ(watch->watched(), &HeroOfPlayer(watcher, 0)->gameObject());
    EXPECT_EQ(watching(), "Watching Player 1");
    EXPECT_EQ(Text(watch->RoundText.get()), "Round " + std::to_string(RoundsOf(watcher)->ronda));
    EXPECT_TRUE(camera->follow);
    // The camera sits over the watched teammate.
    ASSERT_TRUE(g.Pump([&] {
        const glm::vec3 c = camera->transform().position(), t = watch->watched()->transform().position();
        return std::abs(c.x - t.x) < 0.3f && std::abs(c.z - t.z) < 0.3f;
    }));
    g.Look(1, "lan_watching");

    // Next goes round the living teammates in player order, Tab as well as the button.
    Press(ChildNamed(hud->flow.watchBar.get(), "Next"));
    EXPECT_EQ(watch->watched(), &HeroOfPlayer(watcher, 2)->gameObject());
    EXPECT_EQ(watching(), "Watching Player 3");
    TapKey(watcher, SDL_SCANCODE_TAB, SDLK_TAB);
    g.Pump([] { return false; }, 0.1);
    EXPECT_EQ(watch->watched(), &HeroOfPlayer(watcher, 0)->gameObject());
    Press(ChildNamed(hud->flow.watchBar.get(), "Next"));
    ASSERT_EQ(watching(), "Watching Player 3");

    // The watched teammate falls: the camera moves on to the one still standing.
    ASSERT_TRUE(g.Fall(2));
    ASSERT_TRUE(g.Pump([&] { return watch->watched() == &HeroOfPlayer(watcher, 0)->gameObject(); }));
    EXPECT_EQ(watching(), "Watching Player 1");
    EXPECT_TRUE(camera->follow);
    // Back shows the defeat popup again; Watch returns to the bar.
    Press(ChildNamed(hud->flow.watchBar.get(), "Back"));
    EXPECT_FALSE(hud->flow.watchBar->activeSelf());
    Press(hud->flow.WatchButton);
    EXPECT_TRUE(hud->flow.watchBar->activeSelf());
    for (auto& p : g.peers) EXPECT_TRUE(InMatch(*p));
}

TEST(LanEnding, TheHostFallingFirstLeavesTheOthersPlayingAsTheRoundsGoOn) {
    EndingMatch g;
    ASSERT_TRUE(g.Play(1));
    ASSERT_TRUE(g.HostRoundUnderWay());
    ASSERT_TRUE(g.Fall(0));
    SpawnerScript* rounds = RoundsOf(g.host());
    EXPECT_FALSE(rounds->ended) << "the host's fall ends no one's match";
    EXPECT_EQ(g.host().world().clock.timeScale, 1.0f);
    EXPECT_GT(rounds->cantZombies, 0) << "its zombies stay in play";
    ASSERT_TRUE(HudOf(g.host())->flow.WatchButton->activeInHierarchy());
    Press(HudOf(g.host())->flow.WatchButton);
    EXPECT_EQ(WatchOf(g.host())->watched(), &HeroOfPlayer(g.host(), 1)->gameObject());

    // The host still runs the rounds: the wave cleared, the next round begins.
    const int round = rounds->ronda;
    rounds->zombiesASpawnearRestantes = 0;
    std::vector<GameObject*> alive;
    g.host().world().FindAllWithTag(tag::kZombie, alive);
    for (GameObject* z : alive) z->GetComponent<Zombie>()->ApplyDamage(1, 0, 1.0e6f);
    ASSERT_TRUE(g.Pump([&] { return rounds->ronda == round + 1; }));
    ASSERT_TRUE(g.Pump([&] { return rounds->rondaStarted; })) << "and sends its first zombie";
    // The joiner plays on, its hero standing on both phones.
    MenuPeer& client = g.peer(1);
    EXPECT_TRUE(InMatch(client));
    EXPECT_FALSE(HudOf(client)->flow.defeated);
    EXPECT_NE(HeroOfPlayer(g.host(), 1), nullptr);
    EXPECT_FALSE(MatchEndSync::HeroesStanding(NetSession::Of(g.host().world()), true) == 0);
}

TEST(LanEnding, WhenEveryHeroHasFallenEveryPhoneShowsTheSameEndOfTheMatch) {
    EndingMatch g;
    ASSERT_TRUE(g.Play(2));
    ASSERT_TRUE(g.HostRoundUnderWay());
    g.HostKill(1);
    g.HostKill(1);
    g.HostKill(2);
    SpawnerScript* hostRounds = RoundsOf(g.host());
    ASSERT_EQ(hostRounds->kills[1], 2);
    // Falling one after the other, the host in the middle; nobody's end comes before the last.
    for (size_t i : {size_t{2}, size_t{0}}) {
        ASSERT_TRUE(g.Fall(i));
        for (auto& p : g.peers) EXPECT_FALSE(HudOf(*p)->flow.matchOver);
    }
    const glm::vec3 view = CameraOf(g.peer(1))->transform().position();
    ASSERT_TRUE(g.Fall(1));
    ASSERT_TRUE(g.Pump([&] {
        for (auto& p : g.peers)
            if (!HudOf(*p)->flow.matchOver) return false;
        return true;
    }));
    EXPECT_TRUE(hostRounds->ended);
    EXPECT_EQ(CameraOf(g.peer(1))->transform().position(), view) << "the last one's view stays put";

    const std::string round = MatchEndScreen::RoundLine(hostRounds->ronda);
    for (size_t i = 0; i < g.peers.size(); ++i) {
        MenuPeer& p = g.peer(i);
        auto* screen = HudOf(p)->flow.matchEndPopup->GetComponent<MatchEndScreen>();
        EXPECT_EQ(Text(screen->RoundText.get()), round) << "peer " << i;
        for (int row = 0; row < 3; ++row) {
            GameObject* r = screen->Rows[static_cast<size_t>(row)].get();
            ASSERT_TRUE(r->activeSelf());
            std::string name = "Player " + std::to_string(row + 1);
            if (row == static_cast<int>(i)) name += " (you)";
            EXPECT_EQ(Text(ChildNamed(r, "Name")), name) << "peer " << i;
            EXPECT_EQ(Text(ChildNamed(r, "Kills")),
                      MatchEndScreen::KillsLine(hostRounds->kills[static_cast<size_t>(row)]))
                << "peer " << i << ", player " << row + 1;
        }
        EXPECT_FALSE(screen->Rows[3]->activeSelf());
        EXPECT_EQ(NetSession::Of(p.world()).stats().messagesDropped, 0u);
    }
    EXPECT_EQ(
        Text(ChildNamed(HudOf(g.peer(1))->flow.matchEndPopup->GetComponent<MatchEndScreen>()->Rows[1].get(), "Kills")),
        "2 kills");
    g.Look(1, "lan_match_end");

    // The host goes back to the menu first: the others keep the end on screen until they go.
    Press(ChildNamed(HudOf(g.host())->flow.matchEndPopup.get(), "Menu"));
    ASSERT_TRUE(g.Pump([&] { return !InMatch(g.host()); }));
    ASSERT_TRUE(g.Pump([&] { return g.peer(1).world().log.Contains("The host left after the end of the match."); }));
    EXPECT_TRUE(InMatch(g.peer(1)));
    EXPECT_TRUE(HudOf(g.peer(1))->flow.matchOver);
    TapKey(g.peer(1), SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);  // the popup's back: Back to menu
    ASSERT_TRUE(g.Pump([&] { return !InMatch(g.peer(1)); }));
}

TEST(LanEnding, TheHostsLeaveAsksFirstWhileTeammatesStandAndAJoinersLeaveDoesNot) {
    EndingMatch g;
    ASSERT_TRUE(g.Play(2));
    MenuPeer& host = g.host();
    InputManager* hud = HudOf(host);
    Press(hud->flow.ExitButton);
    Press(ChildNamed(hud->flow.pausePopUP.get(), "Exit"));
    ASSERT_TRUE(hud->leaveQuestionShown());
    EXPECT_EQ(Text(ChildNamed(hud->flow.leaveQuestion.get(), "Text")), "Leaving ends the match for everyone.");
    g.Look(0, "lan_leave_question");
    // Escape (or B) is Stay: the pause popup again, the match on.
    TapKey(host, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    g.Pump([] { return false; }, 0.2);
    EXPECT_FALSE(hud->leaveQuestionShown());
    EXPECT_TRUE(hud->paused());
    for (auto& p : g.peers) EXPECT_TRUE(InMatch(*p));

    // A joiner's leave asks nothing: its hero goes from every phone, and the host's zombie that
    // went for it turns to a hero still there.
    ASSERT_TRUE(g.HostRoundUnderWay());
    Movement* puppet = HeroOfPlayer(host, 2);
    ASSERT_NE(puppet, nullptr);
    GameObject* z = RoundsOf(host)->ZombiePooler->getPooledObject();
    ASSERT_NE(z, nullptr);
    z->transform().SetPosition(puppet->transform().position() + glm::vec3(1.0f, 0.0f, 0.0f));
    z->SetActive(true);
    ++RoundsOf(host)->cantZombies;
    Zombie* zombie = z->GetComponent<Zombie>();
    ASSERT_TRUE(g.Pump([&] { return zombie->player.get() == &puppet->gameObject(); }));
    InputManager* leaver = HudOf(g.peer(2));
    Press(leaver->flow.ExitButton);
    Press(ChildNamed(leaver->flow.pausePopUP.get(), "Exit"));
    EXPECT_FALSE(leaver->leaveQuestionShown());
    ASSERT_TRUE(g.Pump([&] { return HeroOfPlayer(host, 2) == nullptr && HeroOfPlayer(g.peer(1), 2) == nullptr; }));
    ASSERT_TRUE(g.Pump([&] {
        GameObject* target = zombie->player.get();
        return target != nullptr && !target->destroyPending() && target->GetComponent<Movement>()->owner != 2;
    }));

    // The host's leave, confirmed, ends the match for the one still there.
    Press(ChildNamed(hud->flow.pausePopUP.get(), "Exit"));
    ASSERT_TRUE(hud->leaveQuestionShown());
    Press(ChildNamed(hud->flow.leaveQuestion.get(), "Leave"));
    ASSERT_TRUE(g.Pump([&] { return !InMatch(host) && !InMatch(g.peer(1)); }));
    EXPECT_TRUE(g.peer(1).world().log.Contains("The host ended the game"));
}

// The end message as a hostile or broken host could send it: nothing is shown, nothing breaks.
TEST(LanEnding, AMalformedOrSenselessEndOfTheMatchIsDroppedWithALogLine) {
    EndingMatch g;
    ASSERT_TRUE(g.Play(1));
    MenuPeer& client = g.peer(1);
    client.world().log.capture = true;
    MatchEndSync* sync = nullptr;
    for (uint32_t id = 1; id < 64 && sync == nullptr; ++id)
        if (GameObject* o = NetSession::Of(client.world()).FindSpawned(id)) sync = o->GetComponent<MatchEndSync>();
    ASSERT_NE(sync, nullptr);
    auto result = [](int round, std::initializer_list<MatchResult::Player> players) {
        MatchResult r;
        r.round = round;
        for (const auto& p : players) r.players[static_cast<size_t>(r.playerCount++)] = p;
        return r;
    };
    auto call = [&](const std::function<void(NetWriter&)>& args) {
        NetWriter w;
        w.StartMessage(static_cast<uint16_t>(NetMessageType::ClientCall));
        w.WritePackedUInt32(MatchEndSync::kRpcMatchEndedId);
        w.WriteNetId(sync->netId());
        args(w);
        EXPECT_TRUE(w.FinishMessage());
        return w;
    };
    auto writes = [&](const MatchResult& r) { return call([r](NetWriter& w) { MatchEndSync::WriteResult(w, r); }); };
    const struct {
        const char* what;
        NetWriter message;
        const char* logged;
    } cases[] = {
        {"a negative round", writes(result(-1, {{0, 1, false}})), "the round is out of range"},
        {"a player index past the last", writes(result(3, {{4, 1, false}})), "a player index is out of range"},
        {"a player twice", writes(result(3, {{1, 1, false}, {1, 2, false}})), "a player is listed twice"},
        {"negative kills", writes(result(3, {{0, -5, false}})), "a kill count is out of range"},
        {"five players", call([](NetWriter& w) {
             w.WriteInt(3);
             w.WriteInt(5);
         }),
         "RpcMatchEnded with malformed arguments"},
        {"cut short", call([](NetWriter& w) {
             w.WriteInt(3);
             w.WriteInt(2);
             w.WriteInt(0);
         }),
         "RpcMatchEnded with malformed arguments"},
        {"bytes left over", call([](NetWriter& w) {
             MatchEndSync::WriteResult(w, MatchResult{});
             w.WriteInt(9);
         }),
         "RpcMatchEnded with malformed arguments"},
    };
    for (const auto& c : cases) {
        // Each row starts a new second of the drop log, so its refusal writes its own full line.
        NetSession::Of(client.world()).FlushDropSummaries();
        client.world().log.Clear();
        NetSession::Of(client.world()).DeliverToClient(c.message.data(), c.message.size());
        EXPECT_TRUE(client.world().log.Contains(c.logged)) << c.what;
        EXPECT_FALSE(sync->ended()) << c.what;
        EXPECT_FALSE(HudOf(client)->flow.matchOver) << c.what;
    }
    g.Pump([] { return false; }, 0.2);
    for (auto& p : g.peers) EXPECT_TRUE(InMatch(*p));
    EXPECT_FALSE(RoundsOf(client)->ended);
}

}  // namespace
}  // namespace lf::testing

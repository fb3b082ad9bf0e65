// The windows of a LAN match, peers in one process with the real menu and match scenes: boards
// worn and broken on the host show on the client, the client's hero repairs through the host,
// which refuses a repair from out of reach or for a window the map lacks; the client's reader
// refuses window states no host sends.

#include <gtest/gtest.h>

#include "lan_rounds_peers.h"
#include "match/object_pooler_script.h"
#include "match/ventana_madera_script.h"
#include "match/ventana_script.h"
#include "net/repair_request.h"
#include "platform/net/net_object.h"
#include "platform/net/net_session.h"

namespace lf::testing {
namespace {

VentanaMaderaScript* BoardsOf(VentanaScript& w) {
    return w.gameObject().GetChild(0)->GetComponent<VentanaMaderaScript>();
}

struct WindowMatch : LanMatch {
    VentanaScript* hostWindow = nullptr;
    VentanaScript* clientWindow = nullptr;
    Movement* walker = nullptr;  // the client's own hero
    Movement* puppet = nullptr;  // its copy on the host

    bool Play() {
        if (!Begin(1) || !EveryonePlays(*this)) return false;
        hostWindow = OnMatchLink<BarrierSync>(host())->WindowAt(0);
        clientWindow = OnMatchLink<BarrierSync>(peer(1))->WindowAt(0);
        walker = HudOf(peer(1))->playerScript.get();
        puppet = HeroOfPlayer(host(), 1);
        return hostWindow != nullptr && clientWindow != nullptr && walker != nullptr && puppet != nullptr &&
               hostWindow->gameObject().name == clientWindow->gameObject().name;
    }
    // The host's boards go down as its zombies' pressing would leave them, and the window
    // becomes repairable after its delay; the client shows both.
    bool BreakOnTheHost() {
        BoardsOf(*hostWindow)->vida = 0.0f;
        return Pump([&] {
            return clientWindow->gameObject().CompareTag(tag::kVentanaInhabilitada) &&
                   hostWindow->gameObject().CompareTag(tag::kVentanaInhabilitada);
        });
    }
    // The client's hero stands at `at`, and so does its copy on the host.
    bool WalkTo(glm::vec3 at) {
        walker->transform().SetPosition(at);
        return Pump([&] {
            const glm::vec3 d = puppet->transform().position() - walker->transform().position();
            return glm::length(glm::vec2(d.x, d.z)) < 0.05f && glm::distance(walker->transform().position(), at) < 0.3f;
        });
    }
    RepairRequest* requests() { return puppet->gameObject().GetComponent<RepairRequest>(); }
};

TEST(BarrierSync, AWindowBrokenOnTheHostShowsOnTheClientAndTheClientsRepairMendsItOnTheHost) {
    WindowMatch g;
    ASSERT_TRUE(g.Play());
    EXPECT_EQ(OnMatchLink<BarrierSync>(g.peer(1))->windowCount(), 4u);

    // Worn: the client shows the host's life and picture.
    BoardsOf(*g.hostWindow)->vida = 50.0f;
    ASSERT_TRUE(g.Pump([&] { return std::abs(g.clientWindow->BoardsLife() - 0.5f) < 0.01f; }));
    EXPECT_TRUE(g.clientWindow->Breaking());
    EXPECT_EQ(BoardsOf(*g.clientWindow)->Stage(), 1);

    // Broken: down on the client too, repairable once the host says so.
    ASSERT_TRUE(g.BreakOnTheHost());
    EXPECT_FALSE(g.clientWindow->BoardsStanding());
    EXPECT_FALSE(g.hostWindow->BoardsStanding());
    Shot(g.peer(1), "window_broken_on_client");

    // The client's hero walks up: the repair is offered there, and pressing it asks the host.
    ASSERT_TRUE(g.WalkTo(AtWindow(*g.clientWindow)));
    GameObject* repairButton = HudOf(g.peer(1))->buttons.botonArreglar.get();
    ASSERT_TRUE(g.Pump([&] { return repairButton->activeSelf(); })) << "the repair button";
    HudOf(g.peer(1))->ArreglarVentana();
    ASSERT_TRUE(g.Pump([&] { return g.clientWindow->BoardsStanding(); }));
    EXPECT_TRUE(g.hostWindow->BoardsStanding()) << "mended on the host, whose word the client shows";
    EXPECT_FLOAT_EQ(BoardsOf(*g.hostWindow)->vida, VentanaMaderaScript::kFullLife);
    EXPECT_FLOAT_EQ(BoardsOf(*g.clientWindow)->vida, VentanaMaderaScript::kFullLife);
    EXPECT_TRUE(g.hostWindow->gameObject().CompareTag(tag::kVentanaHabilitada));
    EXPECT_TRUE(g.clientWindow->gameObject().CompareTag(tag::kVentanaHabilitada));
    EXPECT_EQ(g.requests()->repairsDone(), 1u);
    EXPECT_EQ(g.requests()->repairsRefused(), 0u);
    Shot(g.peer(1), "window_repaired_on_client");
    for (auto& p : g.peers) EXPECT_EQ(NetSession::Of(p->world()).stats().messagesDropped, 0u);
}

// The host's own zombies press against the boards from outside while the heroes hold the inside:
// the client's boards wear as the host's do, never faster (its shown zombies, which press there
// too, wear nothing), and go down when the host's do.
TEST(BarrierSync, TheHostsZombiesBreakTheBoardsAndTheClientShowsItAsTheyGo) {
    WindowMatch g;
    ASSERT_TRUE(g.Play());
    Movement* hostHero = HeroOfPlayer(g.host(), 0);
    OutOfHarm(*g.walker);
    OutOfHarm(*hostHero);
    ASSERT_TRUE(g.WalkTo(AtWindow(*g.clientWindow)));
    hostHero->transform().SetPosition(AtWindow(*g.hostWindow));
    SpawnerScript* rounds = RoundsOf(g.host());
    const glm::vec3 outside = 2.0f * g.hostWindow->transform().position() - AtWindow(*g.hostWindow);
    for (int i = 0; i < 3; ++i) {
        GameObject* z = rounds->ZombiePooler->getPooledObject();
        ASSERT_NE(z, nullptr);
        z->transform().SetPosition(outside + glm::vec3(0.4f * static_cast<float>(i - 1), 0.0f, 0.0f));
        z->SetActive(true);
    }
    VentanaMaderaScript* hostBoards = BoardsOf(*g.hostWindow);
    VentanaMaderaScript* clientBoards = BoardsOf(*g.clientWindow);
    float worstAhead = 0.0f;  // how far the client's boards ever were below the host's
    const bool broke = g.Pump(
        [&] {
            if (g.clientWindow->BoardsStanding() && g.hostWindow->BoardsStanding())
                worstAhead = std::max(worstAhead, hostBoards->vida - clientBoards->vida);
            return !g.clientWindow->BoardsStanding();
        },
        120.0);
    ASSERT_TRUE(broke) << "host boards " << hostBoards->vida << ", client boards " << clientBoards->vida;
    EXPECT_FALSE(g.hostWindow->BoardsStanding());
    EXPECT_LE(worstAhead, 0.001f) << "the client's boards wore by themselves";
    Shot(g.peer(1), "window_broken_by_host_zombies");
    HudOf(g.peer(1))->ArreglarVentana();
    ASSERT_TRUE(g.Pump([&] { return g.requests()->repairsDone() == 1; }));
    EXPECT_TRUE(g.hostWindow->BoardsStanding());
    ASSERT_TRUE(g.Pump([&] { return g.clientWindow->BoardsStanding(); }));
    EXPECT_GT(OnMatchLink<BarrierSync>(g.peer(1))->changesShown(), 3u) << "the wear showed as it went";
    // The hero held the window as it fell: its repair button stays, as in single player, and
    // pressing it rebuilds the boards through the host.
    GameObject* repairButton = HudOf(g.peer(1))->buttons.botonArreglar.get();
    ASSERT_TRUE(g.Pump([&] { return repairButton->activeSelf(); }, 5.0)) << "the repair button";
}

// A repair the host must not make: from out of reach, for a window the map lacks, malformed, or
// on a hero the sender does not own. Each leaves the window broken, with a log line.
TEST(BarrierSync, TheHostRefusesARepairFromOutOfReachOrForAWindowTheMapLacks) {
    WindowMatch g;
    ASSERT_TRUE(g.Play());
    ASSERT_TRUE(g.BreakOnTheHost());
    World& host = g.host().world();
    NetSession& session = NetSession::Of(host);
    NetConnection* fromClient = session.FindConnection(1);
    Movement* hostHero = HeroOfPlayer(g.host(), 0);
    host.log.capture = true;

    // The client's hero far from the window asks through its own repair, as a modified client
    // could even with no button shown.
    const glm::vec3 inside = AtWindow(*g.clientWindow) - g.clientWindow->transform().position();
    ASSERT_TRUE(g.WalkTo(AtWindow(*g.clientWindow) + 5.0f * inside));
    host.log.Clear();
    g.clientWindow->Arreglar();
    ASSERT_TRUE(g.Pump([&] { return g.requests()->repairsRefused() == 1; }));
    EXPECT_TRUE(host.log.Contains("Refused a window repair: the hero of player 1 stands")) << "out of reach";

    auto command = [&](const Movement& target, const std::function<void(NetWriter&)>& args) {
        NetWriter w;
        w.StartMessage(static_cast<uint16_t>(NetMessageType::ServerCommand));
        w.WritePackedUInt32(RepairRequest::kCmdRepairWindowId);
        w.WriteNetId(target.netId());
        args(w);
        EXPECT_TRUE(w.FinishMessage());
        return w;
    };
    const struct {
        const char* what;
        NetWriter message;
        const char* logged;  // null: a reason logged within the last second stays quiet
    } cases[] = {
        {"a window the map lacks", command(*g.puppet, [](NetWriter& w) { RepairRequest::WriteRepairWindow(w, 99); }),
         "named window 99, which this map does not have"},
        {"a negative window", command(*g.puppet, [](NetWriter& w) { RepairRequest::WriteRepairWindow(w, -1); }),
         nullptr},
        {"no window at all", command(*g.puppet, [](NetWriter&) {}), "CmdRepairWindow with malformed arguments"},
        {"a byte past the window",
         command(*g.puppet,
                 [](NetWriter& w) {
                     RepairRequest::WriteRepairWindow(w, 0);
                     w.WriteByte(1);
                 }),
         "CmdRepairWindow with malformed arguments"},
        {"the host's own hero", command(*hostHero, [](NetWriter& w) { RepairRequest::WriteRepairWindow(w, 0); }),
         "which that connection does not own"},
        {"out of reach again", command(*g.puppet, [](NetWriter& w) { RepairRequest::WriteRepairWindow(w, 0); }),
         nullptr},
    };
    for (const auto& c : cases) {
        // Each row starts a new second of the drop log, so its refusal writes its own full line.
        session.FlushDropSummaries();
        host.log.Clear();
        session.DeliverToServer(*fromClient, c.message.data(), c.message.size());
        if (c.logged != nullptr) {
            EXPECT_TRUE(host.log.Contains(c.logged)) << c.what;
        }
        EXPECT_FALSE(g.hostWindow->BoardsStanding()) << c.what;
        EXPECT_EQ(g.requests()->repairsDone(), 0u) << c.what;
    }
    EXPECT_EQ(g.requests()->repairsRefused(), 4u) << "the far one, 99, -1 and the far one again";
    g.Pump([] { return false; }, 0.2);
    EXPECT_FALSE(g.clientWindow->BoardsStanding());

    // The same request from the window is taken: the rows above failed for their fault.
    ASSERT_TRUE(g.WalkTo(AtWindow(*g.clientWindow)));
    const NetWriter sound = command(*g.puppet, [](NetWriter& w) { RepairRequest::WriteRepairWindow(w, 0); });
    session.DeliverToServer(*fromClient, sound.data(), sound.size());
    EXPECT_EQ(g.requests()->repairsDone(), 1u);
    EXPECT_TRUE(g.hostWindow->BoardsStanding());
}

// What no host sends changes no window on a client: each row goes to the client's real reader.
TEST(BarrierSync, AClientRefusesWindowStatesNoHostSends) {
    WindowMatch g;
    ASSERT_TRUE(g.Play());
    BarrierSync* sync = OnMatchLink<BarrierSync>(g.peer(1));
    auto update = [](std::initializer_list<std::pair<uint32_t, BarrierSync::WindowState>> windows,
                     uint32_t mask = BarrierSync::kWindowsBit) {
        NetWriter w;
        w.WritePackedUInt32(mask);
        w.WritePackedUInt32(static_cast<uint32_t>(windows.size()));
        for (const auto& [index, s] : windows) {
            w.WritePackedUInt32(index);
            BarrierSync::WriteWindowState(w, s);
        }
        return w;
    };
    const BarrierSync::WindowState down{0.0f, false, true};
    NetWriter tooMany;
    tooMany.WritePackedUInt32(BarrierSync::kWindowsBit);
    tooMany.WritePackedUInt32(BarrierSync::kMaxWindows + 1);
    NetWriter cut = update({{0, down}});
    NetWriter shortened;
    shortened.WriteBytes(cut.data(), cut.size() - 1);
    NetWriter extra = update({{0, down}});
    extra.WriteByte(0);
    const struct {
        const char* what;
        NetWriter bytes;
    } cases[] = {
        {"nothing at all", NetWriter{}},
        {"an unknown dirty bit", update({{0, down}}, 2u)},
        {"more windows than any map", tooMany},
        {"a window state cut short", shortened},
        {"a byte past the windows", extra},
        {"a window this map lacks", update({{0, down}, {4, down}})},
        {"boards with a life past full", update({{0, {1.0e6f, true, false}}})},
    };
    for (const auto& c : cases) {
        NetReader r(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(sync->DeserializeState(r, false)) << c.what;
        EXPECT_TRUE(g.clientWindow->BoardsStanding()) << c.what;
        EXPECT_FLOAT_EQ(BoardsOf(*g.clientWindow)->vida, VentanaMaderaScript::kFullLife) << c.what;
        EXPECT_TRUE(g.clientWindow->gameObject().CompareTag(tag::kVentanaHabilitada)) << c.what;
    }
    const NetWriter good = update({{0, down}});
    NetReader ok(good.data(), good.size());
    EXPECT_TRUE(sync->DeserializeState(ok, false));
    EXPECT_FALSE(g.clientWindow->BoardsStanding());
    EXPECT_TRUE(g.clientWindow->gameObject().CompareTag(tag::kVentanaInhabilitada));
}

}  // namespace
}  // namespace lf::testing

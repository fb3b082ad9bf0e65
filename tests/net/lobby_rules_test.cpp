// The lobby under ordinary joins and leaves, and under a client that asks for more than it may:
// player numbers, joins during a match, the start while picks travel, extra player slots, games
// of another version. Peers run the real menu scene in one process, on loopback.

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include <algorithm>

#include "lan_menu_peers.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "shared/player_name.h"

namespace lf::testing {
namespace {

// Presses the start through its Button component, as a player would. The test of a travelling pick
// also calls the script's Clicked() directly, to get past the button.
void ClickStart(MenuPeer& p) { p.Lobby<StartButtonScript>()->gameObject().GetComponent<Button>()->Click(); }
std::string NameOn(CharacterMultiplayerButton* b) { return b->NameText->GetComponent<Label>()->text; }
// Asks the manager of g.host(), so that peer has to be hosting before a joiner is given this port.
int Port(LanGame& g) { return g.host().manager()->boundPort(); }

TEST(LobbyRules, ALeaversNumberGoesToTheNextJoinerAndNoTwoPlayersShareOne) {
    LanGame g;
    ASSERT_TRUE(g.Start(2));  // the host 0, Ana's first guest 1, the second 2
    MenuPeer& leaver = g.peer(1);
    MenuPeer& stays = g.peer(2);
    leaver.menu()->BackPressed();
    // Both remaining peers must have dropped the leaver's button before the newcomer connects;
    // otherwise number 1 could still be taken when the host hands out the next one.
    ASSERT_TRUE(g.PumpUntil([&] { return g.host().CharacterButtons().size() == 2 && stays.CharacterButtons().size() == 2; }));
    MenuPeer& next = g.Add();
    next.JoinAddress(Port(g));
    ASSERT_TRUE(g.PumpUntil([&] {
        // The leaver is still an object in the group but no longer in the lobby, so the three
        // players are named one by one instead of asking the whole group.
        for (MenuPeer* p : {&g.host(), &stays, &next})
            if (p->CharacterButtons().size() != 3) return false;
        return true;
    }));
    EXPECT_EQ(stays.Setting(settings_key::kCurrentPlayer), 2);
    EXPECT_EQ(next.Setting(settings_key::kCurrentPlayer), 1) << "the lowest free number";
    for (MenuPeer* p : {&g.host(), &stays, &next}) {
        std::vector<int> numbers;
        for (CharacterMultiplayerButton* b : p->CharacterButtons()) numbers.push_back(b->playerIndex);
        // Comparing the unsorted vector checks three things at once: no number is missing, none
        // appears twice, and the buttons are in ascending order.
        EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2})) << "every peer shows the players in number order";
        CharacterMultiplayerButton* own = p->OwnButton();
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->playerIndex, p->Setting(settings_key::kCurrentPlayer));
        EXPECT_EQ(NameOn(own), NumberedPlayerName(own->playerIndex) + " (you)");
    }
    // Shown names count from one while player indexes count from zero: index 0 reads "Player 1"
    // and index 2 reads "Player 3". The newcomer itself has index 1, so these two buttons belong
    // to others and carry no " (you)".
    EXPECT_EQ(NameOn(next.CharacterButtons()[0]), "Player 1");
    EXPECT_EQ(NameOn(next.CharacterButtons()[2]), "Player 3");
    EXPECT_EQ(next.LabelText(next.menu()->HostMenu->FindChild("PlayerCount")), "3 / 4 players");
}

TEST(LobbyRules, OnceTheMatchStartsTheGameIsNotAnnouncedAndAJoinerIsToldItHasStarted) {
    LanGame g;
    ASSERT_TRUE(g.Start(1));
    MenuPeer& late = g.Add();
    late.OpenJoinList();
    // The late player has to hear the game while it is still announced, and the host's start has
    // to be usable, before the click below means anything.
    ASSERT_TRUE(g.PumpUntil([&] { return late.Entries().size() == 1 && StartInteractable(g.host()); }));
    ClickStart(g.host());
    // Nothing is pumped between the click and this check, so the announcing has to end within the
    // click itself, not some frames later.
    EXPECT_FALSE(g.host().discovery()->isBroadcasting()) << "the host stops announcing at the start";
    ASSERT_TRUE(g.PumpUntil([&] { return g.host().world().scenes.activeSceneName() == scene_name::kMatch; }, 15.0));
    // Joins by typed address, because the host no longer announces itself; its game port is still
    // open and answers with a refusal.
    late.JoinTyped("127.0.0.1:" + std::to_string(Port(g)));
    ASSERT_TRUE(g.PumpUntil([&] { return late.menu()->menuId == MenuScript::kMultiplayerChoice; }));
    EXPECT_EQ(late.JoinMessage(), "The game has already started.");
    EXPECT_TRUE(late.tw->LogContains("Connection refused by the host: the game has already started."));
    EXPECT_TRUE(g.host().tw->LogContains(": the game has already started."));
    EXPECT_EQ(NetSession::Of(late.world()).spawnedCount(), 0u) << "no lobby button, no hero";
    // The host's own connection is counted too: one for the host and one for the first guest make
    // 2. The refused latecomer must not remain as a third.
    EXPECT_EQ(NetSession::Of(g.host().world()).connections().size(), 2u);
    // Starting over from the multiplayer panel clears the message.
    late.menu()->JoinPressed();
    late.menu()->BackPressed();
    EXPECT_EQ(late.JoinMessage(), "");
}

TEST(LobbyRules, TheStartWaitsUntilANewPlayersFirstPickHasReachedTheHost) {
    LanGame g;
    g.Add().Host("Ana");
    ASSERT_TRUE(g.EveryPeerSees(1));
    // A host alone in its lobby may start. This is the baseline that shows the later lock comes
    // from the joiner.
    ASSERT_TRUE(g.PumpUntil([&] { return StartInteractable(g.host()); }));
    MenuPeer& warrior = g.Add();
    // Stored before the join, so that it is the first pick the new player brings along. Index 1 is
    // the Warrior, which the lobby does not let into a match.
    warrior.world().settings.SetInt(settings_key::kCharacter, 1);  // a pick stored from an earlier game
    warrior.JoinAddress(Port(g));
    // The forbidden state would last only a few frames, so it is recorded on each check inside the
    // wait; a look after the wait would miss it.
    bool usableEarly = false;
    ASSERT_TRUE(g.PumpUntil([&] {
        const size_t connections = NetSession::Of(g.host().world()).connections().size();
        auto buttons = g.host().CharacterButtons();
        const bool picked = buttons.size() == 2 && buttons[1]->hasPick();
        // The window runs from the moment the host counts two connections, its own and the
        // guest's, until the guest's button exists and has a pick. The start must stay locked
        // throughout.
        if (connections == 2 && !picked && StartInteractable(g.host())) usableEarly = true;
        return picked;
    }));
    EXPECT_FALSE(usableEarly) << "neither before the new button exists nor while its pick travels";
    // A condition that is never true makes this a plain run of 0.2 s for all peers, giving a wrong
    // late change time to show. The false result is expected and ignored.
    g.PumpUntil([] { return false; }, 0.2);
    EXPECT_EQ(g.host().CharacterButtons()[1]->character, 1);
    EXPECT_FALSE(StartInteractable(g.host())) << "the Warrior cannot start";
    // Calls the script past the greyed button: the start has to be refused by the script's own
    // check as well, so the host stays on the lobby page.
    g.host().Lobby<StartButtonScript>()->Clicked();
    g.PumpUntil([] { return false; }, 0.2);
    EXPECT_EQ(g.host().menu()->menuId, MenuScript::kLobby);
}

TEST(LobbyRules, APickStillOnItsWayAtTheStartCountsOnlyWhenTheLobbyAllowsIt) {
    const struct {
        const char* what;
        // Picks cycle through four slots, 0 to 3. From the Archer at 2, two presses go 2 -> 3 ->
        // 0, the Mage; one press ends at 3, which the host refuses, so 2 remains.
        int presses;  // from the Archer, each one cycles on
        int played;
    } cases[] = {
        {"Archer -> fourth slot -> Mage: the Mage counts", 2, 0},
        {"Archer -> fourth slot: the Archer the host applied counts", 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LanGame g;
        ASSERT_TRUE(g.Start(1));
        MenuPeer& guest = g.peer(1);
        // A new guest stands at 0, so two presses bring it to 2. The wait below makes sure the
        // host has applied that pick, which gives the second case a known value to fall back on.
        guest.OwnButton()->Pressed();
        guest.OwnButton()->Pressed();  // the Archer
        ASSERT_TRUE(g.PumpUntil([&] { return g.host().CharacterButtons()[1]->character == 2 && StartInteractable(g.host()); }));
        // No frame runs between these presses and the start click, so the picks are still
        // travelling when the host begins the start.
        for (int i = 0; i < c.presses; ++i) guest.OwnButton()->Pressed();
        ClickStart(g.host());  // before the picks arrive
        // Until the host has the last of the guest's picks (the forbidden one is refused).
        ASSERT_TRUE(g.PumpUntil([&] {
            // Both cases pass through slot 3, so the refusal is logged in both. The character
            // check is needed besides it, since in the first case the Mage arrives after the
            // refused pick.
            return guest.menu()->menuId == MenuScript::kLoading && g.host().CharacterButtons().size() == 2 &&
                   g.host().CharacterButtons()[1]->character == c.played &&
                   g.host().tw->LogContains("CmdSetCharacter refused: the match is starting");
        }));
        // The guest's stored pick has to match what the host plays. In the second case the guest
        // had pressed on to 3 and must hold 2 again.
        EXPECT_EQ(guest.Setting(settings_key::kCharacter), c.played) << "host and guest agree";
    }
}

TEST(LobbyRules, AConnectionGetsOnePlayerAndFurtherSlotsAreRefused) {
    LanGame g;
    ASSERT_TRUE(g.Start(1));
    MenuPeer& greedy = g.peer(1);
    // Slot 0 belongs to the player the guest already has; this asks for seven more, slots 1 to 7.
    // The log check below looks for the last of them, so the earlier requests have been sent
    // before it.
    for (int slot = 1; slot < 8; ++slot) greedy.manager()->AddPlayer(nullptr, slot);
    g.PumpUntil([] { return false; }, 0.5);
    EXPECT_EQ(g.host().CharacterButtons().size(), 2u);
    EXPECT_EQ(greedy.CharacterButtons().size(), 2u);
    EXPECT_TRUE(g.host().tw->LogContains("Refused player slot 7 for connection 1: a connection has one player."));
    MenuPeer& next = g.Add();
    next.JoinAddress(Port(g));
    ASSERT_TRUE(g.EveryPeerSees(3));
    // The refused slots must not use up numbers: the host is 0, the greedy guest 1, and the next
    // joiner therefore gets 2.
    EXPECT_EQ(next.Setting(settings_key::kCurrentPlayer), 2);
    EXPECT_EQ(next.LabelText(next.menu()->HostMenu->FindChild("PlayerCount")), "3 / 4 players");
}

TEST(LobbyRules, AGameOfAnotherVersionIsListedGreyedAndCannotBeJoined) {
    LanGame g;
    MenuPeer& older = g.Add();
    // Set before Host(), so that the announcements carry the foreign version from the first one
    // on.
    older.discovery()->gameVersion = 0x0BADC0DE;  // what another build announces
    older.Host("Old");
    MenuPeer& same = g.Add();
    same.Host("New");
    MenuPeer& joiner = g.Add();
    joiner.OpenJoinList();
    ASSERT_TRUE(g.PumpUntil([&] { return joiner.Entries().size() == 2; }));
    for (ButtonServerScript* e : joiner.Entries()) {
        const bool old = e->caption() == "Old";
        std::vector<Label*> labels;
        e->gameObject().GetComponentsInChildren<Label>(labels, true);
        // Each entry holds two labels: the caption first, then the note, which shows either the
        // player count or the reason the game is greyed.
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_EQ(labels[1]->text, old ? "different version" : "1 / 4") << e->caption();
        EXPECT_EQ(e->gameObject().GetComponent<Selectable>()->interactable, !old) << e->caption();
        EXPECT_EQ(e->sameVersion, !old);
    }
    // The two hosts may be heard in either order, so the entry is picked by its caption and not by
    // its position.
    ButtonServerScript* old = joiner.Entries()[0]->caption() == "Old" ? joiner.Entries()[0] : joiner.Entries()[1];
    old->gameObject().GetComponent<Button>()->Click();
    old->OnClick();  // even called directly
    g.PumpUntil([] { return false; }, 0.3);
    EXPECT_FALSE(joiner.manager()->isClientActive());
    EXPECT_EQ(joiner.menu()->menuId, MenuScript::kGameList);
    // One connection is the host's own, so the clicks have not reached the older game at all.
    EXPECT_EQ(NetSession::Of(older.world()).connections().size(), 1u);
}

TEST(LobbyRules, TheAddressFieldChecksTheTextBeforeAnythingIsSent) {
    // Stands in for the system's name lookup, so the result does not depend on the machine's
    // network: one name is known and all others fail.
    const HostResolver resolver = [](const std::string& name, std::string& ip) {
        if (name != "kitchen-pc") return false;
        ip = "127.0.0.7";
        return true;
    };
    const struct {
        const char* text;
        const char* address;  // when the text is good
        const char* error;    // part of the message when it is not
    } cases[] = {
        {"127.0.0.1", "127.0.0.1:7777", nullptr},
        {"  127.0.0.1:4000 ", "127.0.0.1:4000", nullptr},
        {"kitchen-pc:4000", "127.0.0.7:4000", nullptr},
        {"kitchen-pc", "127.0.0.7:7777", nullptr},
        {"", nullptr, "Type the host's address"},
        {"     ", nullptr, "Type the host's address"},
        {"127.0 .0.1", nullptr, "no spaces"},
        {"nowhere-pc", nullptr, "No computer named \"nowhere-pc\" was found"},
        {"127.0.0.1:0", nullptr, "a number from 1 to 65535"},
        {"127.0.0.1:65536", nullptr, "a number from 1 to 65535"},
        {"127.0.0.1:123456789", nullptr, "a number from 1 to 65535"},
        {"127.0.0.1:", nullptr, "comes the port"},
        {"127.0.0.1:7777x", nullptr, "Nothing may follow the port"},
        {"127.0.0.1:7777 and more", nullptr, "Nothing may follow the port"},
        {"127.0.0.1:77:77", nullptr, "Nothing may follow the port"},
        {":7777", nullptr, "before the port"},
        {"300.1.2.3", nullptr, "is not an address or a computer's name"},
        {"bad_name!", nullptr, "is not an address or a computer's name"},
        {"255.255.255.255", nullptr, "is not the address of one computer"},
        {"0.0.0.0:7777", nullptr, "is not the address of one computer"},
        {"::1", nullptr, "IPv6 addresses are not supported"},
        {"[::1]:7777", nullptr, "IPv6 addresses are not supported"},
        {" fe80::1ff:fe23:4567:890a ", nullptr, "IPv6 addresses are not supported"},
        {"2001:db8::7", nullptr, "IPv6 addresses are not supported"},
        {"::ffff:127.0.0.1", nullptr, "IPv6 addresses are not supported"},
        {"[127.0.0.1]:7777", nullptr, "is not an address or a computer's name"},
    };
    for (const auto& c : cases) {
        const JoinTarget t = ParseJoinAddress(c.text, 7777, resolver);
        if (c.address != nullptr) {
            EXPECT_TRUE(t.ok()) << c.text << ": " << t.error;
            EXPECT_EQ(t.address, c.address) << c.text;
        } else {
            // Looks for a part of the message only, so the rest of the wording may change without
            // breaking the table.
            EXPECT_NE(t.error.find(c.error), std::string::npos) << c.text << ": " << t.error;
        }
    }
}

TEST(LobbyRules, JoiningByAddressTellsWhatIsWrongAndJoinsLikeAListedGame) {
    LanGame g;
    BeaconPort silent;  // a UDP port held open that never answers: a silent address
    MenuPeer& joiner = g.Add();
    joiner.OpenJoinList();
    // Makes each name lookup fail at once, so "no-such-pc" is rejected without asking the real
    // network.
    joiner.JoinList()->resolver = [](const std::string&, std::string&) { return false; };
    for (const char* bad : {"", "   ", "no-such-pc", "127.0.0.1:99999", "127.0.0.1:1234 x"}) {
        joiner.JoinTyped(bad);
        EXPECT_NE(joiner.AddressMessage(), "") << bad;
        EXPECT_EQ(joiner.menu()->menuId, MenuScript::kGameList) << bad;
        EXPECT_FALSE(joiner.manager()->isClientActive()) << bad << ": no connect attempt";
    }
    // Nobody answers there: the message a listed game would give, well before the transport
    // alone gives up (7.5 s with the game's 5 s timeout), and a "Joining" that moves meanwhile.
    joiner.manager()->timeoutMs = 5000;
    const std::string silentAddress = "127.0.0.1:" + std::to_string(silent.port());
    const auto typed = std::chrono::steady_clock::now();
    joiner.JoinTyped(silentAddress);
    EXPECT_EQ(joiner.AddressMessage(), "");
    // A well-formed address opens the lobby page straight away, before anyone has answered; the
    // failure later leads back to the multiplayer panel.
    EXPECT_EQ(joiner.menu()->menuId, MenuScript::kLobby);
    GameObject* lobby = joiner.menu()->HostMenu.get();
    EXPECT_EQ(joiner.LabelText(lobby->FindChild("GameName")), silentAddress) << "the address, until a name is known";
    std::set<std::string> joining;
    ASSERT_TRUE(g.PumpUntil([&] {
        // The set gathers each different text seen during the wait. It reads the label only while
        // the lobby page is open, so what the label holds after the failure cannot get in.
        if (joiner.menu()->menuId == MenuScript::kLobby) joining.insert(joiner.LabelText(lobby->FindChild("PlayerCount")));
        return joiner.menu()->menuId == MenuScript::kMultiplayerChoice;
    }, 10.0));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - typed).count();
    EXPECT_EQ(joiner.JoinMessage(), "Nobody answered at that address.");
    // The limit is in milliseconds and the measured time in seconds, hence the division. The 0.05
    // s of slack absorbs timing differences between this clock and the manager's.
    EXPECT_GE(waited, MyNetworkManager::kJoinAnswerMs / 1000.0 - 0.05);
    EXPECT_LT(waited, 5.0) << "answered long before the transport's own 7.5 s";
    EXPECT_EQ(joining, (std::set<std::string>{"Joining.", "Joining..", "Joining..."}));

    // A real host, its beacons never heard (another beacon port): joined by its address.
    BeaconPort elsewhere;
    // Built by hand because this host needs its own beacon port, and put at the front of the
    // group. The peers are held by pointer, so `joiner` stays valid when the vector shifts.
    MenuPeer& host = *g.peers.insert(g.peers.begin(), std::make_unique<MenuPeer>(elsewhere.port()))->get();
    host.Host("Ana");
    ASSERT_TRUE(g.PumpUntil([&] { return host.CharacterButtons().size() == 1; }));
    joiner.menu()->JoinPressed();
    joiner.JoinTyped("127.0.0.1:" + std::to_string(host.manager()->boundPort()));
    ASSERT_TRUE(g.PumpUntil([&] { return joiner.CharacterButtons().size() == 2 && host.CharacterButtons().size() == 2; }));
    EXPECT_EQ(joiner.Setting(settings_key::kCurrentPlayer), 1);
    // An empty list shows that the join used the typed address and not a beacon that was heard
    // after all.
    EXPECT_TRUE(joiner.Entries().empty());
    EXPECT_EQ(joiner.LabelText(lobby->FindChild("GameName")), "Ana") << "the host's name once connected";
}

}  // namespace
}  // namespace lf::testing

namespace lf::testing {
namespace {

// A client that connects and then never asks for its player: the host's start waits for it
// only a few seconds, then drops it with a reason and unlocks.
class SilentClient : public ConnectionManager {
public:
    // Keeps the reasons in the order they arrive; the test waits for the first entry to learn that
    // the host has ended the connection.
    std::vector<DisconnectReason> ended;
    void OnClientDisconnect(DisconnectReason reason) override { ended.push_back(reason); }
};

TEST(LobbyRules, AClientThatNeverJoinsTheLobbyIsDroppedAndTheStartUnlocks) {
    LanGame g;
    g.Add().Host("Ana");
    ASSERT_TRUE(g.EveryPeerSees(1));
    // This client lives in its own world outside the group, so the group's pumping does not
    // advance it.
    TestWorld silentWorld;
    RegisterGame(silentWorld.world(), ProgramOptions{});
    SilentClient* silent = nullptr;
    {
        World::BuildScope build(silentWorld.world());
        silent = &silentWorld.world().CreateObject("Silent").AddComponent<SilentClient>();
    }
    silent->spawnTemplates = g.host().manager()->spawnTemplates;
    silent->networkAddress = "127.0.0.1:" + std::to_string(Port(g));
    ASSERT_TRUE(silent->StartClient());
    // Wraps the group's wait so that the silent world also advances one frame per check, before
    // the condition is asked. Without that step the client would neither connect nor notice being
    // dropped.
    const auto pump = [&](const std::function<bool()>& done, double seconds) {
        return g.PumpUntil([&] {
            silentWorld.StepFrames(1);
            return done();
        }, seconds);
    };
    ASSERT_TRUE(pump([&] { return NetSession::Of(g.host().world()).connections().size() == 2; }, 5.0));
    bool usable = false;
    ASSERT_TRUE(pump([&] {
        // Counts a usable start only while both connections exist. The host may rightly unlock as
        // soon as it drops the client, a moment before the client hears of it, and that must not
        // fail the test.
        usable = usable || (NetSession::Of(g.host().world()).connections().size() == 2 && StartInteractable(g.host()));
        return !silent->ended.empty();
    }, 15.0));
    EXPECT_FALSE(usable) << "the start waits while the client may still join";
    EXPECT_EQ(silent->ended[0], DisconnectReason::JoinStalled);
    EXPECT_TRUE(g.host().tw->LogContains("the join did not finish in time"));
    // The same start that was locked by the pending join has to come back by itself, with the host
    // alone again.
    ASSERT_TRUE(pump([&] { return StartInteractable(g.host()); }, 2.0));
}

}  // namespace
}  // namespace lf::testing

// The wire form of the game's networked behaviours: the registered identifiers, the command and
// client-call messages as the lobby writes them, and the state of each synchronised field.

#include <gtest/gtest.h>

#include "heroes/movement.h"
#include "net/lobby_game_name.h"
#include "lan_menu_peers.h"

namespace lf::testing {
namespace {

// Header (16-bit length of what follows the 4 header bytes, 16-bit type), identifier, instance id.
struct Sent {
    uint16_t length = 0;
    uint16_t type = 0;
    uint32_t id = 0;
    uint32_t netId = 0;
    NetReader rest{nullptr, 0};
};
Sent Decode(const NetWriter& w) {
    Sent s;
    NetReader r(w.data(), w.size());
    EXPECT_TRUE(r.ReadUInt16(s.length) && r.ReadUInt16(s.type) && r.ReadPackedUInt32(s.id) && r.ReadPackedUInt32(s.netId));
    EXPECT_EQ(s.length, w.size() - net_limits::kHeaderBytes);
    s.rest = NetReader(w.data() + (w.size() - r.remaining()), r.remaining());
    return s;
}

TEST(LobbyMessages, IdentifiersAreRegisteredUnderTheirNamesAndKinds) {
    struct Case {
        uint32_t id;
        const char* name;
        NetCallKind kind;
    } cases[] = {{0xBDB0AFEA, "CmdSetCharacter", NetCallKind::ServerCommand},
                 {0x410CA67E, "CmdChangeMapName", NetCallKind::ServerCommand},
                 {0xF6CC1B4D, "RpcStart", NetCallKind::ClientCall},
                 {CharacterMultiplayerButton::kCmdSetPlayerNameId, "CmdSetPlayerName", NetCallKind::ServerCommand}};
    for (const Case& c : cases) {
        const NetCallTable::Entry* e = NetCallTable::Instance().Find(c.id);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->name, c.name);
        EXPECT_EQ(e->kind, c.kind) << c.name;
    }
}

TEST(LobbyMessages, CommandsAndTheStartCallAreWrittenFieldByField) {
    LanGame g;
    ASSERT_TRUE(g.Start(1));
    MenuPeer& client = g.peer(1);
    CharacterMultiplayerButton* own = client.OwnButton();
    own->CallCmdSetCharacter(-2);  // a negative int travels as its 32-bit pattern (and is refused)
    Sent s = Decode(own->messageWriter());
    EXPECT_EQ(s.type, 5);
    EXPECT_EQ(s.id, 0xBDB0AFEAu);
    EXPECT_EQ(s.netId, own->netId());
    uint32_t arg = 0;
    EXPECT_TRUE(s.rest.ReadPackedUInt32(arg) && s.rest.Done());
    EXPECT_EQ(arg, 0xFFFFFFFEu);

    auto* map = client.Lobby<MapButtonScript>();
    map->CallCmdChangeMapName(1);
    s = Decode(map->messageWriter());
    EXPECT_EQ(s.type, 5);
    EXPECT_EQ(s.id, 0x410CA67Eu);
    EXPECT_EQ(s.netId, map->netId());

    auto* start = g.host().Lobby<StartButtonScript>();
    ASSERT_TRUE(g.PumpUntil([&] { return start->ValidOptions; }));
    start->CallRpcStart();
    s = Decode(start->messageWriter());
    EXPECT_EQ(s.type, 2);
    EXPECT_EQ(s.id, 0xF6CC1B4Du);
    EXPECT_EQ(s.netId, start->netId());
    EXPECT_TRUE(s.rest.Done()) << "RpcStart has no arguments";
}

// Full state is the value alone; an update is the mask, then the value when bit 0 is set; a
// part with missing or trailing bytes is refused and changes nothing.
TEST(LobbyMessages, EverySynchronisedFieldHasOneValueInFullStateAndAMaskedUpdate) {
    TestWorld tw;
    World::BuildScope build(tw.world());
    GameObject& o = tw->CreateObject("Behaviours");
    auto& character = o.AddComponent<CharacterMultiplayerButton>();
    auto& map = o.AddComponent<MapButtonScript>();
    auto& start = o.AddComponent<StartButtonScript>();
    auto& hero = o.AddComponent<Movement>();
    auto& game = o.AddComponent<LobbyGameName>();
    character.character = 2;
    character.playerName = "Bo";
    game.gameName = "Ana's keep";
    map.mapName = "Burgh";
    start.ValidOptions = true;
    hero.owner = 3;
    NetBehaviour* all[] = {&character, &map, &start, &hero, &game};
    for (NetBehaviour* b : all) {
        NetWriter full;
        EXPECT_TRUE(b->SerializeState(full, true));
        NetWriter update;
        EXPECT_FALSE(b->SerializeState(update, false)) << "nothing dirty";
        EXPECT_EQ(update.size(), 1u) << "the mask alone";
        NetReader exact(full.data(), full.size());
        std::vector<uint8_t> longer(full.bytes());
        longer.push_back(0);
        NetReader tooLong(longer.data(), longer.size());
        EXPECT_FALSE(b->DeserializeState(tooLong, true));
        NetReader tooShort(full.data(), 0);
        EXPECT_FALSE(b->DeserializeState(tooShort, true));
        EXPECT_TRUE(b->DeserializeState(exact, true));
    }
    EXPECT_EQ(character.character, 2);
    EXPECT_EQ(map.mapName, "Burgh");
    EXPECT_TRUE(start.ValidOptions);
    EXPECT_EQ(hero.owner, 3);
    EXPECT_EQ(character.playerName, "Bo");
    EXPECT_EQ(game.gameName, "Ana's keep");

    // An update of the hero's owner assigns it (no hook); the map's goes to its hook.
    NetWriter u;
    u.WritePackedUInt32(1u);
    u.WriteInt(1);
    NetReader r(u.data(), u.size());
    EXPECT_TRUE(hero.DeserializeState(r, false));
    EXPECT_EQ(hero.owner, 1);
    NetWriter named;
    named.WritePackedUInt32(1u);
    named.WriteString("Ca\nstle");  // not plain text
    NetReader bad(named.data(), named.size());
    EXPECT_FALSE(map.DeserializeState(bad, false));
    EXPECT_EQ(map.mapName, "Burgh");
}

// A player's name is plain text of at most 16 characters without spaces at its ends: the host
// refuses any other in the command (the layer logs the drop) and every peer in the state.
TEST(LobbyMessages, ANameThatIsNoPlayerNameIsRefusedByTheHostAndByEveryPeer) {
    const std::string refused[] = {"Ana\nBo", std::string(17, 'x'), " Ana", "Ana ", "Ana\xC3", std::string(70, 'y')};
    LanGame g;
    ASSERT_TRUE(g.Start(1));
    MenuPeer& host = g.host();
    CharacterMultiplayerButton* own = g.peer(1).OwnButton();
    const uint64_t droppedBefore = NetSession::Of(host.world()).stats().messagesDropped;
    for (const std::string& name : refused) own->CallCmdSetPlayerName(name);
    own->CallCmdSetPlayerName("Zo\xC3\xAB");  // a good one after them still arrives
    CharacterMultiplayerButton* seen = host.CharacterButtons()[1];
    ASSERT_TRUE(g.PumpUntil([&] { return seen->playerName == "Zo\xC3\xAB"; }));
    EXPECT_EQ(NetSession::Of(host.world()).stats().messagesDropped - droppedBefore, std::size(refused));
    EXPECT_EQ(seen->NameText->GetComponent<Label>()->text, "Zo\xC3\xAB");
    ASSERT_TRUE(g.PumpUntil([&] { return own->NameText->GetComponent<Label>()->text == "Zo\xC3\xAB (you)"; }));

    // The same names in a state update from the host are refused on the peer, the name kept.
    for (const std::string& name : refused) {
        NetWriter update;
        update.WritePackedUInt32(4u);
        update.WriteString(name);
        NetReader r(update.data(), update.size());
        EXPECT_FALSE(own->DeserializeState(r, false)) << name;
        EXPECT_EQ(own->playerName, "Zo\xC3\xAB");
    }
}

}  // namespace
}  // namespace lf::testing

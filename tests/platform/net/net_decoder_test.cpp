// Malformed messages, one table per direction: every one is dropped with a log line, counted,
// and changes nothing; a well-formed control message right after still works.
#include <cmath>
#include <limits>

#include "net_peers.h"

namespace lf::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// A message with a correct header around `body`.
Bytes Msg(NetMessageType type, const std::function<void(NetWriter&)>& body) {
    // The callback writes the body between StartMessage and FinishMessage, so the header fits
    // whatever it wrote and a case can spoil the body alone.
    NetWriter w;
    w.StartMessage(static_cast<uint16_t>(type));
    body(w);
    w.FinishMessage();
    return w.bytes();
}
// Takes the type as a plain number and the body as ready bytes, written one by one with no prefix.
// That lets a case send type 77 or 0, or a packed number that is cut short.
Bytes Msg(uint16_t type, const Bytes& body) {
    NetWriter w;
    w.StartMessage(type);
    for (uint8_t v : body) w.WriteByte(v);
    w.FinishMessage();
    return w.bytes();
}
// A header whose length field says `length`, followed by `body`.
Bytes Raw(uint16_t length, uint16_t type, const Bytes& body) {
    // Both header fields go low byte first, and the length counts the body without the 4 header
    // bytes. Raw(5, kCmd, {1, 2, 3}) starts with 5, 0 and the type, then carries 3 bytes where 5
    // are promised.
    Bytes b = {static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8),
               static_cast<uint8_t>(type & 0xFF), static_cast<uint8_t>(type >> 8)};
    for (uint8_t v : body) b.push_back(v);
    return b;
}

// One malformed message. `what` names the case in failure messages, `bytes` goes to the session as
// it stands, header included, and `logged` is searched for as a substring, so it may leave out the
// parts of the line that don't matter.
struct Case {
    const char* what;
    Bytes bytes;
    const char* logged;  // a part of the log line the drop writes
};

// The command type as a number, for Raw and the Msg overload that takes ready bytes.
constexpr uint16_t kCmd = static_cast<uint16_t>(NetMessageType::ServerCommand);

// Gives each test a fresh lobby of a host and one client, the ids of the button each side owns,
// and builders for command and spawn bodies. The builders don't check their values, so a test can
// pass a bad one and keep the rest of the message correct.
class NetDecoder : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on a
        // running lobby.
        ASSERT_TRUE(lobby.Start(1));
        // Two real instances that differ in owner: the client may command clientButton, while
        // hostButton exists on its side too but must be refused as a command target.
        hostButton = lobby.host().ButtonOwnedHere()->netId();
        clientButton = lobby.client(0).ButtonOwnedHere()->netId();
    }
    Lobby lobby;
    uint32_t hostButton = 0;
    uint32_t clientButton = 0;

    // Writes the command identifier, then the instance id, then the arguments. Each can be wrong
    // by itself, and the expected log lines tell which one was refused.
    Bytes Command(uint32_t id, uint32_t netId, const std::function<void(NetWriter&)>& args) {
        return Msg(NetMessageType::ServerCommand, [&](NetWriter& w) {
            w.WritePackedUInt32(id);
            w.WriteNetId(netId);
            args(w);
        });
    }
    // Writes a spawn body in wire order: instance id, template name, flags, three position floats,
    // four rotation floats, behaviour count, state. Only the first float of the position and of
    // the rotation can be chosen, which is enough to make either of them invalid.
    void Spawn(NetWriter& w, uint32_t netId, const std::string& tmpl, uint32_t flags, float x, float qw,
               uint32_t count, const std::function<void(NetWriter&)>& state) {
        w.WriteNetId(netId);
        w.WriteString(tmpl);
        w.WritePackedUInt32(flags);
        w.WriteFloat(x);
        w.WriteFloat(0);
        w.WriteFloat(0);
        // The first of the four rotation floats. With qw 1 the rotation is 1, 0, 0, 0; with qw 0
        // all four are zero, which is no rotation at all and must be refused.
        w.WriteFloat(qw);
        w.WriteFloat(0);
        w.WriteFloat(0);
        w.WriteFloat(0);
        // The count is written apart from the state, so a case can claim 65 behaviours or none
        // whatever the state holds.
        w.WritePackedUInt32(count);
        state(w);
    }
};

TEST_F(NetDecoder, MalformedMessagesFromAClientAreDroppedBeforeAnythingRuns) {
    // A well-formed integer argument, so that a command using it can be refused only for its
    // identifier, its instance or its owner.
    auto arg = [](int v) { return [v](NetWriter& w) { w.WriteInt(v); }; };
    // Packed numbers carry seven bits per byte, with the top bit set while more follow. So 0x80
    // alone ends too early, 0x81 0x00 spends two bytes on the value 1, and a sixth byte is more
    // than 32 bits can need. All three must be refused like a missing identifier, not read as some
    // number.
    const std::vector<Case> cases = {
        {"empty", {}, "shorter than its 4-byte header"},
        {"three bytes", {3, 0, 5}, "shorter than its 4-byte header"},
        {"length says more", Raw(5, kCmd, {1, 2, 3}), "its length field says 5 bytes but 3 follow"},
        {"length says fewer", Raw(1, kCmd, {1, 2, 3}), "its length field says 1 bytes but 3 follow"},
        {"length at the limit, nothing follows", Raw(0xFFFF, kCmd, {}), "says 65535 bytes but 0 follow"},
        {"unknown type", Msg(77, Bytes{1, 2}), "(type 77) is not accepted from a client"},
        {"type 0", Msg(0, Bytes{}), "(type 0) is not accepted from a client"},
        {"a spawn from a client", Msg(NetMessageType::Spawn, [](NetWriter& w) { w.WriteNetId(1); }),
         "a spawn message (type 3) is not accepted from a client"},
        {"a scene change from a client", Msg(NetMessageType::SceneChange, [](NetWriter& w) { w.WriteString("testscene"); }),
         "not accepted from a client"},
        {"command without identifier", Msg(kCmd, Bytes{}), "a server command without an identifier"},
        {"command with a cut identifier", Msg(kCmd, Bytes{0x80}), "a server command without an identifier"},
        {"command with an overlong identifier", Msg(kCmd, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}),
         "a server command without an identifier"},
        {"command with a padded identifier", Msg(kCmd, Bytes{0x81, 0x00}), "a server command without an identifier"},
        {"unknown command identifier", Command(0xDEADBEEF, clientButton, arg(1)), "unknown server command identifier 0xDEADBEEF"},
        {"a client call identifier as a command", Command(kRpcPingId, clientButton, arg(1)),
         "unknown server command identifier 0x7E570002"},
        {"command without instance id", Msg(NetMessageType::ServerCommand, [](NetWriter& w) { w.WritePackedUInt32(kCmdSetValueId); }),
         "CmdSetValue without a valid instance id"},
        {"command for instance 0", Command(kCmdSetValueId, 0, arg(1)), "CmdSetValue without a valid instance id"},
        {"command for an unknown instance", Command(kCmdSetValueId, 999, arg(1)), "CmdSetValue for unknown instance id 999"},
        {"command from a non-owner", Command(kCmdSetValueId, hostButton, arg(1)), "which that connection does not own"},
        {"command missing its argument", Command(kCmdSetValueId, clientButton, [](NetWriter&) {}),
         "CmdSetValue with malformed arguments"},
        {"command with trailing bytes", Command(kCmdSetValueId, clientButton, [](NetWriter& w) { w.WriteInt(1); w.WriteByte(0); }),
         "CmdSetValue with malformed arguments"},
        {"command with a cut argument", Command(kCmdSetValueId, clientButton, [](NetWriter& w) { w.WriteByte(0x80); }),
         "CmdSetValue with malformed arguments"},
        {"add player without slot", Msg(NetMessageType::AddPlayer, [](NetWriter&) {}), "a malformed add-player request"},
        {"add player with trailing bytes", Msg(NetMessageType::AddPlayer, [](NetWriter& w) { w.WritePackedUInt32(2); w.WriteByte(9); }),
         "a malformed add-player request"},
        {"add player slot out of range", Msg(NetMessageType::AddPlayer, [](NetWriter& w) { w.WritePackedUInt32(8); }),
         "player slot 8 is out of range"},
        {"add player slot huge", Msg(NetMessageType::AddPlayer, [](NetWriter& w) { w.WritePackedUInt32(0xFFFFFFFF); }),
         "player slot 4294967295 is out of range"},
        {"add player slot already asked for", Msg(NetMessageType::AddPlayer, [](NetWriter& w) { w.WritePackedUInt32(0); }),
         "asked for player slot 0 a second time"},
        {"a client call from a client",
         Msg(NetMessageType::ClientCall, [&](NetWriter& w) { w.WritePackedUInt32(kRpcPingId); w.WriteNetId(hostButton); w.WriteInt(1); }),
         "RpcPing refused: client calls come only from the host"},
        {"a client call with an unknown identifier", Msg(NetMessageType::ClientCall, [](NetWriter& w) { w.WritePackedUInt32(5); }),
         "a client call with an unknown identifier"},
    };
    NetSession& s = lobby.host().session();
    // The lobby's client as the host sees it. The ownership check depends on the connection a
    // message comes from, so the cases are delivered in this client's name.
    NetConnection* from = s.FindConnection(1);
    ASSERT_NE(from, nullptr);
    // Taken before the first bad message, so an object that any case adds or removes shows up in
    // the comparison after the loop.
    const size_t spawned = s.spawnedCount();
    for (const Case& c : cases) {
        // Several cases expect the same text, such as "without an identifier"; a line left from an
        // earlier case would satisfy a later one that logged nothing.
        lobby.host().world().log.Clear();
        s.FlushDropSummaries();  // each case is the first of its reason: its line is written in full
        const uint64_t dropped = s.stats().messagesDropped;
        // Hands the bytes straight to the session, past the transport, so the counter and the log
        // can be checked right after the call. In the empty case the size is 0 and data() may be
        // null, so the size has to be judged before any byte is read.
        s.DeliverToServer(*from, c.bytes.data(), c.bytes.size());
        // Exactly one more: a message counted twice fails as well as one not counted. EXPECT
        // rather than ASSERT lets the remaining cases run and report too.
        EXPECT_EQ(s.stats().messagesDropped, dropped + 1) << c.what;
        EXPECT_TRUE(lobby.host().tw->LogContains(c.logged)) << c.what << ": expected \"" << c.logged << "\"";
    }
    // Gives anything a bad message might have set off time to reach the other peer before the
    // state is checked.
    PumpFor(lobby.all(), 0.05);
    EXPECT_EQ(s.spawnedCount(), spawned);
    for (TestButton* b : lobby.host().Buttons()) EXPECT_TRUE(b->commands.empty());
    // A client call accepted from the client would show up here, as a ping on the client's own
    // copies.
    for (TestButton* b : lobby.client(0).Buttons()) EXPECT_TRUE(b->pings.empty());
    // The connection still works: the owner's command goes through.
    const Bytes ok = Command(kCmdSetValueId, clientButton, arg(2));
    // Built by the same helper as the bad commands, so its success also shows that those were not
    // refused for a wrong layout.
    s.DeliverToServer(*from, ok.data(), ok.size());
    // The malformed commands carry the value 1 and this one carries 2, so a list of exactly {2}
    // proves that none of them ran, not even late.
    EXPECT_EQ(s.FindSpawned(clientButton)->GetComponent<TestButton>()->commands, std::vector<int>{2});
}

TEST_F(NetDecoder, MalformedMessagesFromTheServerAreDroppedAndChangeNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Returns a writer for the state of one behaviour: a byte count, then the integer and the
    // label.
    auto state = [](int v, const std::string& label) {
        // Captures by copy because the returned function runs after v and label, the parameters of
        // this call, are gone.
        return [=](NetWriter& w) {
            // The part is built in a writer of its own because its size has to be written ahead of
            // it.
            NetWriter part;
            part.WriteInt(v);
            part.WriteString(label);
            w.WritePackedUInt32(static_cast<uint32_t>(part.size()));
            w.WriteBytes(part.data(), part.size());
        };
    };
    // A whole spawn message around the fixture's Spawn. The cases use id 50 for a free instance,
    // and hostButton where the id must already be taken.
    auto spawn = [&](uint32_t netId, const std::string& tmpl, uint32_t flags, float x, float qw, uint32_t count,
                     const std::function<void(NetWriter&)>& st) {
        return Msg(NetMessageType::Spawn, [&](NetWriter& w) { Spawn(w, netId, tmpl, flags, x, qw, count, st); });
    };
    // Writes one length-prefixed part whatever `count` says, then `tail` outside of it. A surplus
    // byte can therefore sit inside the part, as in {1, 2, 3}, or after it, as tail {9}; the two
    // are refused with different messages.
    auto update = [&](uint32_t netId, uint32_t count, const Bytes& part, const Bytes& tail) {
        return Msg(NetMessageType::StateUpdate, [&](NetWriter& w) {
            w.WriteNetId(netId);
            w.WritePackedUInt32(count);
            w.WritePackedUInt32(static_cast<uint32_t>(part.size()));
            w.WriteBytes(part.data(), part.size());
            w.WriteBytes(tail.data(), tail.size());
        });
    };
    // Most cases hold one fault in an otherwise valid message, so the log line shows which check
    // caught it. A NaN position counts as malformed, while 1e9 is a finite number and is refused
    // as impossible. In the label that is not UTF-8, 0xC3 opens a two-byte character and 0x28
    // cannot continue it.
    const std::vector<Case> cases = {
        {"empty", {}, "shorter than its 4-byte header"},
        {"length says more", Raw(9, static_cast<uint16_t>(NetMessageType::Destroy), {1}), "says 9 bytes but 1 follow"},
        {"unknown type", Msg(300, Bytes{}), "(type 300) is not accepted from a server"},
        {"an add-player request from the server", Msg(NetMessageType::AddPlayer, [](NetWriter& w) { w.WritePackedUInt32(0); }),
         "(type 10) is not accepted from a server"},
        {"a command sent to a client", Command(kCmdSetValueId, clientButton, [](NetWriter& w) { w.WriteInt(1); }),
         "Command CmdSetValue called on client."},
        {"a command with an unknown identifier", Command(0x11111111, clientButton, [](NetWriter&) {}),
         "a server command with an unknown identifier"},
        {"spawn of a template that is not spawnable", spawn(50, kPlainTemplate, 0, 0, 1, 0, [](NetWriter&) {}),
         "\"TestPlain\", which is not a registered spawn template"},
        {"spawn of a template this game lacks", spawn(50, "Zombie", 0, 0, 1, 0, [](NetWriter&) {}),
         "\"Zombie\", which is not a registered spawn template"},
        {"spawn of an existing instance", spawn(hostButton, kButtonTemplate, 0, 0, 1, 1, state(0, "x")),
         "which exists already"},
        {"spawn with instance id 0", spawn(0, kButtonTemplate, 0, 0, 1, 1, state(0, "x")), "a malformed spawn message"},
        {"spawn with unknown flags", spawn(50, kButtonTemplate, 4, 0, 1, 1, state(0, "x")), "a malformed spawn message"},
        {"spawn with a NaN position", spawn(50, kButtonTemplate, 0, nan, 1, 1, state(0, "x")), "a malformed spawn message"},
        {"spawn with a far position", spawn(50, kButtonTemplate, 0, 1e9f, 1, 1, state(0, "x")), "an impossible position"},
        {"spawn with a zero rotation", spawn(50, kButtonTemplate, 0, 0, 0, 1, state(0, "x")), "an impossible position or rotation"},
        {"spawn with a control character in the name", spawn(50, "Test\nButton", 0, 0, 1, 1, state(0, "x")),
         "a malformed spawn message"},
        {"spawn with a name too long", spawn(50, std::string(65, 'A'), 0, 0, 1, 1, state(0, "x")), "a malformed spawn message"},
        {"spawn with too many behaviours", spawn(50, kButtonTemplate, 0, 0, 1, 65, state(0, "x")), "a malformed spawn message"},
        {"spawn with too few behaviours", spawn(50, kButtonTemplate, 0, 0, 1, 0, [](NetWriter&) {}), "whose state does not match it"},
        {"spawn with a cut state", spawn(50, kButtonTemplate, 0, 0, 1, 1, [](NetWriter& w) { w.WritePackedUInt32(5); w.WriteInt(1); }),
         "whose state does not match it"},
        {"spawn with a state part too short", spawn(50, kButtonTemplate, 0, 0, 1, 1, [](NetWriter& w) { w.WritePackedUInt32(1); w.WriteInt(1); }),
         "whose state does not match it"},
        {"spawn with bytes after the state", spawn(50, kButtonTemplate, 0, 0, 1, 1, [&](NetWriter& w) { state(1, "x")(w); w.WriteByte(0); }),
         "whose state does not match it"},
        {"spawn whose label is not UTF-8", spawn(50, kButtonTemplate, 0, 0, 1, 1, state(1, "\xC3\x28")),
         "whose state does not match it"},
        {"update of an unknown instance", update(77, 1, {1, 2}, {}), "a state update for unknown instance id 77"},
        {"update with the wrong count", update(hostButton, 2, {1, 2}, {}), "with the wrong number of parts"},
        {"update with trailing bytes", update(hostButton, 1, {1, 2}, {9}), "a state update with bytes left over"},
        {"update whose part is cut", Msg(NetMessageType::StateUpdate, [&](NetWriter& w) { w.WriteNetId(hostButton); w.WritePackedUInt32(1); w.WritePackedUInt32(9); w.WriteByte(1); }),
         "that ends early"},
        {"update with a value missing", update(hostButton, 1, {1}, {}), "that does not match it"},
        {"update with extra bytes in its part", update(hostButton, 1, {1, 2, 3}, {}), "that does not match it"},
        {"update without a count", Msg(NetMessageType::StateUpdate, [&](NetWriter& w) { w.WriteNetId(hostButton); }),
         "a malformed state update"},
        {"destroy of an unknown instance", Msg(NetMessageType::Destroy, [](NetWriter& w) { w.WriteNetId(88); }),
         "a destroy of unknown instance id 88"},
        {"destroy with trailing bytes", Msg(NetMessageType::Destroy, [&](NetWriter& w) { w.WriteNetId(hostButton); w.WriteByte(0); }),
         "a malformed destroy message"},
        {"switch to an unknown scene", Msg(NetMessageType::SceneChange, [](NetWriter& w) { w.WriteString("Nowhere"); }),
         "a switch to \"Nowhere\", a scene this game does not have"},
        {"switch with a cut name", Msg(NetMessageType::SceneChange, [](NetWriter& w) { w.WritePackedUInt32(9); w.WriteByte('t'); }),
         "a malformed scene change"},
        {"client call with an unknown identifier", Msg(NetMessageType::ClientCall, [](NetWriter& w) { w.WritePackedUInt32(0xABCDEF01); }),
         "unknown client call identifier 0xABCDEF01"},
        {"client call for an unknown instance", Msg(NetMessageType::ClientCall, [](NetWriter& w) { w.WritePackedUInt32(kRpcPingId); w.WriteNetId(404); w.WriteInt(1); }),
         "RpcPing for unknown instance id 404"},
        {"client call without its argument", Msg(NetMessageType::ClientCall, [&](NetWriter& w) { w.WritePackedUInt32(kRpcPingId); w.WriteNetId(hostButton); }),
         "RpcPing with malformed arguments"},
        {"client call with trailing bytes", Msg(NetMessageType::ClientCall, [&](NetWriter& w) { w.WritePackedUInt32(kRpcPingId); w.WriteNetId(hostButton); w.WriteInt(1); w.WriteInt(2); }),
         "RpcPing with malformed arguments"},
    };
    Peer& client = lobby.client(0);
    // The client's session this time; DeliverToClient takes no connection, since what it gets
    // comes from the server.
    NetSession& s = client.session();
    const size_t spawned = s.spawnedCount();
    for (const Case& c : cases) {
        client.world().log.Clear();
        s.FlushDropSummaries();
        const uint64_t dropped = s.stats().messagesDropped;
        s.DeliverToClient(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(s.stats().messagesDropped, dropped + 1) << c.what;
        EXPECT_TRUE(client.tw->LogContains(c.logged)) << c.what << ": expected \"" << c.logged << "\"";
    }
    PumpFor(lobby.all(), 0.05);
    // Spawns refused for their state name a valid template and a free id, so this also checks that
    // no half-built object stays behind.
    EXPECT_EQ(s.spawnedCount(), spawned);
    // Checked after the pump, so a scene switch that was accepted but carried out in a later frame
    // would be noticed too.
    EXPECT_EQ(client.world().scenes.activeSceneName(), kMenuScene);
    for (TestButton* b : client.Buttons()) {
        // The client call with trailing bytes holds a complete argument before the surplus, so a
        // ping here would mean the call ran before its end was checked.
        EXPECT_TRUE(b->pings.empty());
        EXPECT_TRUE(b->commands.empty());
        // Some refused updates hold a complete value followed by surplus bytes. A session that
        // applied values while still reading would have called the hook for them.
        EXPECT_TRUE(b->hookCalls.empty());
    }
    // A well-formed update still goes through.
    NetWriter part;
    // In an update the part starts with a packed number ahead of the value; the state in a spawn
    // has none and begins with the value itself.
    part.WritePackedUInt32(1);
    part.WriteInt(3);
    const Bytes ok = update(hostButton, 1, part.bytes(), {});
    s.DeliverToClient(ok.data(), ok.size());
    // The hook list was empty until here, so {3} means this update alone got through and called
    // the hook once.
    EXPECT_EQ(s.FindSpawned(hostButton)->GetComponent<TestButton>()->hookCalls, std::vector<int>{3});
}

}  // namespace
}  // namespace lf::testing

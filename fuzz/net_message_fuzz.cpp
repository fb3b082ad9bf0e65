// Fuzzes the network message decoder in both directions: a host receiving from a connected
// client (or from its own local client), and a client receiving from its server. The first input
// byte picks the path (bit 0: to the client, bit 2: from the host's local connection) and
// whether the header's length field is made to match (bit 1), so the fuzzer also gets past the
// framing check. A crash, a sanitizer report or an out-of-bounds read is a finding; dropped
// messages are the expected outcome.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "fuzz_seeds.h"
#include "platform/net/connection_manager.h"
#include "platform/net/net_object.h"
#include "platform/net/net_session.h"
#include "platform/world.h"
#include "test_button.h"

namespace {

using lf::testing::TestButton;
constexpr const char* kButton = "TestButton";
constexpr const char* kHero = "TestHero";
// An hour, so that a slow input or a peer that never answers does not end a connection in the
// middle of a run.
constexpr int kLongTimeoutMs = 3600 * 1000;

// Gives each connection something to own, so that fuzzed commands meet real objects. A client asks
// for its player in slot 0 as soon as it connects.
class FuzzManager : public lf::ConnectionManager {
public:
    void OnClientConnect(lf::NetConnection& c) override { AddPlayer(&c, 0); }
    void OnServerAddPlayer(lf::NetConnection& c, int slot) override {
        // The scene decides: "testscene" gives a hero registered as the connection's player in
        // that slot, any other scene a button that is merely owned by it. When the template can't
        // be instantiated, nothing is spawned.
        if (networkSceneName() == "testscene") {
            if (lf::GameObject* o = InstantiateSpawnable(kHero)) AddPlayerForConnection(c, *o, slot);
        } else if (lf::GameObject* o = InstantiateSpawnable(kButton)) {
            SpawnWithOwner(*o, c);
        }
    }
};

// One end of the network: a world of its own with a manager in it. The manager belongs to the
// world, and the pointer is valid only once the "Menu" scene has been built.
struct Peer {
    std::unique_ptr<lf::World> world = std::make_unique<lf::World>(1);
    FuzzManager* manager = nullptr;

    Peer() {
        lf::World& w = *world;
        w.log.echo = false;
        w.templates.Register(kButton, [](lf::World& wd) -> lf::GameObject& {
            lf::GameObject& o = wd.CreateObject("Button");
            o.AddComponent<TestButton>();
            return o;
        });
        w.templates.Register(kHero, [](lf::World& wd) -> lf::GameObject& {
            lf::GameObject& o = wd.CreateObject("Hero");
            // The behaviour sits on a child, so messages for a hero have to reach below its root
            // object.
            wd.CreateObject("Body", &o).AddComponent<TestButton>();
            return o;
        });
        // Known to the world but left out of spawnTemplates, so a message can name a template that
        // exists and yet is not on the manager's list.
        w.templates.Register("TestPlain", [](lf::World& wd) -> lf::GameObject& { return wd.CreateObject("Plain"); });
        auto build = [](lf::World& wd) {
            // Both scenes share this builder. A manager that is still there after a scene change
            // is kept, as a second one would compete with it.
            if (wd.Find("NetworkManager") != nullptr) return;
            auto& m = wd.CreateObject("NetworkManager").AddComponent<FuzzManager>();
            // Port 0 lets the system pick a free one, so several fuzzing processes can run side by
            // side; Rig reads the real number back with boundPort.
            m.networkPort = 0;
            m.listenAddress = "127.0.0.1";
            m.timeoutMs = kLongTimeoutMs;
            m.spawnTemplates = {kButton, kHero};
        };
        w.scenes.Register({"Menu", 1, build, {}});
        w.scenes.Register({"testscene", 2, build, {}});
        w.scenes.BuildNow(*w.scenes.FindScene("Menu"));
        manager = w.Find("NetworkManager")->GetComponent<FuzzManager>();
    }
    lf::NetSession& session() { return lf::NetSession::Of(*world); }
    void Frame() { world->RunFrame(1.0 / 60.0); }
};

// The host and the joined client talk over real loopback sockets, which gives the host a remote
// connection to receive on. The third peer, client, has no server behind it: its messages are
// handed in directly.
struct Rig {
    Peer host, joined, client;
    int sink = -1;  // a UDP socket nobody reads: the fuzzed client "connects" to it forever

    Rig() {
        lf::testing::RegisterTestButton();
        // The host starts first, because its port is known only once it is bound.
        host.manager->StartHost();
        joined.manager->networkAddress = "127.0.0.1:" + std::to_string(host.manager->boundPort());
        joined.manager->StartClient();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Both lobby buttons everywhere: instance 1 the host's, instance 2 the joined client's.
        while (std::chrono::steady_clock::now() < end && joined.session().spawnedCount() < 2) {
            // Both ends must run in turn for the handshake to move on, and the short sleep gives
            // the sockets time. The 10 s limit keeps start-up from hanging if the join does not
            // come about.
            host.Frame();
            joined.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        sink = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Bound with port 0, so the number has to be asked for with getsockname; it comes in
        // network order, hence ntohs below.
        bind(sink, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(sink, reinterpret_cast<sockaddr*>(&a), &len);
        client.manager->networkAddress = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
        client.manager->StartClient();
    }
};

// Built on the first call and never deleted, so no sockets or worlds are torn down at exit. Every
// input works on the same three peers, and what one leaves behind the next one finds.
Rig& TheRig() {
    static Rig* rig = new Rig();  // lives for the whole fuzzing process
    return *rig;
}

// Builds an input as the fuzz target reads it: the mode byte, then one complete framed message.
// Seed(4, ...) therefore goes to the host as if from its own local connection.
std::vector<unsigned char> Seed(uint8_t mode, lf::NetMessageType type, const std::function<void(lf::NetWriter&)>& body) {
    lf::NetWriter w;
    w.StartMessage(static_cast<uint16_t>(type));
    body(w);
    w.FinishMessage();
    std::vector<unsigned char> out = {mode};
    out.insert(out.end(), w.bytes().begin(), w.bytes().end());
    return out;
}

std::vector<std::vector<unsigned char>> Seeds() {
    using T = lf::NetMessageType;
    auto state = [](lf::NetWriter& w) {
        // Written to a buffer of its own first, because its length has to stand before its bytes.
        lf::NetWriter part;
        part.WriteInt(1);
        part.WriteString("x");
        w.WritePackedUInt32(1);
        w.WritePackedUInt32(static_cast<uint32_t>(part.size()));
        w.WriteBytes(part.data(), part.size());
    };
    auto spawn = [&](uint32_t id, const char* tmpl, uint32_t flags) {
        // Captures by value, since the returned function runs after spawn's arguments are gone.
        // Flag bit 2 adds one more number: flags 3 writes it, flags 1 does not.
        return [=](lf::NetWriter& w) {
            w.WriteNetId(id);
            w.WriteString(tmpl);
            w.WritePackedUInt32(flags);
            if (flags & 2u) w.WritePackedUInt32(1);
            for (float f : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f}) w.WriteFloat(f);
            state(w);
        };
    };
    // The first four go to the host, the rest to the client. Number 50 is spawned, updated, called
    // and destroyed by separate seeds, which fit together because the peers keep their state
    // between inputs. A ClientCall to the host and a ServerCommand to the client cover messages
    // sent the wrong way.
    return {
        Seed(0, T::ServerCommand, [](lf::NetWriter& w) { w.WritePackedUInt32(lf::testing::kCmdSetValueId); w.WriteNetId(2); w.WriteInt(3); }),
        Seed(4, T::ServerCommand, [](lf::NetWriter& w) { w.WritePackedUInt32(lf::testing::kCmdSetValueId); w.WriteNetId(1); w.WriteInt(1); }),
        Seed(0, T::AddPlayer, [](lf::NetWriter& w) { w.WritePackedUInt32(1); }),
        Seed(0, T::ClientCall, [](lf::NetWriter& w) { w.WritePackedUInt32(lf::testing::kRpcPingId); w.WriteNetId(1); w.WriteInt(1); }),
        Seed(1, T::Spawn, spawn(50, kButton, 1)),
        Seed(1, T::Spawn, spawn(51, kHero, 3)),
        Seed(1, T::StateUpdate, [](lf::NetWriter& w) { w.WriteNetId(50); w.WritePackedUInt32(1); w.WritePackedUInt32(2); w.WritePackedUInt32(1); w.WriteInt(4); }),
        Seed(1, T::ClientCall, [](lf::NetWriter& w) { w.WritePackedUInt32(lf::testing::kRpcPingId); w.WriteNetId(50); w.WriteInt(9); }),
        Seed(1, T::Destroy, [](lf::NetWriter& w) { w.WriteNetId(50); }),
        Seed(1, T::SceneChange, [](lf::NetWriter& w) { w.WriteString("testscene"); }),
        Seed(1, T::ServerCommand, [](lf::NetWriter& w) { w.WritePackedUInt32(lf::testing::kCmdSetValueId); w.WriteNetId(50); w.WriteInt(3); }),
    };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Comes first: when seeds are asked for the process exits here, without waiting for the peers
    // to connect.
    lf::fuzz::MaybeWriteSeeds(*argc, *argv, Seeds());
    TheRig();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One byte more than a message may have, for the mode byte in front; an empty input has no
    // mode to read.
    if (size < 1 || size > lf::net_limits::kMaxMessageBytes + 1) return 0;
    Rig& rig = TheRig();
    const uint8_t mode = data[0];
    std::vector<uint8_t> msg(data + 1, data + size);
    if ((mode & 2u) != 0 && msg.size() >= 4) {
        const size_t body = msg.size() - 4;
        // Low byte first, counting what follows the 4 header bytes: a message of 304 bytes has a
        // body of 300, written as 0x2C, 0x01.
        msg[0] = static_cast<uint8_t>(body & 0xFF);
        msg[1] = static_cast<uint8_t>((body >> 8) & 0xFF);
    }
    if ((mode & 1u) != 0) {
        rig.client.session().DeliverToClient(msg.data(), msg.size());
    } else {
        const int from = (mode & 4u) != 0 ? lf::NetConnection::kLocalConnectionId : 1;
        // An earlier input may have ended this connection. The message is then dropped, and only
        // the frames below run.
        if (lf::NetConnection* c = rig.host.session().FindConnection(from))
            rig.host.session().DeliverToServer(*c, msg.data(), msg.size());
    }
    // All three run a frame for each input, so that work put off to the frame happens under the
    // input that caused it, which keeps a crash tied to its cause.
    rig.host.Frame();
    rig.joined.Frame();
    rig.client.Frame();
    // Keep the state bounded: a client full of fuzzed objects starts over.
    if (rig.client.session().spawnedCount() > 32 || !rig.client.manager->isClientActive()) {
        rig.client.manager->StopClient();
        // A frame between stop and start lets the old session's put-off work finish before a new
        // one begins.
        rig.client.Frame();
        rig.client.manager->StartClient();
    }
    // The test behaviour records every call; forget the records now and then.
    static int runs = 0;
    // Acts on inputs 1000, 2000 and so on. Without it the records would grow for as long as the
    // process lives and look like a leak.
    if (++runs % 1000 == 0)
        for (Peer* p : {&rig.host, &rig.joined, &rig.client})
            for (lf::GameObject* o : p->world->allObjects())
                if (auto* b = o->GetComponent<TestButton>()) {
                    b->hookCalls.clear();
                    b->pings.clear();
                    b->commands.clear();
                }
    return 0;
}

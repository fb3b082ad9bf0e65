#pragma once
// Several peers in one process for the network tests: one TestWorld per peer, a connection
// manager that records its callbacks and spawns a lobby button per connection, and a small
// networked behaviour with a synchronised int (with a change hook), a synchronised string
// (without), a server command and a client call. Peers talk over ENet on loopback with
// ephemeral ports; pumping runs every peer's frames until a condition holds or a deadline passes.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/connection_manager.h"
#include "platform/net/net_behaviour.h"
#include "platform/net/net_object.h"
#include "platform/net/net_session.h"
#include "platform/world.h"
#include "support/test_world.h"
#include "test_button.h"

namespace lf::testing {

inline constexpr const char* kButtonTemplate = "TestButton";
inline constexpr const char* kHeroTemplate = "TestHero";
inline constexpr const char* kPlainTemplate = "TestPlain";  // registered but not spawnable
inline constexpr const char* kTestScene = "testscene";
inline constexpr const char* kMenuScene = "Menu";

// The manager: records callbacks; in "testscene" a player slot gets a TestHero as the player of
// the connection, elsewhere a TestButton owned by the connection.
class TestManager : public ConnectionManager {
public:
    std::vector<std::string> events;
    std::vector<DisconnectReason> clientDisconnects;
    bool addPlayerOnConnect = true;

    void OnServerConnect(NetConnection& c) override { events.push_back("ServerConnect " + std::to_string(c.connectionId())); }
    void OnServerDisconnect(NetConnection& c) override {
        events.push_back("ServerDisconnect " + std::to_string(c.connectionId()));
    }
    void OnClientConnect(NetConnection& c) override {
        events.push_back("ClientConnect");
        if (addPlayerOnConnect) AddPlayer(&c, 0);
    }
    void OnClientDisconnect(DisconnectReason r) override {
        events.push_back("ClientDisconnect");
        clientDisconnects.push_back(r);
    }
    void OnServerAddPlayer(NetConnection& c, int slot) override {
        events.push_back("AddPlayer " + std::to_string(c.connectionId()) + " " + std::to_string(slot));
        if (networkSceneName() == kTestScene) {
            if (GameObject* o = InstantiateSpawnable(kHeroTemplate)) AddPlayerForConnection(c, *o, slot);
        } else if (GameObject* o = InstantiateSpawnable(kButtonTemplate)) {
            SpawnWithOwner(*o, c);
        }
    }
    void OnServerSceneChanged(const std::string& s) override { events.push_back("ServerSceneChanged " + s); }
    void OnClientSceneChanged(const std::string& s) override { events.push_back("ClientSceneChanged " + s); }
};

// One peer: its own world with the templates, scenes and the manager object "NetworkManager".
struct Peer {
    std::unique_ptr<TestWorld> tw = std::make_unique<TestWorld>();
    TestManager* manager = nullptr;

    World& world() { return tw->world(); }
    NetSession& session() { return NetSession::Of(world()); }

    explicit Peer(int timeoutMs = 2000) {
        World& w = world();
        w.templates.Register(kButtonTemplate, [](World& wd) -> GameObject& {
            GameObject& o = wd.CreateObject("Button");
            o.AddComponent<TestButton>();
            return o;
        });
        w.templates.Register(kHeroTemplate, [](World& wd) -> GameObject& {
            GameObject& o = wd.CreateObject("Hero");
            wd.CreateObject("Body", &o).AddComponent<TestButton>();  // a networked behaviour on a child
            return o;
        });
        w.templates.Register(kPlainTemplate, [](World& wd) -> GameObject& { return wd.CreateObject("Plain"); });
        auto build = [timeoutMs](World& wd) {
            if (wd.Find("NetworkManager") != nullptr) return;  // kept from the previous scene
            GameObject& o = wd.CreateObject("NetworkManager");
            auto& m = o.AddComponent<TestManager>();
            m.networkPort = 0;
            m.listenAddress = "127.0.0.1";
            m.timeoutMs = timeoutMs;
            m.spawnTemplates = {kButtonTemplate, kHeroTemplate};
        };
        w.scenes.Register({kMenuScene, 1, build, {}});
        w.scenes.Register({kTestScene, 2, build, {}});
        w.scenes.BuildNow(*w.scenes.FindScene(kMenuScene));
        manager = w.Find("NetworkManager")->GetComponent<TestManager>();
    }

    void Frame() { tw->StepFrames(1); }

    // The spawned objects of this peer with a TestButton, in instance-id order.
    std::vector<TestButton*> Buttons() {
        std::vector<TestButton*> out;
        for (uint32_t id = 1; id < 64; ++id)
            if (GameObject* o = session().FindSpawned(id))
                if (auto* b = o->GetComponentInChildren<TestButton>(true)) out.push_back(b);
        return out;
    }
    TestButton* ButtonOwnedHere() {
        for (TestButton* b : Buttons())
            if (b->isOwnedHere()) return b;
        return nullptr;
    }
};

// Runs a frame of every peer (and `extra`, e.g. a relay) until `done` holds; false after the
// deadline. Real time passes between rounds so ENet's timers move.
inline bool PumpUntil(std::vector<Peer*> peers, const std::function<bool()>& done, double seconds = 5.0,
                      const std::function<void()>& extra = {}) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        for (Peer* p : peers) p->Frame();
        if (extra) extra();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}

inline void PumpFor(std::vector<Peer*> peers, double seconds, const std::function<void()>& extra = {}) {
    PumpUntil(peers, [] { return false; }, seconds, extra);
}

// A host and `clients` clients, each client joined with its lobby button spawned everywhere.
struct Lobby {
    std::vector<std::unique_ptr<Peer>> peers;  // [0] is the host
    Peer& host() { return *peers[0]; }
    Peer& client(int i) { return *peers[static_cast<size_t>(i) + 1]; }
    std::vector<Peer*> all() {
        std::vector<Peer*> v;
        for (auto& p : peers) v.push_back(p.get());
        return v;
    }

    bool Start(int clients, int timeoutMs = 2000) {
        peers.push_back(std::make_unique<Peer>(timeoutMs));
        if (!host().manager->StartHost()) return false;
        if (!PumpUntil(all(), [&] { return host().Buttons().size() == 1; })) return false;
        for (int i = 0; i < clients; ++i)
            if (!Join(timeoutMs)) return false;
        return true;
    }
    // One more client; true once every peer sees every button.
    bool Join(int timeoutMs = 2000) {
        peers.push_back(std::make_unique<Peer>(timeoutMs));
        Peer& c = *peers.back();
        c.manager->networkAddress = "127.0.0.1:" + std::to_string(host().manager->boundPort());
        if (!c.manager->StartClient()) return false;
        const size_t n = peers.size();
        return PumpUntil(all(), [&] {
            for (auto& p : peers)
                if (p->Buttons().size() != n) return false;
            return true;
        });
    }
};

}  // namespace lf::testing

/*
 * Takes several peers' worlds through the menus into one shared match, all stepped in turn on the
 * calling thread. The constructor reserves a port for the beacons and calls Start, which adds
 * peers one by one and uses Pump to run them until each step shows in every world. Afterwards
 * Frame and FrameAll step the match, and Populate fills the host's wave and counts it at each
 * peer. The first failure stays in problem_ and stops the steps that follow, so read Problem()
 * before using the match.
 */
#include "support/lan_match_fixture.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "game/game.h"
#include "heroes/movement.h"
#include "hud/input_manager.h"
#include "match/spawner_script.h"
#include "menu/menu_script.h"
#include "net/character_multiplayer_button.h"
#include "net/my_network_manager.h"
#include "net/overriden_network_discovery.h"
#include "net/start_button_script.h"
#include "net/zombie_sync.h"
#include "platform/net/net_session.h"
#include "platform/program.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "shared/names.h"
#include "shared/tags.h"

namespace lf::bench {

LanMatchPeers::Peer::~Peer() {
    world.reset();  // the world's services first: they may still write settings into the folder
    // With an error_code, remove_all reports a failure instead of throwing out of a destructor.
    // `dir` is empty when MakeDataFolder could not make one.
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}

MenuScript* LanMatchPeers::Peer::menu() {
    GameObject* o = world->Find(object_name::kController);
    return o != nullptr ? o->GetComponent<MenuScript>() : nullptr;
}

MyNetworkManager* LanMatchPeers::Peer::manager() {
    GameObject* o = world->Find(object_name::kNetworkManager);
    return o != nullptr ? o->GetComponent<MyNetworkManager>() : nullptr;
}

// Null while the world has no such object: Start's wait for the match allows for that, and
// KeepHeroStanding accepts it.
InputManager* LanMatchPeers::Peer::hud() {
    GameObject* o = world->Find(object_name::kInputManager);
    return o != nullptr ? o->GetComponent<InputManager>() : nullptr;
}

LanMatchPeers::LanMatchPeers(int players, uint64_t seed) {
    // The hosts' beacons go to 127.255.255.255 on a port this fixture holds open for its life, so
    // no other program's listener hears them and no two runs share one.
    beaconSocket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    int on = 1;
    ::setsockopt(beaconSocket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Port 0 lets the system pick a free one. getsockname then reads the choice back into `a`, in
    // network byte order, hence the ntohs.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t len = sizeof a;
    if (::bind(beaconSocket_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(beaconSocket_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        Fail("no loopback port for the beacons");
        return;
    }
    beaconPort_ = ntohs(a.sin_port);
    if (players < 2 || players > 4) {
        Fail("a LAN match has 2 to 4 players");
        return;
    }
    Start(players, seed);
}

LanMatchPeers::~LanMatchPeers() {
    // The joiners' worlds go before the host's, as players leave a game.
    for (size_t i = peers_.size(); i-- > 0;) peers_[i].reset();
    // Closed after the last world is gone, so the port stays held as long as a host could send to
    // it.
    if (beaconSocket_ >= 0) ::close(beaconSocket_);
}

void LanMatchPeers::Fail(std::string what) {
    if (problem_.empty()) problem_ = std::move(what);
}

// Builds one world up to its menu and adds it to peers_ only when everything was found. On failure
// the local pointer drops the world and its folder, so Start looks at problem_ before it uses
// peers_.
void LanMatchPeers::AddPeer(uint64_t seed) {
    auto p = std::make_unique<Peer>();
    p->dir = MakeDataFolder();
    p->world = std::make_unique<World>(seed);
    World& w = *p->world;
    InstallHeadless(w, p->dir);
    RegisterGame(w, ProgramOptions{});
    w.scenes.LoadScene(scene_name::kMenu);
    for (int i = 0; i < 30; ++i) w.RunFrame(kFrame);  // past the black cover: the intro panel
    MyNetworkManager* m = p->manager();
    GameObject* managerObject = w.Find(object_name::kNetworkManager);
    auto* discovery =
        managerObject != nullptr ? managerObject->GetComponentInChildren<OverridenNetworkDiscovery>(true) : nullptr;
    if (p->menu() == nullptr || m == nullptr || discovery == nullptr) {
        Fail("the menu scene could not be built");
        return;
    }
    // Port 0 again: the host's real port is known only once it listens, and Start reads it from
    // boundPort().
    m->networkPort = 0;
    m->listenAddress = "127.0.0.1";
    discovery->broadcastPort = beaconPort_;
    peers_.push_back(std::move(p));
}

// Each round is one frame of every peer, and `done` is tested after it, when all worlds have had
// their turn. The limit counts real time, not frames: with at least 300 microseconds of sleep a
// round, 60 s allow at most 200,000 rounds.
bool LanMatchPeers::Pump(const std::function<bool()>& done, const char* what, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        for (auto& p : peers_) {
            KeepHeroStanding(p->hud());
            p->world->RunFrame(kFrame);
        }
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    Fail(std::string("the LAN match did not get there: ") + what);
    return false;
}

// The count must match exactly in every world: with two peers, both must show 2 buttons. A world
// without the container counts as 0 and keeps Pump waiting.
bool LanMatchPeers::EveryPeerSees(size_t buttons) {
    return Pump(
        [&] {
            for (auto& p : peers_) {
                size_t n = 0;
                if (GameObject* c = p->world->Find(object_name::kCharactersButtonsHere))
                    for (GameObject* b : c->children())
                        if (b->GetComponent<CharacterMultiplayerButton>() != nullptr) ++n;
                if (n != buttons) return false;
            }
            return true;
        },
        "every peer in the lobby");
}

bool LanMatchPeers::Start(int players, uint64_t seed) {
    AddPeer(seed);
    if (!problem_.empty()) return false;
    MenuScript& hostMenu = *peers_[0]->menu();
    hostMenu.MultiplayerPressed();
    hostMenu.HostPressed();
    hostMenu.HostnameInputfield->GetComponent<InputField>()->text = "Ana";
    hostMenu.CreatePressed();
    if (!EveryPeerSees(1)) return false;
    const int port = peers_[0]->manager()->boundPort();
    for (int i = 1; i < players; ++i) {
        AddPeer(seed + static_cast<uint64_t>(i));
        if (!problem_.empty()) return false;
        Peer& p = *peers_.back();
        p.menu()->MultiplayerPressed();
        p.menu()->JoinPressed();
        p.manager()->networkAddress = "127.0.0.1:" + std::to_string(port);
        p.manager()->JoinFromList();
        // peers_.size() is 2 after the first joiner, then 3 and 4; every world must show that many
        // before the next peer is built.
        if (!EveryPeerSees(peers_.size())) return false;
    }
    GameObject* lobby = hostMenu.HostMenu.get();
    auto* start = lobby != nullptr ? lobby->GetComponentInChildren<StartButtonScript>(true) : nullptr;
    if (start == nullptr) {
        Fail("the host's lobby has no start button");
        return false;
    }
    if (!Pump([&] { return start->gameObject().GetComponent<Selectable>()->interactable; }, "the start usable"))
        return false;
    start->gameObject().GetComponent<Button>()->Click();
    // Every peer in the match with every hero, its level-up panel open for the first pick.
    if (!Pump(
            [&] {
                // Each world needs its own copy of every hero: three peers make nine hero objects
                // in all.
                for (size_t i = 0; i < peers_.size(); ++i) {
                    InputManager* hud = peers_[i]->hud();
                    if (hud == nullptr || Heroes(i) != peers_.size()) return false;
                    if (!hud->flow.Blackness || hud->flow.Blackness->activeSelf()) return false;
                }
                return true;
            },
            "every peer in the match with every hero"))
        return false;
    for (auto& p : peers_) {
        InputManager* hud = p->hud();
        hud->SkillInfoPressed(0);
        hud->LevelItPressed();
        hud->LevelUPClose();
    }
    if (!Pump(
            [&] {
                for (auto& p : peers_)
                    if (!p->hud()->flow.started) return false;
                return rounds(0) != nullptr && rounds(0)->ronda >= 1;
            },
            "every first pick made and round 1 begun"))
        return false;
    // Kept from here on so that Frame, which benchmarks time, needs no search by name.
    for (auto& p : peers_) p->ownHud = p->hud();
    return true;
}

SpawnerScript* LanMatchPeers::rounds(size_t peer) {
    GameObject* o = world(peer).FindWithTag(tag::kSpawner);
    return o != nullptr ? o->GetComponent<SpawnerScript>() : nullptr;
}

ZombieSync* LanMatchPeers::zombieSync(size_t peer) {
    GameObject* link = world(peer).Find(template_name::kMatchLink);
    return link != nullptr ? link->GetComponent<ZombieSync>() : nullptr;
}

// Asks the session for each network id from 1 to 63 and counts the objects that carry Movement. A
// hero spawned under an id of 64 or more would not be counted.
size_t LanMatchPeers::Heroes(size_t peer) {
    size_t n = 0;
    for (uint32_t id = 1; id < 64; ++id)
        if (GameObject* o = NetSession::Of(world(peer)).FindSpawned(id))
            if (o->GetComponent<Movement>() != nullptr) ++n;
    return n;
}

void LanMatchPeers::Frame(size_t peer) {
    Peer& p = *peers_[peer];
    KeepHeroStanding(p.ownHud);
    p.world->RunFrame(kFrame);
}

void LanMatchPeers::FrameAll() {
    for (size_t i = 0; i < peers_.size(); ++i) Frame(i);
}

// Only the host's controller is filled; the clients get its zombies through the session. So
// FrameAll serves as FillWave's frame, and the settling frames (300 are 5 s of game time) let the
// clients catch up.
bool LanMatchPeers::Populate(int round, int zombies, int settleFrames) {
    if (!problem_.empty()) return false;
    SpawnerScript* host = rounds(0);
    if (host == nullptr) {
        Fail("the host has no round controller");
        return false;
    }
    FillWave(*host, round, zombies, [this] { FrameAll(); });
    for (int i = 0; i < settleFrames; ++i) FrameAll();
    for (size_t i = 0; i < peers_.size(); ++i) {
        const int alive = ZombiesAlive(world(i));
        if (alive != zombies)
            Fail("peer " + std::to_string(i) + " shows " + std::to_string(alive) + " zombies, not " +
                 std::to_string(zombies));
    }
    return problem_.empty();
}

}  // namespace lf::bench

#pragma once
// Peers of a LAN game in one process, each a TestWorld running the real "Menu" scene with the
// game's templates: the real menu, connection manager, discovery and lobby buttons. Everything
// stays on loopback: the game port is ephemeral and the beacon port is one this fixture holds
// open (SO_REUSEADDR) for the test's life, so no other test can take it.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/game.h"
#include "menu/menu_script.h"
#include "net/button_server_script.h"
#include "net/character_multiplayer_button.h"
#include "net/join_menu_script.h"
#include "net/map_button_script.h"
#include "net/my_network_manager.h"
#include "net/overriden_network_discovery.h"
#include "net/start_button_script.h"
#include "platform/net/net_object.h"
#include "platform/net/net_session.h"
#include "platform/program.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "shared/names.h"
#include "shared/settings_keys.h"
#include "support/test_world.h"

namespace lf::testing {

// A UDP port on loopback reserved for the beacons of one test.
class BeaconPort {
public:
    BeaconPort() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~BeaconPort() { ::close(fd_); }
    BeaconPort(const BeaconPort&) = delete;
    BeaconPort& operator=(const BeaconPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

struct MenuPeer {
    std::unique_ptr<TestWorld> tw = std::make_unique<TestWorld>();
    World& world() { return tw->world(); }

    explicit MenuPeer(int beaconPort) {
        World& w = world();
        RegisterGame(w, ProgramOptions{});
        w.scenes.LoadScene(scene_name::kMenu);
        tw->StepSeconds(0.5);  // past the black cover: the intro panel shows (the menu's state 0)
        MyNetworkManager* m = manager();
        m->networkPort = 0;
        m->listenAddress = "127.0.0.1";
        m->timeoutMs = 2000;
        OverridenNetworkDiscovery* d = discovery();
        d->broadcastPort = beaconPort;
        d->broadcastIntervalMs = 100;
    }

    MyNetworkManager* manager() {
        GameObject* o = world().Find(object_name::kNetworkManager);
        return o ? o->GetComponent<MyNetworkManager>() : nullptr;
    }
    OverridenNetworkDiscovery* discovery() {
        GameObject* o = world().Find(object_name::kNetworkManager);
        return o ? o->GetComponentInChildren<OverridenNetworkDiscovery>(true) : nullptr;
    }
    MenuScript* menu() {
        GameObject* o = world().Find(object_name::kController);
        return o ? o->GetComponent<MenuScript>() : nullptr;
    }
    int Setting(const char* key) { return world().settings.GetInt(key); }

    // Host: Multiplayer, Host, type the name, Create.
    void Host(const std::string& name) {
        menu()->MultiplayerPressed();
        menu()->HostPressed();
        menu()->HostnameInputfield->GetComponent<InputField>()->text = name;
        menu()->CreatePressed();
    }
    // Join: Multiplayer, Join (listening to beacons).
    void OpenJoinList() {
        menu()->MultiplayerPressed();
        menu()->JoinPressed();
    }
    // The listed games as "name@address", in list order.
    std::vector<ButtonServerScript*> Entries() {
        std::vector<ButtonServerScript*> out;
        if (GameObject* j = menu()->JoinMenu.get())
            if (auto* list = j->GetComponent<JoinMenuScript>())
                for (GameObject* c : list->Layout->children())
                    if (auto* e = c->GetComponent<ButtonServerScript>()) out.push_back(e);
        return out;
    }
    // Joins the game's host directly (as a click on its list entry does with its address).
    void JoinAddress(int port) {
        menu()->MultiplayerPressed();
        menu()->JoinPressed();
        manager()->networkAddress = "127.0.0.1:" + std::to_string(port);
        manager()->JoinFromList();
    }

    JoinMenuScript* JoinList() {
        GameObject* j = menu() ? menu()->JoinMenu.get() : nullptr;
        return j ? j->GetComponent<JoinMenuScript>() : nullptr;
    }
    // Types `text` into the join panel's address field and presses its Join button.
    void JoinTyped(const std::string& text) {
        JoinList()->AddressField->GetComponent<InputField>()->text = text;
        for (GameObject* c : menu()->JoinMenu->children())
            if (c->name == "JoinAddress") c->GetComponent<Button>()->Click();
    }
    std::string LabelText(GameObject* o) {
        auto* l = o ? o->GetComponent<Label>() : nullptr;
        return l ? l->text : std::string();
    }
    std::string JoinMessage() { return LabelText(menu()->JoinMessage.get()); }
    std::string AddressMessage() { return LabelText(JoinList()->AddressMessage.get()); }

    // The lobby's character buttons, in container order.
    std::vector<CharacterMultiplayerButton*> CharacterButtons() {
        std::vector<CharacterMultiplayerButton*> out;
        if (GameObject* c = world().Find(object_name::kCharactersButtonsHere))
            for (GameObject* b : c->children())
                if (auto* s = b->GetComponent<CharacterMultiplayerButton>()) out.push_back(s);
        return out;
    }
    CharacterMultiplayerButton* OwnButton() {
        for (auto* b : CharacterButtons())
            if (b->isOwnedHere()) return b;
        return nullptr;
    }
    template <class T>
    T* Lobby() {
        GameObject* panel = menu() ? menu()->HostMenu.get() : nullptr;
        return panel ? panel->GetComponentInChildren<T>(true) : nullptr;
    }
    // The sprite the button at `index` shows.
    std::string Portrait(int index) {
        auto buttons = CharacterButtons();
        if (index >= static_cast<int>(buttons.size())) return "";
        return buttons[static_cast<size_t>(index)]->gameObject().children().front()->GetComponent<Image>()->sprite;
    }
};

// The host's start button can be pressed.
inline bool StartInteractable(MenuPeer& p) {
    auto* start = p.Lobby<StartButtonScript>();
    return start != nullptr && start->gameObject().GetComponent<Selectable>()->interactable;
}

struct LanGame {
    BeaconPort beacon;
    std::vector<std::unique_ptr<MenuPeer>> peers;  // [0] hosts

    MenuPeer& Add() {
        peers.push_back(std::make_unique<MenuPeer>(beacon.port()));
        return *peers.back();
    }
    MenuPeer& host() { return *peers[0]; }
    MenuPeer& peer(size_t i) { return *peers[i]; }

    // Runs a frame of every peer until `done` holds; false after `seconds` of real time.
    bool PumpUntil(const std::function<bool()>& done, double seconds = 10.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            for (auto& p : peers) p->tw->StepFrames(1);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return false;
    }
    bool EveryPeerSees(size_t buttons) {
        return PumpUntil([&] {
            for (auto& p : peers)
                if (p->CharacterButtons().size() != buttons) return false;
            return true;
        });
    }
    // A hosted game, then `clients` joiners by address, each seen by every peer.
    bool Start(int clients) {
        Add().Host("Ana");
        if (!EveryPeerSees(1)) return false;
        for (int i = 0; i < clients; ++i) {
            Add().JoinAddress(host().manager()->boundPort());
            if (!EveryPeerSees(peers.size())) return false;
        }
        return true;
    }
};

}  // namespace lf::testing

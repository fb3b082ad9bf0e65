/*
 * Steps through the menus and the match from its tick, using the menu's own methods and buttons.
 * OnTick picks InMenu or InMatch by the active scene, and flags such as entered_ and reported_
 * carry the progress from one tick to the next; a screen that is not ready just ends the tick. In
 * the menu the path forks on hostName: a host creates a game and clicks start, a joiner types
 * joinAddress or looks for joinName in the list. The match part counts heroes, logs the result
 * once and quits.
 */
#include "net/lan_autopilot.h"

#include "heroes/movement.h"
#include "menu/menu_script.h"
#include "net/button_server_script.h"
#include "net/join_menu_script.h"
#include "net/my_network_manager.h"
#include "net/overriden_network_discovery.h"
#include "net/start_button_script.h"
#include "platform/net/net_session.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "shared/names.h"

namespace lf {

namespace {
// The scan covers the ids 1 to 255; an object with a higher id is not looked at.
constexpr uint32_t kMaxInstanceIdScanned = 256;

// The spawned heroes, and the owner of the one that is this peer's own (-1: none).
int CountHeroes(World& world, int& ownOwner) {
    int heroes = 0;
    ownOwner = -1;
    NetSession& session = NetSession::Of(world);
    for (uint32_t id = 1; id < kMaxInstanceIdScanned; ++id)
        if (GameObject* o = session.FindSpawned(id))
            if (auto* hero = o->GetComponentInChildren<Movement>(true)) {
                ++heroes;
                if (hero->localHero) ownOwner = hero->owner;
            }
    return heroes;
}
}  // namespace

// The same instance, with its flags and settings, has to go on in InMatch after the menu scene is
// gone.
void LanAutopilot::OnCreate() { gameObject().KeepAcrossScenes(); }

void LanAutopilot::OnTick() {
    const std::string& scene = world().scenes.activeSceneName();
    if (scene == scene_name::kMenu) InMenu();
    if (scene == scene_name::kMatch) InMatch();
}

void LanAutopilot::InMenu() {
    World& w = world();
    GameObject* controller = w.Find(object_name::kController);
    GameObject* nm = w.Find(object_name::kNetworkManager);
    MenuScript* menu = controller ? controller->GetComponent<MenuScript>() : nullptr;
    MyNetworkManager* manager = nm ? nm->GetComponent<MyNetworkManager>() : nullptr;
    OverridenNetworkDiscovery* discovery = nm ? nm->GetComponentInChildren<OverridenNetworkDiscovery>(true) : nullptr;
    if (menu == nullptr || manager == nullptr || discovery == nullptr) return;

    if (!entered_) {
        // The menu takes input once its intro panel shows (after the black cover).
        if (!menu->introMenu || !menu->introMenu->activeSelf() || menu->menuId != MenuScript::kIntro) return;
        entered_ = true;
        // The ports are set before the menu is pressed, so that they are in place when hosting or
        // listing begins. JoinByAddress also hands networkPort to the address parser.
        if (beaconPort > 0) discovery->broadcastPort = beaconPort;
        manager->networkPort = gamePort;
        menu->MultiplayerPressed();
        if (!hostName.empty()) {
            menu->HostPressed();
            if (GameObject* field = menu->HostnameInputfield.get())
                if (auto* input = field->GetComponent<InputField>()) input->text = hostName;
            menu->CreatePressed();
        } else {
            menu->JoinPressed();
        }
        // The next step waits for a later tick, when menuId shows that the lobby or the game list
        // is open.
        return;
    }
    if (!hostName.empty()) {
        GameObject* container = w.Find(object_name::kCharactersButtonsHere);
        GameObject* panel = menu->HostMenu.get();
        auto* start = panel ? panel->GetComponentInChildren<StartButtonScript>(true) : nullptr;
        // Clicked again while the menu stays in the lobby: the host refuses a start while a
        // player's pick is still on its way.
        if (menu->menuId != MenuScript::kLobby || container == nullptr || start == nullptr) return;
        // The children of the container stand for the players in the lobby: with players at 2, a
        // single child keeps the host waiting.
        if (static_cast<int>(container->children().size()) < players) return;
        if (auto* button = start->gameObject().GetComponent<Button>(); button != nullptr && button->IsInteractable()) {
            // The flag only keeps this line from being logged again; it does not hold back the
            // click.
            if (!started_) w.log.Info("LAN autopilot: starting the match of " + std::to_string(players) + " players.");
            started_ = true;
            button->Click();
        }
        return;
    }
    if (menu->menuId != MenuScript::kGameList) return;
    GameObject* joinMenu = menu->JoinMenu.get();
    auto* list = joinMenu ? joinMenu->GetComponent<JoinMenuScript>() : nullptr;
    if (list == nullptr || !list->Layout) return;
    if (!joinAddress.empty()) {
        if (addressTyped_) return;
        // Raised before the join, so a refused address is not tried again on every tick while the
        // list stays open.
        addressTyped_ = true;
        if (auto* field = list->AddressField ? list->AddressField->GetComponent<InputField>() : nullptr) {
            w.log.Info("LAN autopilot: joining the game at \"" + joinAddress + "\".");
            field->text = joinAddress;
            list->JoinByAddress();
        }
        return;
    }
    // No flag guards this click: a name not listed yet is looked for again next tick, and a click
    // that leaves the list open is repeated. Among equal names the first child wins.
    for (GameObject* child : list->Layout->children())
        if (auto* entry = child->GetComponent<ButtonServerScript>(); entry != nullptr && entry->caption() == joinName) {
            w.log.Info("LAN autopilot: joining \"" + joinName + "\" at " + entry->address + ".");
            if (auto* button = child->GetComponent<Button>()) button->Click();
            return;
        }
}

void LanAutopilot::InMatch() {
    World& w = world();
    const float now = w.clock.realtimeSinceStartup();
    if (!inMatch_) {
        inMatch_ = true;
        // Fixed on the first tick in the match: entering at 20 s with a wait of 10 s gives a
        // deadline of 30 s.
        matchDeadline_ = now + matchWaitSeconds;
        w.log.Info("LAN autopilot: in the match \"" + w.scenes.activeSceneName() + "\".");
    }
    if (!reported_) {
        int ownOwner = -1;
        const int heroes = CountHeroes(w, ownOwner);
        // Either condition ends the wait, so a match that is short of heroes is still reported
        // once the deadline passes.
        if (heroes < players && now < matchDeadline_) return;
        reported_ = true;
        w.log.Info("LAN autopilot: the match has " + std::to_string(heroes) + " heroes; the own hero's owner is " +
                   std::to_string(ownOwner) + ".");
        // A joiner gets the current time and quits in this same tick; a host that reports at 12 s
        // and lingers 3 s quits at 15 s.
        quitAt_ = now + (hostName.empty() ? 0.0f : lingerSeconds);
    }
    if (now >= quitAt_) w.app.Quit();
}

}  // namespace lf

/*
 * Keeps one row of the join list on screen for as long as its game keeps being heard. Refresh
 * restamps the time, OnTick compares it with the clock, and Kill takes the game out of the list
 * and destroys the row. A click hands the row's address to the network manager and starts the
 * join. MarkOtherVersion clears sameVersion, which OnClick and ShowPlayers both test before doing
 * their work.
 */
#include "net/button_server_script.h"

#include "net/join_menu_script.h"
#include "net/lobby_events.h"
#include "net/my_network_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "shared/names.h"

namespace lf {

// Without this stamp a row created later than 3 s into the game would expire on its first tick,
// since RefreshTime starts at 0.
void ButtonServerScript::OnStart() { RefreshTime = world().clock.time(); }

void ButtonServerScript::OnTick() {
    if (world().clock.time() > RefreshTime + kExpirySeconds) Kill();
}

void ButtonServerScript::Refresh() {
    world().log.Debug("Refreshed");
    RefreshTime = world().clock.time();
}

void ButtonServerScript::Kill() {
    if (killed_) return;  // the destroy is deferred; forget the game once
    killed_ = true;
    GameObject* layout = gameObject().parent();
    GameObject* panel = layout != nullptr ? layout->parent() : nullptr;
    // The list sits two levels up and forgets the game by caption, so the caption must still hold
    // the listed name here. Without a list the row is still destroyed.
    if (auto* list = panel != nullptr ? panel->GetComponent<JoinMenuScript>() : nullptr) list->DeleteGame(caption());
    world().Destroy(&gameObject());
}

void ButtonServerScript::OnClick() {
    world().log.Debug("Clicked");
    if (!sameVersion) return;
    GameObject* nm = world().Find(object_name::kNetworkManager);
    auto* manager = nm != nullptr ? nm->GetComponent<MyNetworkManager>() : nullptr;
    if (manager == nullptr) return;
    // JoinFromList takes no argument, so the address has to be in place before it is called.
    manager->networkAddress = address;
    if (LobbyEvents* lobby = LobbyEvents::Find(world())) lobby->joinChosen.Emit(caption());
    manager->JoinFromList();
}

std::string ButtonServerScript::caption() const {
    const auto* label = gameObject().GetComponentInChildren<Label>(true);
    return label != nullptr ? label->text : std::string();
}

void ButtonServerScript::SetCaption(const std::string& name) {
    if (auto* label = gameObject().GetComponentInChildren<Label>(true)) label->text = name;
}

void ButtonServerScript::ShowPlayers(int players, int playerLimit) {
    if (!sameVersion || (players == shownPlayers_ && playerLimit == shownLimit_)) return;
    shownPlayers_ = players;
    shownLimit_ = playerLimit;
    std::vector<Label*> labels;
    gameObject().GetComponentsInChildren<Label>(labels, true);
    if (labels.size() < 2) return;
    labels[1]->text = playerLimit > 0 ? std::to_string(players) + " / " + std::to_string(playerLimit) : std::string();
}

void ButtonServerScript::MarkOtherVersion() {
    // From here on ShowPlayers returns early, so a later player count cannot overwrite the
    // "different version" text.
    sameVersion = false;
    GameObject& self = gameObject();
    if (auto* selectable = self.GetComponent<Selectable>()) selectable->interactable = false;
    if (auto* image = self.GetComponent<Image>()) image->color = kOtherVersionTint;
    std::vector<Label*> labels;
    self.GetComponentsInChildren<Label>(labels, true);
    for (Label* label : labels) label->color = kOtherVersionText;
    if (labels.size() > 1) labels[1]->text = "different version";
}

}  // namespace lf

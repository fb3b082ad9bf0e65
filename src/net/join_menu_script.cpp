/*
 * Keeps the join panel's list in step with the beacons heard, and starts a join from a typed
 * address. GameFound claims a name slot and builds an entry, or refreshes the entries that already
 * carry the name; DeleteGame frees the slot again. The slots and totalGames remember what is
 * listed, while buttons is a scratch list that FindEntries refills before each walk.
 */
#include "net/join_menu_script.h"

#include <algorithm>

#include "net/button_server_script.h"
#include "net/lobby_events.h"
#include "net/my_network_manager.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "shared/names.h"

namespace lf {

void JoinMenuScript::OnCreate() { buttons.reserve(kMaxGames); }

void JoinMenuScript::FindEntries() {
    buttons.clear();
    gameObject().GetComponentsInChildren(buttons);
}

void JoinMenuScript::GameFound(const std::string& name, const std::string& address, bool sameVersion, int players,
                               int playerLimit) {
    world().log.Debug("GAMEFOUND CALLED");
    if (std::find(names.begin(), names.end(), name) != names.end()) {
        // A listed game (or an empty name, which matches a free slot): refresh its entries only.
        FindEntries();
        for (ButtonServerScript* b : buttons)
            if (b->caption() == name) {
                b->Refresh();
                // Two hosts may announce the same name: both beacons refresh the entry, but only
                // the host whose address it holds may change its player count.
                if (b->address == address) b->ShowPlayers(players, playerLimit);
            }
        return;
    }
    if (totalGames > kMaxGames - 1) return;
    // An empty string marks a free slot, which is why DeleteGame clears the text and leaves the
    // array as it is.
    auto freeSlot = std::find(names.begin(), names.end(), std::string());
    if (freeSlot == names.end()) return;  // every slot named: nothing to reuse yet
    *freeSlot = name;
    totalGames += 1;

    GameObject* entry = world().templates.Instantiate(ButtonTemplate, {.parent = Layout.get()});
    if (entry == nullptr) return;
    lastGame = entry;
    if (GameObject* back = BackButton.get()) back->SetAsLastSibling();
    entry->transform().localScale = glm::vec3(1.0f);
    if (auto* server = entry->GetComponent<ButtonServerScript>()) {
        server->address = address;
        // The caption is also the key by which later beacons find this entry.
        server->SetCaption(name);
        if (!sameVersion)
            server->MarkOtherVersion();
        else
            server->ShowPlayers(players, playerLimit);
    }
}

void JoinMenuScript::SetAddressMessage(const std::string& text) {
    if (GameObject* m = AddressMessage.get())
        if (auto* label = m->GetComponent<Label>()) label->text = text;
}

void JoinMenuScript::JoinByAddress() {
    GameObject* f = AddressField.get();
    auto* field = f != nullptr ? f->GetComponent<InputField>() : nullptr;
    GameObject* nm = world().Find(object_name::kNetworkManager);
    auto* manager = nm != nullptr ? nm->GetComponent<MyNetworkManager>() : nullptr;
    if (field == nullptr || manager == nullptr) return;
    const JoinTarget target = ParseJoinAddress(field->text, manager->networkPort, resolver);
    // Done before the result is checked, so each attempt replaces the message of the one before
    // it.
    SetAddressMessage(target.error);
    if (!target.ok()) {
        world().log.Debug("Join by address refused: " + target.error);
        return;
    }
    world().log.Debug("Joining by address: " + target.address);
    // Has to be set before JoinFromList, which takes no address and starts the client at once.
    manager->networkAddress = target.address;
    // The lobby shows what the player typed where a listed game shows its name.
    if (LobbyEvents* lobby = LobbyEvents::Find(world())) lobby->joinChosen.Emit(target.address);
    manager->JoinFromList();
}

void JoinMenuScript::DeleteGame(const std::string& name) {
    totalGames -= 1;
    auto slot = std::find(names.begin(), names.end(), name);
    if (slot != names.end()) slot->clear();
}

void JoinMenuScript::RemoveSpawn() {
    FindEntries();
    for (ButtonServerScript* b : buttons) b->Kill();
}

}  // namespace lf

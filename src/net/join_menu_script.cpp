#include "net/join_menu_script.h"

#include <algorithm>

#include "net/button_server_script.h"

namespace lf {

void JoinMenuScript::OnCreate() { buttons.reserve(kMaxGames); }

void JoinMenuScript::FindEntries() {
    buttons.clear();
    gameObject().GetComponentsInChildren(buttons);
}

void JoinMenuScript::GameFound(const std::string& name, const std::string& address) {
    world().log.Debug("GAMEFOUND CALLED");
    if (std::find(names.begin(), names.end(), name) != names.end()) {
        // A listed game (or an empty name, which matches a free slot): refresh its entries only.
        FindEntries();
        for (ButtonServerScript* b : buttons)
            if (b->caption() == name) b->Refresh();
        return;
    }
    if (totalGames > kMaxGames - 1) return;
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
        server->SetCaption(name);
    }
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

#include "net/start_button_script.h"

#include "menu/menu_script.h"
#include "menu/playable_selection.h"
#include "net/character_multiplayer_button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/world.h"
#include "shared/names.h"
#include "shared/settings_keys.h"

namespace lf {

namespace {
const bool kRegistered = [] {
    NetCallTable& table = NetCallTable::Instance();
    table.RegisterClientCall<StartButtonScript>(StartButtonScript::kRpcStartId, "RpcStart",
                                                [](StartButtonScript& button, NetReader& reader) {
                                                    if (!reader.Done()) return false;
                                                    button.RpcStart();
                                                    return true;
                                                });
    table.RegisterScriptName("StartButtonScript", 0);
    return true;
}();
}  // namespace

void StartButtonScript::OnStart() {
    GameObject& self = gameObject();
    if (auto* image = self.GetComponent<Image>()) InitialAlpha = image->color.a;
    if (GameObject* container = world().Find(object_name::kCharactersButtonsHere))
        if (GameObject* panel = container->parent()) {
            self.SetParent(panel, false);
            self.transform().localScale = glm::vec3(1.0f);
            if (auto* rect = self.GetComponent<RectTransform>()) rect->anchoredPosition = {kPositionX, kPositionY};
        }
    botones.reserve(8);
    if (!isServer())
        if (auto* selectable = self.GetComponent<Selectable>()) selectable->interactable = false;
}

void StartButtonScript::OnTick() {
    GameObject& self = gameObject();
    if (isServer()) {
        const int map = world().settings.GetInt(settings_key::kMap);
        bool valid = map == 0;
        botones.clear();
        if (GameObject* container = world().Find(object_name::kCharactersButtonsHere))
            for (GameObject* child : container->children())
                if (auto* button = child->GetComponent<CharacterMultiplayerButton>()) botones.push_back(button);
        for (CharacterMultiplayerButton* button : botones)
            if (!IsPlayableSelection(map, button->character)) valid = false;
        botones.clear();
        SetSyncedValue(valid, ValidOptions, 1u);
        if (auto* selectable = self.GetComponent<Selectable>()) selectable->interactable = ValidOptions;
    }
    c = ValidOptions ? Color{1.0f, 1.0f, 1.0f, InitialAlpha} : Color{1.0f, 0.0f, 0.0f, InitialAlpha};
    if (auto* image = self.GetComponent<Image>()) image->color = c;
}

void StartButtonScript::Clicked() { CallRpcStart(); }

void StartButtonScript::RpcStart() {
    if (GameObject* controller = world().Find(object_name::kController))
        if (auto* menu = controller->GetComponent<MenuScript>()) menu->StartPressed();
}

void StartButtonScript::CallRpcStart() {
    if (!CanSendClientCall("RpcStart")) return;
    NetWriter& w = messageWriter();
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ClientCall));
    w.WritePackedUInt32(kRpcStartId);
    w.WriteNetId(netId());
    SendClientCallMessage(w, 0, "RpcStart");
}

bool StartButtonScript::SerializeState(NetWriter& writer, bool initialState) {
    if (initialState) {
        writer.WriteBool(ValidOptions);
        return true;
    }
    writer.WritePackedUInt32(dirtyBits());
    if ((dirtyBits() & 1u) == 0) return false;
    writer.WriteBool(ValidOptions);
    return true;
}

bool StartButtonScript::DeserializeState(NetReader& reader, bool initialState) {
    bool value = false;
    if (initialState) {
        if (!reader.ReadBool(value) || !reader.Done()) return false;
        ValidOptions = value;
        return true;
    }
    uint32_t mask = 0;
    if (!reader.ReadPackedUInt32(mask)) return false;
    if ((mask & 1u) != 0 && !reader.ReadBool(value)) return false;
    if (!reader.Done()) return false;
    if ((mask & 1u) != 0) ValidOptions = value;
    return true;
}

}  // namespace lf

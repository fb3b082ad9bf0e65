#include "net/character_multiplayer_button.h"

#include <string>

#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "shared/names.h"
#include "shared/settings_keys.h"

namespace lf {

namespace {
bool IsCharacterCode(int code) { return code >= 0 && code <= CharacterMultiplayerButton::kLastCharacter; }

// Type initialisation: the command's handler and this behaviour's script name.
const bool kRegistered = [] {
    NetCallTable& table = NetCallTable::Instance();
    table.RegisterServerCommand<CharacterMultiplayerButton>(
        CharacterMultiplayerButton::kCmdSetCharacterId, "CmdSetCharacter",
        [](CharacterMultiplayerButton& button, NetReader& reader) {
            int charac = 0;
            if (!reader.ReadInt(charac) || !reader.Done()) return false;
            if (!IsCharacterCode(charac)) return false;  // dropped and logged by the layer
            button.CmdSetCharacter(charac);
            return true;
        });
    table.RegisterScriptName("CharacterMultiplayerButton", 0);
    return true;
}();
}  // namespace

void CharacterMultiplayerButton::OnStart() {
    World& w = world();
    GameObject& self = gameObject();
    if (GameObject* container = w.Find(object_name::kCharactersButtonsHere)) {
        self.SetParent(container, false);
        self.transform().localScale = glm::vec3(1.0f);
    }
    if (isOwnedHere()) {
        if (auto* image = self.GetComponent<Image>()) image->color = c;
        CallCmdSetCharacter(w.settings.GetInt(settings_key::kCharacter));
        w.settings.SetInt(settings_key::kCurrentPlayer, self.GetSiblingIndex());
    } else {
        ChangeChar(character);
    }
}

void CharacterMultiplayerButton::OnLateTick() {
    GameObject& self = gameObject();
    GameObject* container = self.parent();
    auto* rect = self.GetComponent<RectTransform>();
    if (container == nullptr || rect == nullptr) return;
    const float count = static_cast<float>(container->children().size());
    const float index = static_cast<float>(self.GetSiblingIndex());
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->anchoredPosition = {(index - (count - 1.0f) * 0.5f) * kRowSpacing, 0.0f};
}

void CharacterMultiplayerButton::Pressed() {
    if (!isOwnedHere()) return;
    World& w = world();
    w.log.Debug("CLICKED");
    const int current = w.settings.GetInt(settings_key::kCharacter);
    w.settings.SetInt(settings_key::kCharacter, current <= 2 ? current + 1 : 0);
    CallCmdSetCharacter(w.settings.GetInt(settings_key::kCharacter));
}

void CharacterMultiplayerButton::CmdSetCharacter(int charac) {
    if (!IsCharacterCode(charac)) {
        world().log.Warning("CmdSetCharacter refused: " + std::to_string(charac) + " is no character code (0..3).");
        return;
    }
    SetNetworkcharacter(charac);
}

void CharacterMultiplayerButton::ChangeChar(int code) {
    const std::string* pictures[] = {&Char1, &Char2, &Char3, &Char4};
    if (!IsCharacterCode(code)) return;
    const auto& children = gameObject().children();
    if (children.empty()) return;
    if (auto* image = children.front()->GetComponent<Image>()) image->sprite = *pictures[code];
}

void CharacterMultiplayerButton::SetNetworkcharacter(int value) {
    SetSyncedField(value, character, 1u, [this](int v) { ChangeChar(v); });
}

void CharacterMultiplayerButton::CallCmdSetCharacter(int charac) {
    switch (RouteServerCommand("CmdSetCharacter")) {
        case CallRoute::Refused: return;
        case CallRoute::RunHere: CmdSetCharacter(charac); return;
        case CallRoute::Send: break;
    }
    NetWriter& w = messageWriter();
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ServerCommand));
    w.WritePackedUInt32(kCmdSetCharacterId);
    w.WriteNetId(netId());
    w.WriteInt(charac);
    SendServerCommandMessage(w, 0, "CmdSetCharacter");
}

bool CharacterMultiplayerButton::SerializeState(NetWriter& writer, bool initialState) {
    if (initialState) {
        writer.WriteInt(character);
        return true;
    }
    writer.WritePackedUInt32(dirtyBits());
    if ((dirtyBits() & 1u) == 0) return false;
    writer.WriteInt(character);
    return true;
}

bool CharacterMultiplayerButton::DeserializeState(NetReader& reader, bool initialState) {
    if (initialState) {
        int value = 0;
        if (!reader.ReadInt(value) || !reader.Done()) return false;
        character = value;
        return true;
    }
    uint32_t mask = 0;
    int value = 0;
    if (!reader.ReadPackedUInt32(mask)) return false;
    if ((mask & 1u) != 0 && !reader.ReadInt(value)) return false;
    if (!reader.Done()) return false;
    if ((mask & 1u) != 0) ChangeChar(value);
    return true;
}

}  // namespace lf

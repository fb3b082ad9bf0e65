/*
 * Lets the host switch the lobby's map and carries the choice to the clients as a name. A click
 * flips the stored number, CmdChangeMapName turns it into a name, and the synchronised field takes
 * it to the peers, where ChangeMap shows it and turns it back into the stored number. The host's
 * setting is the source; a client's is a copy.
 */
#include "net/map_button_script.h"

#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "platform/world.h"
#include "shared/names.h"
#include "shared/settings_keys.h"

namespace lf {

namespace {
constexpr const char* kCastle = "Castle";
constexpr const char* kBurgh = "Burgh";
constexpr size_t kMaxMapNameBytes = 16;  // longer names are no map of ours

// Registered during static initialisation. The handler reads the whole payload first and acts only
// if it is exactly one int, 0 or 1; otherwise it returns false and the map stays as it was.
const bool kRegistered = [] {
    NetCallTable& table = NetCallTable::Instance();
    table.RegisterServerCommand<MapButtonScript>(
        MapButtonScript::kCmdChangeMapNameId, "CmdChangeMapName", [](MapButtonScript& button, NetReader& reader) {
            int map = 0;
            if (!reader.ReadInt(map) || !reader.Done()) return false;
            if (map != 0 && map != 1) return false;  // dropped and logged by the layer
            button.CmdChangeMapName(map);
            return true;
        });
    table.RegisterScriptName("MapButtonScript", 0);
    return true;
}();
}  // namespace

void MapButtonScript::OnStart() {
    World& w = world();
    GameObject& self = gameObject();
    // The button moves from where it was spawned to the panel that holds the character buttons'
    // container; if either is not found it stays where it is.
    if (GameObject* container = w.Find(object_name::kCharactersButtonsHere))
        if (GameObject* panel = container->parent()) {
            self.SetParent(panel, false);
            self.SetSiblingIndex(kChildIndex);
            self.transform().localScale = glm::vec3(1.0f);
        }
    if (!isServer()) {
        if (auto* selectable = self.GetComponent<Selectable>()) selectable->interactable = false;
        // The host's map from the first frame, shown and stored, not only after its next change.
        if (!mapName.empty()) ChangeMap(mapName);
        return;
    }
    CmdChangeMapName(w.settings.GetInt(settings_key::kMap));  // directly: this peer is the server
}

// Clicks on a client end here, since its stored map only follows the host's.
void MapButtonScript::Clicked() {
    if (!isServer()) return;
    Settings& settings = world().settings;
    // The old value is kept in mapNumber so that the two tests below cannot undo each other: from
    // 0 the setting becomes 1 while mapNumber is still 0, so the second test fails.
    mapNumber = settings.GetInt(settings_key::kMap);
    if (mapNumber == 0) settings.SetInt(settings_key::kMap, 1);
    if (mapNumber == 1) settings.SetInt(settings_key::kMap, 0);
    CmdChangeMapName(settings.GetInt(settings_key::kMap));
}

void MapButtonScript::CmdChangeMapName(int map) {
    if (map == 1) SetNetworkmapName(kBurgh);
    if (map == 0) SetNetworkmapName(kCastle);
}

void MapButtonScript::ChangeMap(const std::string& name) {
    if (auto* label = gameObject().GetComponentInChildren<Label>(true)) label->text = name;
    // The host's setting already holds the number the name was made from, so only clients store
    // it. A name other than the two changes the caption but not the setting.
    if (isServer()) return;
    if (name == kCastle) world().settings.SetInt(settings_key::kMap, 0);
    if (name == kBurgh) world().settings.SetInt(settings_key::kMap, 1);
}

// Bit 0 (mask 1u) marks the name as changed; SerializeState tests the same bit.
void MapButtonScript::SetNetworkmapName(const std::string& value) {
    SetSyncedField(value, mapName, 1u, [this](const std::string& v) { ChangeMap(v); });
}

// Runs the command in place or sends it, as the route says. The write order, command id, object
// id, then the map, must match what the registered handler reads.
void MapButtonScript::CallCmdChangeMapName(int map) {
    switch (RouteServerCommand("CmdChangeMapName")) {
        case CallRoute::Refused: return;
        case CallRoute::RunHere: CmdChangeMapName(map); return;
        case CallRoute::Send: break;
    }
    NetWriter& w = messageWriter();
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ServerCommand));
    w.WritePackedUInt32(kCmdChangeMapNameId);
    w.WriteNetId(netId());
    w.WriteInt(map);
    SendServerCommandMessage(w, 0, "CmdChangeMapName");
}

bool MapButtonScript::SerializeState(NetWriter& writer, bool initialState) {
    if (initialState) {
        writer.WriteString(mapName);
        return true;
    }
    // The mask goes first even when it is 0, and the name follows only if bit 0 is set.
    // DeserializeState reads in that same order, so the two must change together.
    writer.WritePackedUInt32(dirtyBits());
    if ((dirtyBits() & 1u) == 0) return false;
    writer.WriteString(mapName);
    return true;
}

bool MapButtonScript::DeserializeState(NetReader& reader, bool initialState) {
    std::string value;
    if (initialState) {
        if (!reader.ReadString(value, kMaxMapNameBytes, true) || !reader.Done()) return false;
        // The full state only stores the name; OnStart then shows it and saves the setting. Later
        // updates go through ChangeMap directly.
        mapName = value;
        return true;
    }
    uint32_t mask = 0;
    if (!reader.ReadPackedUInt32(mask)) return false;
    if ((mask & 1u) != 0 && !reader.ReadString(value, kMaxMapNameBytes, true)) return false;
    // Leftover bytes reject the update before anything is applied.
    if (!reader.Done()) return false;
    if ((mask & 1u) != 0) ChangeMap(value);
    return true;
}

}  // namespace lf

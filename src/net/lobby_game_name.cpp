/*
 * Carries the host's game name to the joiners and passes it to the menu as the gameNamed event.
 * SetNetworkgameName fits the text and sets the field on the server, SerializeState writes it, and
 * DeserializeState checks it before storing it.
 */
#include "net/lobby_game_name.h"

#include "net/lobby_events.h"
#include "platform/net/lan_beacon.h"
#include "platform/world.h"

namespace lf {

namespace {
const bool kRegistered = [] {
    NetCallTable::Instance().RegisterScriptName("LobbyGameName", 0);
    return true;
}();
}  // namespace

void LobbyGameName::OnStart() {
    if (!isServer() && !gameName.empty()) ChangeName(gameName);
}

void LobbyGameName::SetNetworkgameName(const std::string& value) {
    SetSyncedField(FitBeaconText(value), gameName, 1u, [this](const std::string& v) { ChangeName(v); });
}

void LobbyGameName::ChangeName(const std::string& name) {
    if (LobbyEvents* lobby = LobbyEvents::Find(world())) lobby->gameNamed.Emit(name);
}

bool LobbyGameName::SerializeState(NetWriter& writer, bool initialState) {
    if (initialState) {
        writer.WriteString(gameName);
        return true;
    }
    // The mask is written even when bit 0 is clear, because the reader expects it at the head of
    // an update.
    writer.WritePackedUInt32(dirtyBits());
    if ((dirtyBits() & 1u) == 0) return false;
    writer.WriteString(gameName);
    return true;
}

bool LobbyGameName::DeserializeState(NetReader& reader, bool initialState) {
    // The same text a beacon may carry: plain, at most 48 bytes; anything else is malformed.
    std::string value;
    if (initialState) {
        if (!reader.ReadString(value, beacon_limits::kMaxTextBytes, true) || !reader.Done()) return false;
        // Stored without the hook, since OnStart reports the name that came with the full state.
        gameName = value;
        return true;
    }
    uint32_t mask = 0;
    if (!reader.ReadPackedUInt32(mask) || mask > 1u) return false;
    if ((mask & 1u) != 0 && !reader.ReadString(value, beacon_limits::kMaxTextBytes, true)) return false;
    // Checked before the name is stored, so an update with bytes left over changes nothing.
    if (!reader.Done()) return false;
    if ((mask & 1u) != 0) {
        gameName = value;
        ChangeName(value);
    }
    return true;
}

}  // namespace lf

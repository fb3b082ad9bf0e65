#pragma once
// The lobby's map button, spawned by the host: the host toggles the map between "Castle" (0)
// and "Burgh" (1); the map name travels as a synchronised field and every client shows it and
// stores it as its "Map". Clients cannot click it.

#include <cstdint>
#include <string>

#include "platform/net/net_behaviour.h"

namespace lf {

class MapButtonScript : public NetBehaviour {
public:
    static constexpr uint32_t kCmdChangeMapNameId = 0x410CA67E;
    static constexpr int kChildIndex = 3;  // its place among the lobby panel's children

    std::string mapName;  // synchronised, dirty bit 0, hook ChangeMap

    // Attaches to the lobby panel at child index 3; clients make it non-interactable and show
    // and store the host's map from its full state; the server shows its stored "Map".
    void OnStart() override;

    // Click: only on the server, toggles "Map" 0 <-> 1 and shows the new name.
    void Clicked();
    // Server command body: 0 "Castle", 1 "Burgh", anything else does nothing.
    void CmdChangeMapName(int map);
    // Change hook: the caption shows the name; a client also stores "Map".
    void ChangeMap(const std::string& name);

    void SetNetworkmapName(const std::string& value);
    void CallCmdChangeMapName(int map);

    bool SerializeState(NetWriter& writer, bool initialState) override;
    bool DeserializeState(NetReader& reader, bool initialState) override;

private:
    int mapNumber = 0;
};

}  // namespace lf

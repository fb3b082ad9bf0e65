#pragma once
// The windows of a LAN match, on "MatchLink": the host's zombies break the boards and the heroes
// repair them there; this behaviour carries every window's boards (life, standing or down) and
// whether it is repairable reliably to the clients, whose windows show them. Doors need nothing
// of their own: they open at their round, which the clients follow (RoundSync).
//
// Windows are named by their place in the map (VentanaScript::FindAll), the same on every phone.
// The host looks at its windows every kSendInterval and sends those that changed.
//
// Wire form. Full state: packed window count, then per window its WindowState. An update: packed
// dirty mask, bit 0 (kWindowsBit) followed by a packed count of changed windows and, for each, its
// packed index and WindowState; a mask of 0 carries nothing. A client refuses a message whose
// counts, indexes or lives do not fit its map; a map with another number of windows than the
// host's shows none of the host's (logged once).

#include <array>
#include <cstdint>
#include <vector>

#include "platform/net/net_behaviour.h"

namespace lf {

class VentanaScript;

class BarrierSync : public NetBehaviour {
public:
    static constexpr uint32_t kWindowsBit = 1u;
    static constexpr float kSendInterval = 0.05f;  // s of the host's game time: the network tick
    static constexpr uint32_t kMaxWindows = 256;

    struct WindowState {
        float life = 0.0f;  // the boards' life, 0..100 (a little below 0 as they fall)
        bool standing = false;
        bool repairable = false;  // tagged "VentanaInhabilitada"
        bool operator==(const WindowState&) const = default;
    };

    // The one on this phone's "MatchLink"; null outside a LAN match.
    static BarrierSync* Find(World& world);

    void OnStart() override;
    void OnLateTick() override;
    bool SerializeState(NetWriter& writer, bool initialState) override;
    bool DeserializeState(NetReader& reader, bool initialState) override;

    // The window's place in the map's order; -1 for none of them.
    int IndexOf(const GameObject& window);
    // The window at `index`; null out of range.
    VentanaScript* WindowAt(int index);
    size_t windowCount() { return Windows().size(); }

    static WindowState StateOf(const VentanaScript& window);
    static void WriteWindowState(NetWriter& w, const WindowState& s);
    static bool ReadWindowState(NetReader& r, WindowState& s);

    // How many window changes this client has shown (tests, diagnostics).
    uint32_t changesShown() const { return changesShown_; }

private:
    const std::vector<VentanaScript*>& Windows();
    void Show(uint32_t index, const WindowState& s);

    std::vector<VentanaScript*> windows_;  // found once, on first use
    bool found_ = false;
    std::vector<WindowState> sent_;  // host: what the clients were last told
    std::vector<uint8_t> changed_;   // host: windows whose change is not sent yet
    float nextLook_ = 0.0f;
    bool mismatchLogged_ = false;
    uint32_t changesShown_ = 0;
    // A received message, read whole before anything is applied.
    std::array<uint32_t, kMaxWindows> readIndex_{};
    std::array<WindowState, kMaxWindows> readState_{};
};

}  // namespace lf

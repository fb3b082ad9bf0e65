#pragma once
// A LAN client's window repair, on the hero: its own hero's repair is a command to the host
// (CmdRepairWindow with the window's place in the map), which repairs only when that hero stands
// at that window on the host and the window has something to repair; the repaired boards reach
// every phone with the host's windows (BarrierSync). The command rides on the hero because a
// client may send commands only on objects it owns, so the host knows whose hero asks.
//
// The host's own hero and single player repair directly (VentanaScript::Arreglar).

#include <cstdint>

#include "platform/net/net_behaviour.h"
#include "platform/signal.h"

namespace lf {

class RepairRequest : public NetBehaviour {
public:
    static constexpr uint32_t kCmdRepairWindowId = 0x7C25E0B4;
    // Metres the host's copy of a teammate's hero may trail the hero itself: it is shown about
    // 100 ms behind (a walking hero covers 0.37 m in that time), plus a step.
    static constexpr float kReachSlack = 0.5f;
    static constexpr float kWarningInterval = 1.0f;  // s of real time between refusal lines

    void OnStart() override;

    // The host: the command's handler. False when the message is malformed.
    bool CmdRepairWindow(NetReader& args);
    static void WriteRepairWindow(NetWriter& w, int window) { w.WriteInt(window); }
    static bool ReadRepairWindow(NetReader& r, int& window) { return r.ReadInt(window); }

    uint32_t repairsDone() const { return repairsDone_; }
    uint32_t repairsRefused() const { return repairsRefused_; }

private:
    void Ask(GameObject& window);
    void Refuse(const std::string& why);

    Connection asked_;  // the own hero on a client: MatchEvents::windowRepairAsked
    uint32_t repairsDone_ = 0;
    uint32_t repairsRefused_ = 0;
    float nextWarning_ = 0.0f;
    uint32_t unlogged_ = 0;
};

}  // namespace lf

#pragma once
// A LAN client's window repair, on the hero: its own hero's repair is a command to the host
// (CmdRepairWindow with the window's place in the map), which repairs only when that hero stands
// at that window on the host and its boards are not intact; the repaired boards reach
// every phone with the host's windows (BarrierSync). The command rides on the hero because a
// client may send commands only on objects it owns, so the host knows whose hero asks.
//
// The host's own hero and single player repair directly (VentanaScript::Arreglar).

#include <array>
#include <cstdint>
#include <string>

#include "platform/net/net_behaviour.h"
#include "platform/signal.h"

namespace lf {

class RepairRequest : public NetBehaviour {
public:
    static constexpr uint32_t kCmdRepairWindowId = 0x7C25E0B4;
    // Metres the host's copy of a teammate's hero may trail the hero itself: it is shown about
    // 100 ms behind (a walking hero covers 0.37 m in that time), plus a step.
    static constexpr float kReachSlack = 0.5f;
    static constexpr float kWarningInterval = 1.0f;  // s of real time between lines of one reason

    void OnStart() override;

    // The host: the command's handler. False when the message is malformed.
    bool CmdRepairWindow(NetReader& args);
    static void WriteRepairWindow(NetWriter& w, int window) { w.WriteInt(window); }
    static bool ReadRepairWindow(NetReader& r, int& window) { return r.ReadInt(window); }

    uint32_t repairsDone() const { return repairsDone_; }
    uint32_t repairsRefused() const { return repairsRefused_; }

private:
    enum class Refusal { NotInPlay, NoSuchWindow, OutOfReach, kCount };
    void Ask(GameObject& window);
    // Counts the refusal and logs it, at most a line a second for each reason (with the number
    // refused since its last line), so a flood of requests does not flood the log.
    void Refuse(Refusal reason, const std::string& why);

    Connection asked_;  // the own hero on a client: MatchEvents::windowRepairAsked
    uint32_t repairsDone_ = 0;
    uint32_t repairsRefused_ = 0;
    struct Quiet {
        float until = 0.0f;
        uint32_t unlogged = 0;
    };
    std::array<Quiet, static_cast<size_t>(Refusal::kCount)> quiet_{};
};

}  // namespace lf

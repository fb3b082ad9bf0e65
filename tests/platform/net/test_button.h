#pragma once
// The networked behaviour the network tests and the message fuzzer use: a synchronised int
// `value` (bit 1, change hook ChangeValue), a synchronised string `label` (bit 2, no hook), a
// server command CmdSetValue and a client call RpcPing, registered by RegisterTestButton().
// No test framework in here, so the fuzz targets can use it too.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/net_behaviour.h"
#include "platform/net/net_message.h"

namespace lf::testing {

inline constexpr uint32_t kCmdSetValueId = 0x7E570001;
inline constexpr uint32_t kRpcPingId = 0x7E570002;
// The networked test behaviour: `value` (bit 1, hook ChangeValue), `label` (bit 2, no hook).
class TestButton : public NetBehaviour {
public:
    int value = 0;
    int shown = 0;  // what this peer shows: set by the hook, as the game's hooks set pictures
    std::string label = "start";
    std::vector<int> hookCalls;  // values passed to ChangeValue
    std::vector<int> pings;      // RpcPing arguments, in arrival order
    std::vector<int> commands;   // CmdSetValue arguments run on the server
    bool startedOwned = false;   // isOwnedHere() at OnStart

    void OnStart() override { startedOwned = isOwnedHere(); }

    void ChangeValue(int v) {
        hookCalls.push_back(v);
        shown = v;  // the hook updates what the peer shows, not the field
    }
    void SetNetworkvalue(int v) {
        SetSyncedField(v, value, 1u, [this](int x) { ChangeValue(x); });
    }
    void SetNetworklabel(const std::string& s) { SetSyncedValue(s, label, 2u); }

    // The server command, routed and written as the game's own commands are.
    void CallCmdSetValue(int v) {
        switch (RouteServerCommand("CmdSetValue")) {
            case CallRoute::Refused: return;
            case CallRoute::RunHere: CmdSetValue(v); return;
            case CallRoute::Send: break;
        }
        NetWriter& w = messageWriter();
        w.StartMessage(static_cast<uint16_t>(NetMessageType::ServerCommand));
        w.WritePackedUInt32(kCmdSetValueId);
        w.WriteNetId(netId());
        w.WriteInt(v);
        SendServerCommandMessage(w, 0, "CmdSetValue");
    }
    void CmdSetValue(int v) {
        commands.push_back(v);
        SetNetworkvalue(v);
    }
    void CallRpcPing(int seq) {
        if (!CanSendClientCall("RpcPing")) return;
        NetWriter& w = messageWriter();
        w.StartMessage(static_cast<uint16_t>(NetMessageType::ClientCall));
        w.WritePackedUInt32(kRpcPingId);
        w.WriteNetId(netId());
        w.WriteInt(seq);
        SendClientCallMessage(w, 0, "RpcPing");
    }

    bool SerializeState(NetWriter& w, bool initialState) override {
        if (initialState) {
            w.WriteInt(value);
            w.WriteString(label);
            return true;
        }
        w.WritePackedUInt32(dirtyBits());
        if ((dirtyBits() & 1u) != 0) w.WriteInt(value);
        if ((dirtyBits() & 2u) != 0) w.WriteString(label);
        return dirtyBits() != 0;
    }
    // Reads everything, checks the reader is done, and only then applies.
    bool DeserializeState(NetReader& r, bool initialState) override {
        if (initialState) {
            int v = 0;
            std::string s;
            if (!r.ReadInt(v) || !r.ReadString(s, 64) || !r.Done()) return false;
            value = v;
            label = s;
            return true;
        }
        uint32_t mask = 0;
        int v = 0;
        std::string s;
        if (!r.ReadPackedUInt32(mask)) return false;
        if ((mask & 1u) != 0 && !r.ReadInt(v)) return false;
        if ((mask & 2u) != 0 && !r.ReadString(s, 64)) return false;
        if (!r.Done()) return false;
        if ((mask & 1u) != 0) ChangeValue(v);
        if ((mask & 2u) != 0) label = s;
        return true;
    }
};

// Registers the command and the client call (once per process; later calls do nothing).
inline void RegisterTestButton() {
    NetCallTable& t = NetCallTable::Instance();
    t.RegisterServerCommand<TestButton>(kCmdSetValueId, "CmdSetValue", [](TestButton& b, NetReader& r) {
        int v = 0;
        if (!r.ReadInt(v) || !r.Done()) return false;
        b.CmdSetValue(v);
        return true;
    });
    t.RegisterClientCall<TestButton>(kRpcPingId, "RpcPing", [](TestButton& b, NetReader& r) {
        int v = 0;
        if (!r.ReadInt(v) || !r.Done()) return false;
        b.pings.push_back(v);
        return true;
    });
    t.RegisterScriptName("TestButton", 0);
}

}  // namespace lf::testing

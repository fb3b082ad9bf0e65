// The test behaviour's command and client call, registered at type initialisation as the game's
// networked behaviours register theirs.
#include "net_peers.h"

namespace lf::testing {
namespace {

const bool kRegistered = [] {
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
    return true;
}();

}  // namespace
}  // namespace lf::testing

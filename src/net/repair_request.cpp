#include "net/repair_request.h"

#include <fmt/format.h>

#include <cmath>

#include "heroes/movement.h"
#include "match/ventana_script.h"
#include "net/barrier_sync.h"
#include "platform/net/net_message.h"
#include "platform/physics/collider.h"
#include "platform/world.h"
#include "shared/match_events.h"
#include "shared/tags.h"

namespace lf {

namespace {

const bool kRegistered = [] {
    NetCallTable& table = NetCallTable::Instance();
    table.RegisterServerCommand<RepairRequest>(
        RepairRequest::kCmdRepairWindowId, "CmdRepairWindow",
        [](RepairRequest& r, NetReader& args) { return r.CmdRepairWindow(args); });
    table.RegisterScriptName("RepairRequest", net_limits::kChannel);
    return true;
}();

}  // namespace

void RepairRequest::OnStart() {
    // Only a client's own hero asks; every window repair on this phone is that hero's.
    if (netId() == 0 || isServer() || !isOwnedHere()) return;
    asked_ = MatchEvents::Of(world()).windowRepairAsked.Connect(this, &RepairRequest::Ask);
}

void RepairRequest::Ask(GameObject& window) {
    BarrierSync* windows = BarrierSync::Find(world());
    const int index = windows != nullptr ? windows->IndexOf(window) : -1;
    if (index < 0) {
        world().log.Warning("A repair of \"" + window.name + "\" was not asked: the host does not know that window.");
        return;
    }
    if (RouteServerCommand("CmdRepairWindow") != CallRoute::Send) return;
    NetWriter& w = messageWriter();
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ServerCommand));
    w.WritePackedUInt32(kCmdRepairWindowId);
    w.WriteNetId(netId());
    WriteRepairWindow(w, index);
    SendServerCommandMessage(w, net_limits::kChannel, "CmdRepairWindow");
}

void RepairRequest::Refuse(Refusal reason, const std::string& why) {
    ++repairsRefused_;
    Quiet& q = quiet_[static_cast<size_t>(reason)];
    const float now = world().clock.realtimeSinceStartup();
    if (now < q.until) {
        ++q.unlogged;
        return;
    }
    q.until = now + kWarningInterval;
    std::string line = "Refused a window repair: " + why + ".";
    if (q.unlogged > 0) line += fmt::format(" ({} more like it since the last line.)", q.unlogged);
    q.unlogged = 0;
    world().log.Warning(line);
}

bool RepairRequest::CmdRepairWindow(NetReader& args) {
    int index = -1;
    if (!ReadRepairWindow(args, index) || !args.Done()) return false;
    // The layer has checked that the sender owns this hero: the repair is that player's.
    Movement* hero = gameObject().GetComponent<Movement>();
    if (hero == nullptr || !hero->IsPuppet() || gameObject().destroyPending()) {
        Refuse(Refusal::NotInPlay, "the hero is not a teammate's hero in play");
        return true;
    }
    BarrierSync* windows = BarrierSync::Find(world());
    VentanaScript* window = windows != nullptr ? windows->WindowAt(index) : nullptr;
    if (window == nullptr) {
        Refuse(Refusal::NoSuchWindow,
               fmt::format("player {} named window {}, which this map does not have", hero->owner, index));
        return true;
    }
    const glm::vec3 at = transform().position();
    const auto* body = gameObject().GetComponent<SphereCollider>();
    const float reach = (body != nullptr ? body->radius : 0.0f) + kReachSlack;
    if (!window->InReach(at, reach)) {
        const glm::vec3 d = window->transform().position() - at;
        Refuse(Refusal::OutOfReach,
               fmt::format("the hero of player {} stands {:.1f} m from window {}, out of its reach", hero->owner,
                           std::sqrt(d.x * d.x + d.z * d.z), index));
        return true;
    }
    // Anything but intact boards, as the hero's own repair button offers: breaking, repairable,
    // or just fallen under a hero who was holding them. Two heroes may ask for the same window
    // at once: the second finds nothing left to do.
    if (window->BoardsStanding() && !window->Breaking()) return true;
    window->Arreglar();
    ++repairsDone_;
    world().log.Debug(fmt::format("Player {} repaired window {}.", hero->owner, index));
    return true;
}

}  // namespace lf

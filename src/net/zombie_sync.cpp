#include "net/zombie_sync.h"

#include <string>

#include "match/object_pooler_script.h"
#include "platform/nav/navigation.h"
#include "platform/net/net_message.h"
#include "platform/world.h"
#include "zombies/zombie.h"

namespace lf {

namespace {

constexpr float kPoolSearchEvery = 1.0f;  // s: a scene without a zombie pool is searched again
constexpr double kDropLogEvery = 1.0;     // s of real time between two drop lines

const bool kRegistered = [] {
    NetCallTable& table = NetCallTable::Instance();
    table.RegisterClientCall<ZombieSync>(ZombieSync::kRpcZombieStatesId, "RpcZombieStates",
                                         [](ZombieSync& s, NetReader& r) { return s.RpcZombieStates(r); });
    table.RegisterClientCall<ZombieSync>(ZombieSync::kRpcZombieDeathsId, "RpcZombieDeaths",
                                         [](ZombieSync& s, NetReader& r) { return s.RpcZombieDeaths(r); });
    table.RegisterScriptName("ZombieSync", net_limits::kStateChannel);
    return true;
}();

// The match scene's zombie pool: the pool whose objects are zombies.
ObjectPoolerScript* FindZombiePool(World& world) {
    for (GameObject* o : world.allObjects()) {
        if (!o->activeInHierarchy()) continue;
        auto* pool = o->GetComponent<ObjectPoolerScript>();
        if (pool == nullptr || pool->pooledObjects.empty()) continue;
        if (GameObject* first = pool->pooledObjects.front().get(); first != nullptr && first->GetComponent<Zombie>())
            return pool;
    }
    return nullptr;
}

}  // namespace

void ZombieSync::OnStart() {
    nextSend_ = 0.0f;
    BindPool();
}

bool ZombieSync::BindPool() {
    if (census_.bound() || followers_.bound()) return true;
    const float now = world().clock.time();
    if (now < nextPoolSearch_) return false;
    nextPoolSearch_ = now + kPoolSearchEvery;
    ObjectPoolerScript* pool = FindZombiePool(world());
    if (pool == nullptr) return false;
    if (isServer()) {
        census_.Bind(*pool);
        rows_.reserve(census_.slots());
        deaths_.reserve(census_.slots());
    } else {
        followers_.Bind(*pool);
    }
    return true;
}

void ZombieSync::OnTick() {
    if (netId() == 0 || !BindPool()) return;
    if (isServer()) {
        const float now = world().clock.time();
        if (now < nextSend_) return;
        // On the 0.05 s grid of game time, whatever the frame rate; after a long stall, from now.
        nextSend_ += kSendInterval;
        if (nextSend_ <= now) nextSend_ = now + kSendInterval;
        SendTick(now);
    } else if (isClient()) {
        followers_.Show(world().clock.deltaTime());
    }
}

// ---------------------------------------------------------------------------------------------
// The host

template <class Write>
void ZombieSync::SendCall(uint32_t id, const char* name, int channel, Write&& write) {
    NetWriter& w = messageWriter();
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ClientCall));
    w.WritePackedUInt32(id);
    w.WriteNetId(netId());
    write(w);
    // The writer's size is taken before sending: the message as it goes to each client.
    const size_t bytes = w.size();
    if (SendClientCallToRemotesMessage(w, channel, name, -1)) stats_.bytesSent += bytes;
}

void ZombieSync::SendTick(float now) {
    census_.Take(now, rows_, deaths_);
    // A zombie knocked off the map (a physics glitch) is shown at its edge: the clients refuse a
    // part with a zombie off the map, which would hold up every zombie in it.
    if (const Navigation* nav = world().GetService<Navigation>(); nav != nullptr && nav->built()) {
        const NavBuildDef& d = nav->buildDef();
        const glm::vec2 lo = glm::vec2(d.boundsMin.x, d.boundsMin.z) - kMapMargin * 0.5f;
        const glm::vec2 hi = glm::vec2(d.boundsMax.x, d.boundsMax.z) + kMapMargin * 0.5f;
        for (zombie_wire::Row& row : rows_) row.position = glm::clamp(row.position, lo, hi);
    }
    ++sequence_;
    ++stats_.ticksSent;
    // Deaths first (a client that gets both in this frame ends the old life before it sees the
    // slot's next one), in messages of at most kMaxDeaths.
    const std::span<const zombie_wire::DeathRow> gone(deaths_);
    for (size_t from = 0; from < gone.size(); from += zombie_wire::kMaxDeaths) {
        const size_t n = std::min(zombie_wire::kMaxDeaths, gone.size() - from);
        SendCall(kRpcZombieDeathsId, "RpcZombieDeaths", net_limits::kChannel,
                 [&](NetWriter& w) { zombie_wire::WriteDeaths(w, now, gone.subspan(from, n)); });
        stats_.deathsSent += n;
    }
    // Parts of at most kMaxRowsPerPart rows; each covers the slots from its first row (the first
    // part: from slot 0) to the next part's first row (the last part: the end of the pool).
    const std::span<const zombie_wire::Row> all(rows_);
    size_t from = 0;
    do {
        const size_t n = std::min(zombie_wire::kMaxRowsPerPart, all.size() - from);
        zombie_wire::PartHeader h;
        h.sequence = sequence_;
        h.time = now;
        h.firstSlot = from == 0 ? 0u : all[from].slot;
        h.endSlot = from + n < all.size() ? all[from + n].slot : static_cast<uint32_t>(census_.slots());
        SendCall(kRpcZombieStatesId, "RpcZombieStates", net_limits::kStateChannel,
                 [&](NetWriter& w) { zombie_wire::WritePart(w, h, all.subspan(from, n)); });
        ++stats_.partsSent;
        from += n;
    } while (from < all.size());
}

// ---------------------------------------------------------------------------------------------
// A client

bool ZombieSync::OnMap(glm::vec2 p) const {
    const Navigation* nav = world().GetService<Navigation>();
    if (nav == nullptr || !nav->built()) return true;  // no map to hold it to
    const NavBuildDef& d = nav->buildDef();
    return p.x >= d.boundsMin.x - kMapMargin && p.y >= d.boundsMin.z - kMapMargin &&
           p.x <= d.boundsMax.x + kMapMargin && p.y <= d.boundsMax.z + kMapMargin;
}

void ZombieSync::Drop(const char* what, const char* why) {
    ++stats_.dropped;
    const double now = world().clock.realTimeExact();
    // The reasons are fixed texts: one line of each kind a second at most.
    DropLine* line = &dropLines_[0];
    for (DropLine& l : dropLines_) {
        if (l.why == why) {
            line = &l;
            break;
        }
        if (l.at < line->at) line = &l;  // else the oldest gives way
    }
    if (line->why == why && now - line->at < kDropLogEvery) {
        ++line->unlogged;
        return;
    }
    std::string text = std::string("Dropped ") + what + ": " + why + ".";
    if (line->why == why && line->unlogged > 0)
        text += " (" + std::to_string(line->unlogged) + " more like it since the last line.)";
    world().log.Warning(text);
    *line = DropLine{why, now, 0};
}

bool ZombieSync::RpcZombieStates(NetReader& args) {
    zombie_wire::PartHeader h;
    size_t count = 0;
    const char* why = "";
    // A malformed message: the reason here, and false, so the layer counts and logs it too.
    if (!zombie_wire::ReadPart(args, h, partScratch_, count, why)) {
        Drop("a zombie snapshot from the server", why);
        return false;
    }
    if (!args.Done()) {
        Drop("a zombie snapshot from the server", "it runs on past its end");
        return false;
    }
    for (size_t i = 0; i < count; ++i)
        if (!OnMap(partScratch_[i].position)) {
            Drop("a zombie snapshot from the server", "a zombie stands off the map");
            return true;
        }
    if (isServer() || !BindPool()) return true;  // the host's zombies are its own
    followers_.TakePart(h, std::span<const zombie_wire::Row>(partScratch_.data(), count));
    ++stats_.partsApplied;
    return true;
}

bool ZombieSync::RpcZombieDeaths(NetReader& args) {
    float time = 0.0f;
    size_t count = 0;
    const char* why = "";
    if (!zombie_wire::ReadDeaths(args, time, deathScratch_, count, why)) {
        Drop("zombie deaths from the server", why);
        return false;
    }
    if (!args.Done()) {
        Drop("zombie deaths from the server", "they run on past their end");
        return false;
    }
    if (isServer() || !BindPool()) return true;
    followers_.TakeDeaths(time, std::span<const zombie_wire::DeathRow>(deathScratch_.data(), count));
    stats_.deathsApplied += count;
    return true;
}

}  // namespace lf

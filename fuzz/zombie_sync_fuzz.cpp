// Fuzzes the host's zombie snapshots and deaths as a LAN joiner's real match takes them
// (lan_match_rig.h): the readers, then the followers that place, dress and end the joiner's own
// pool's zombies (the pool grows to the slots the host names), with the host's real snapshots
// going on between the inputs.
#include "lan_match_rig.h"
#include "match/object_pooler_script.h"
#include "match/spawner_script.h"
#include "net/zombie_sync.h"
#include "net/zombie_sync_host.h"
#include "platform/net/net_message.h"
#include "platform/world.h"
#include "shared/tags.h"

namespace {

using lf::ZombieSync;
using lf::fuzz::Framing;
using lf::fuzz::MessageKind;
using lf::fuzz::Target;
namespace wire = lf::zombie_wire;

const MessageKind kKinds[] = {
    {"RpcZombieStates", Framing::Call, Target::LinkOnClient, ZombieSync::kRpcZombieStatesId,
     lf::net_limits::kStateChannel},
    {"RpcZombieDeaths", Framing::Call, Target::LinkOnClient, ZombieSync::kRpcZombieDeathsId, lf::net_limits::kChannel},
};

std::vector<std::vector<unsigned char>> Seeds(lf::fuzz::SeedContext& c) {
    using lf::NetWriter;
    // The host's zombies in play now, as its census reads them.
    lf::GameObject* spawner = c.host.FindWithTag(lf::tag::kSpawner);
    auto* rounds = spawner != nullptr ? spawner->GetComponent<lf::SpawnerScript>() : nullptr;
    std::vector<wire::Row> rows;
    std::vector<wire::DeathRow> deaths;
    lf::ZombieCensus census;
    if (rounds != nullptr && rounds->ZombiePooler) {
        census.Bind(*rounds->ZombiePooler);
        census.Take(c.host.clock.time(), rows, deaths);
    }
    if (rows.size() > wire::kMaxRowsPerPart) rows.resize(wire::kMaxRowsPerPart);
    const float now = c.host.clock.time() + 1.0f;  // after what the joiner holds
    wire::PartHeader h;
    h.sequence = 100000;
    h.time = now;
    h.endSlot = static_cast<uint32_t>(census.slots());
    std::vector<std::vector<unsigned char>> out;
    out.push_back(lf::fuzz::Seed(0, [&](NetWriter& w) { wire::WritePart(w, h, rows, {}); }));
    // A part of one zombie with everything shown: its bar, its new damage, every status.
    wire::Row dressed;
    dressed.slot = 3;
    dressed.position = c.clientHeroAt + glm::vec2(2.0f, 0.0f);
    dressed.yaw = 45.0f;
    dressed.looks.hits = 1;
    dressed.looks.frozen = dressed.looks.poisoned = dressed.looks.burning = true;
    dressed.looks.barShown = dressed.looks.damageKnown = true;
    dressed.looks.damage = 125;
    dressed.looks.health = 0.4f;
    wire::PartHeader one = h;
    one.firstSlot = 2;
    one.endSlot = 8;
    out.push_back(lf::fuzz::Seed(0, [&](NetWriter& w) { wire::WritePart(w, one, std::span(&dressed, 1), {}); }));
    // A part telling recent leaves: two lives of one slot (a kill, then a quiet leave) and another's.
    const wire::DeathRow leaves[] = {{2, dressed.position, true, 30.0f, now - 0.2f},
                                     {2, dressed.position, false, 0.0f, now - 0.1f},
                                     {5, dressed.position, false, 0.0f, now - 0.05f}};
    out.push_back(lf::fuzz::Seed(0, [&](NetWriter& w) { wire::WritePart(w, one, {}, leaves); }));
    // Deaths: of the zombies in play, by a blow and quietly.
    for (size_t i = 0; i < rows.size() && i < 4; ++i)
        deaths.push_back({rows[i].slot, rows[i].position, i % 2 == 0, i % 2 == 0 ? 12.5f : 0.0f});
    deaths.push_back({3, dressed.position, true, 40.0f});
    out.push_back(lf::fuzz::Seed(1, [&](NetWriter& w) { wire::WriteDeaths(w, now + 0.05f, deaths); }));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    lf::fuzz::Initialize(argc, argv, Seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return lf::fuzz::TestOneInput(kKinds, data, size);
}

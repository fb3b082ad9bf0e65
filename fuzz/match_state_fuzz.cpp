// Fuzzes the shared match's state as a LAN match's real peers take it (lan_match_rig.h): the
// rounds and the windows' boards as the joiner's round controller, labels and windows follow them
// (updates of the shared link, and the full state of a link spawned anew), the joiner's window
// repair as the host checks and does it, and the end of the match as the joiner's HUD shows it.
#include "heroes/movement.h"
#include "lan_match_rig.h"
#include "match/spawner_script.h"
#include "match/ventana_script.h"
#include "net/barrier_sync.h"
#include "net/match_end_sync.h"
#include "net/repair_request.h"
#include "net/round_sync.h"
#include "platform/net/net_message.h"
#include "platform/world.h"
#include "shared/names.h"
#include "shared/tags.h"

namespace {

using lf::BarrierSync;
using lf::RoundSync;
using lf::fuzz::Framing;
using lf::fuzz::MessageKind;
using lf::fuzz::Reads;
using lf::fuzz::Target;
constexpr int kChannel = lf::net_limits::kChannel;

using lf::NetWriter;
using lf::fuzz::ArgsSize;

// A kind's position here is its selector number: Seeds writes the literals 0 to 5, so moving or
// inserting a row means renumbering them there. ArgsSize takes a plain function pointer, so its
// lambdas can capture nothing. Rows without fitArgs keep -1, because their length depends on what
// they carry.
const MessageKind kKinds[] = {
    {.name = "RoundSync update",
     .framing = Framing::StateUpdate,
     .target = Target::LinkOnClient,
     .channel = kChannel,
     .reads = Reads<RoundSync>,
     .fitArgs = ArgsSize([](NetWriter& w) {
         // An update starts with a mask of what changed, which the full state below lacks, so the
         // two sizes are measured separately.
         w.WritePackedUInt32(RoundSync::kStateBit);
         RoundSync::WriteRoundState(w, {});
     })},
    {.name = "RoundSync full state",
     .framing = Framing::Spawn,
     .target = Target::LinkOnClient,
     .channel = kChannel,
     .reads = Reads<RoundSync>,
     .fitArgs = ArgsSize([](NetWriter& w) { RoundSync::WriteRoundState(w, {}); })},
    {.name = "BarrierSync update",
     .framing = Framing::StateUpdate,
     .target = Target::LinkOnClient,
     .channel = kChannel,
     .reads = Reads<BarrierSync>},
    {.name = "BarrierSync full state",
     .framing = Framing::Spawn,
     .target = Target::LinkOnClient,
     .channel = kChannel,
     .reads = Reads<BarrierSync>},
    {.name = "CmdRepairWindow",
     .framing = Framing::Command,
     .target = Target::ClientHeroOnHost,
     .id = lf::RepairRequest::kCmdRepairWindowId,
     .channel = kChannel,
     .fitArgs = ArgsSize([](NetWriter& w) { lf::RepairRequest::WriteRepairWindow(w, 0); })},
    {.name = "RpcMatchEnded",
     .framing = Framing::Call,
     .target = Target::LinkOnClient,
     .id = lf::MatchEndSync::kRpcMatchEndedId,
     .channel = kChannel},
};

std::vector<std::vector<unsigned char>> Seeds(lf::fuzz::SeedContext& c) {
    lf::GameObject* spawner = c.host.FindWithTag(lf::tag::kSpawner);
    auto* rounds = spawner != nullptr ? spawner->GetComponent<lf::SpawnerScript>() : nullptr;
    lf::GameObject* link = c.host.Find(lf::template_name::kMatchLink);
    auto* windows = link != nullptr ? link->GetComponent<BarrierSync>() : nullptr;
    // If either part is missing there are no seeds at all, not even for the kinds that use
    // neither.
    if (rounds == nullptr || windows == nullptr) return {};
    lf::RoundState now = rounds->Snapshot(c.host.clock.time());
    lf::RoundState next = now;
    // The second state is the live one moved on: a round later, not yet started, five seconds of
    // pause left, and player index 1 with three kills, all of them basic attack kills.
    next.ronda += 1;
    next.rondaStarted = false;
    next.pauseLeft = 5.0f;
    next.kills[1] = next.basicAttackKills[1] = 3;

    std::vector<std::vector<unsigned char>> out;
    for (const lf::RoundState& s : {now, next}) {
        // Selector 0 with the fit bit is 0x40, and the full state below gets 0x41; two states in
        // two framings make four seeds.
        out.push_back(lf::fuzz::Seed(0 | lf::fuzz::kFitBit, [&](NetWriter& w) {
            w.WritePackedUInt32(RoundSync::kStateBit);
            RoundSync::WriteRoundState(w, s);
        }));
        out.push_back(lf::fuzz::Seed(1 | lf::fuzz::kFitBit, [&](NetWriter& w) { RoundSync::WriteRoundState(w, s); }));
    }
    // An empty mask: an update in which nothing changed. It goes without the fit bit, which would
    // have the rig pad it with zeros to the length of a whole round state.
    out.push_back(lf::fuzz::Seed(0, [](NetWriter& w) { w.WritePackedUInt32(0); }));
    // The windows as the host holds them, and one broken and repairable.
    const BarrierSync::WindowState broken{0.0f, false, true};
    out.push_back(lf::fuzz::Seed(2, [&](NetWriter& w) {
        w.WritePackedUInt32(BarrierSync::kWindowsBit);
        w.WritePackedUInt32(1);
        w.WritePackedUInt32(0);
        BarrierSync::WriteWindowState(w, broken);
    }));
    out.push_back(lf::fuzz::Seed(3, [&](NetWriter& w) {
        // The count goes first and has to match the number of states after it. Window 0 is swapped
        // for the broken one; the others are read from the host's live windows.
        w.WritePackedUInt32(static_cast<uint32_t>(windows->windowCount()));
        for (size_t i = 0; i < windows->windowCount(); ++i)
            BarrierSync::WriteWindowState(
                w, i == 0 ? broken : BarrierSync::StateOf(*windows->WindowAt(static_cast<int>(i))));
    }));
    // The joiner's hero stands at the first window, so index 0 can pass the host's reach check;
    // index 1 gives a second starting point.
    for (int window : {0, 1})
        out.push_back(lf::fuzz::Seed(4 | lf::fuzz::kFitBit,
                                     [&](NetWriter& w) { lf::RepairRequest::WriteRepairWindow(w, window); }));
    lf::MatchResult result;
    result.round = now.ronda;
    result.playerCount = 2;
    // Adding 2 * i sets the players apart: with no kills yet, the values are 0 and 2.
    for (int i = 0; i < 2; ++i)
        result.players[static_cast<size_t>(i)] = {i, now.kills[static_cast<size_t>(i)] + 2 * i, false};
    out.push_back(lf::fuzz::Seed(5, [&](NetWriter& w) { lf::MatchEndSync::WriteResult(w, result); }));
    // Changed only after the first result has become bytes, since both lambdas read the same
    // object by reference.
    result.players[1].left = true;
    out.push_back(lf::fuzz::Seed(5, [&](NetWriter& w) { lf::MatchEndSync::WriteResult(w, result); }));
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

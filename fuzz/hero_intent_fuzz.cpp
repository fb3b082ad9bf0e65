// Fuzzes the hero's intents and the host's answers in a real LAN match (lan_match_rig.h): the
// joiner's ability uses and skill picks as the host's copy of its hero takes them (the cast
// check, the attack the host fires with its own values, the skill table), the host's casts as
// the joiner shows them (values read from the message), and the host's strikes and experience as
// the joiner's own hero takes them (damage, death, level-ups and the HUD's pick panel).
#include "heroes/hero_replication.h"
#include "heroes/movement.h"
#include "lan_match_rig.h"
#include "platform/net/net_message.h"

namespace {

using lf::HeroReplication;
using lf::fuzz::Framing;
using lf::fuzz::MessageKind;
using lf::fuzz::Target;
constexpr int kChannel = lf::net_limits::kChannel;
constexpr int kIntentTimeAt = 16;  // after the ability, the facing and the position

using lf::NetWriter;
using lf::fuzz::ArgsSize;

const MessageKind kKinds[] = {
    {.name = "CmdHeroAbility",
     .framing = Framing::Command,
     .target = Target::ClientHeroOnHost,
     .id = HeroReplication::kCmdHeroAbilityId,
     .channel = kChannel,
     .ownerTimeAt = kIntentTimeAt,
     .fitArgs = ArgsSize([](NetWriter& w) { HeroReplication::WriteIntent(w, {}); })},
    {.name = "CmdHeroPick",
     .framing = Framing::Command,
     .target = Target::ClientHeroOnHost,
     .id = HeroReplication::kCmdHeroPickId,
     .channel = kChannel,
     .fitArgs = ArgsSize([](NetWriter& w) { HeroReplication::WritePick(w, 0, 0); })},
    {.name = "RpcHeroAbility",
     .framing = Framing::Call,
     .target = Target::HostHeroOnClient,
     .id = HeroReplication::kRpcHeroAbilityId,
     .channel = kChannel,
     .fitArgs = ArgsSize([](NetWriter& w) {
         HeroReplication::WriteIntent(w, {});
         HeroReplication::WriteCastValues(w, {});
     })},
    {.name = "RpcHeroStrike",
     .framing = Framing::Call,
     .target = Target::ClientOwnHero,
     .id = HeroReplication::kRpcHeroStrikeId,
     .channel = kChannel,
     .vulnerable = true,
     .fitArgs = ArgsSize([](NetWriter& w) { HeroReplication::WriteStrike(w, 0.0f, {}); })},
    {.name = "RpcHeroExp",
     .framing = Framing::Call,
     .target = Target::ClientOwnHero,
     .id = HeroReplication::kRpcHeroExpId,
     .channel = kChannel,
     .fitArgs = 0},
};

std::vector<std::vector<unsigned char>> Seeds(lf::fuzz::SeedContext& c) {
    auto intent = [&](int ability, float yaw) {
        HeroReplication::CastIntent i;
        i.ability = ability;
        i.yaw = yaw;
        i.position = c.clientHeroAt;
        i.time = c.clientTime;
        return i;
    };
    std::vector<std::vector<unsigned char>> out;
    for (int ability : {0, 1, 2})
        out.push_back(lf::fuzz::Seed(0 | lf::fuzz::kOwnerTimeBit | lf::fuzz::kFitBit,
                                     [&](NetWriter& w) { HeroReplication::WriteIntent(w, intent(ability, 90.0f)); }));
    for (int skill : {10, 5, 1})
        out.push_back(lf::fuzz::Seed(1 | lf::fuzz::kFitBit, [&](NetWriter& w) {
            HeroReplication::WritePick(w, c.clientHero.currentChar, skill);
        }));
    // The host's own values, then each class with its spells picked.
    HeroReplication::AbilityCast own;
    own.character = c.hostHero.currentChar;
    own.active2 = c.hostHero.progression.active2;
    own.active3 = c.hostHero.progression.active3;
    own.stats = c.hostHero.abilities.stats;
    const glm::vec3 at = c.hostHero.transform().position();
    HeroReplication::CastIntent cast = intent(0, 180.0f);
    cast.position = {at.x, at.z};
    out.push_back(lf::fuzz::Seed(2 | lf::fuzz::kFitBit, [&](NetWriter& w) {
        HeroReplication::WriteIntent(w, cast);
        HeroReplication::WriteCastValues(w, own);
    }));
    for (int character : {0, 1, 2})
        for (int ability : {1, 2}) {
            HeroReplication::AbilityCast v = own;
            v.character = character;
            v.active2 = 1 + character % 2;
            v.active3 = 3 + character % 2;
            cast.ability = ability;
            out.push_back(lf::fuzz::Seed(2 | lf::fuzz::kFitBit, [&](NetWriter& w) {
                HeroReplication::WriteIntent(w, cast);
                HeroReplication::WriteCastValues(w, v);
            }));
        }
    for (float damage : {10.0f, 99.0f})
        out.push_back(lf::fuzz::Seed(3 | lf::fuzz::kFitBit, [&](NetWriter& w) {
            HeroReplication::WriteStrike(w, damage, {1.0f, 0.0f});
        }));
    out.push_back(lf::fuzz::Seed(4 | lf::fuzz::kFitBit, [](NetWriter&) {}));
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

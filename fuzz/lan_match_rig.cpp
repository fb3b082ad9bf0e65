#include "lan_match_rig.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz_seeds.h"
#include "lan_rounds_peers.h"
#include "net/match_end_sync.h"
#include "platform/net/net_message.h"
#include "platform/net/net_object.h"
#include "platform/net/net_session.h"
#include "platform/ui/label.h"

namespace lf::fuzz {

namespace {

using testing::HeroOfPlayer;
using testing::HudOf;
using testing::LanMatch;
using testing::MenuPeer;

constexpr int kRebuildEvery = 2000;         // inputs a match takes at least before it is played afresh
constexpr uint32_t kSecondLinkId = 900000;  // far past any instance the host numbers in a run
constexpr int kBuildAttempts = 3;           // a loaded machine can miss a setup's deadlines

[[noreturn]] void Broken(const char* rule, const std::string& detail = {}) {
    std::fprintf(stderr, "FINDING: %s%s%s\n", rule, detail.empty() ? "" : ": ", detail.c_str());
    std::abort();
}

// The match the inputs are delivered to.
struct Rig {
    LanMatch game;
    Ref<Movement> clientHero;      // the joiner's own hero, on the joiner
    Ref<Movement> clientHeroCopy;  // its copy on the host
    Ref<Movement> hostHero;        // the host's own hero, on the host
    Ref<Movement> hostHeroOnClient;
    float hostHealth = 0.0f;

    MenuPeer& host() { return game.host(); }
    MenuPeer& client() { return game.peer(1); }

    bool Build() {
        if (!game.Begin(1) || !testing::EveryonePlays(game)) return false;
        clientHero = HudOf(client())->playerScript.get();
        clientHeroCopy = HeroOfPlayer(host(), 1);
        hostHero = HeroOfPlayer(host(), 0);
        hostHeroOnClient = HeroOfPlayer(client(), 0);
        if (!clientHero || !clientHeroCopy || !hostHero || !hostHeroOnClient) return false;
        // Only the messages touch the heroes' health: round 1's zombies hurt nobody.
        testing::OutOfHarm(*clientHero);
        testing::OutOfHarm(*hostHero);
        hostHealth = hostHero->vitals.health;
        // The joiner's hero walks up to the first window, and its copy on the host follows.
        auto* windows = testing::OnMatchLink<BarrierSync>(client());
        VentanaScript* window = windows != nullptr ? windows->WindowAt(0) : nullptr;
        if (window == nullptr) return false;
        const glm::vec3 at = testing::AtWindow(*window);
        clientHero->transform().SetPosition(at);
        if (!game.Pump([&] {
                const glm::vec3 d = clientHeroCopy->transform().position() - at;
                return std::hypot(d.x, d.z) < 0.1f;
            }))
            return false;
        // The worlds keep no log lines in memory for the millions of inputs to come.
        for (auto& p : game.peers) p->world().log.capture = false;
        return true;
    }

    // The match can take no more of the messages: its heroes or its connection are gone, or it is over.
    bool Over() {
        Movement* own = clientHero.get();
        if (own == nullptr || own->gameObject().destroyPending() || !(own->vitals.health > 0.0f)) return true;
        if (!clientHeroCopy || !hostHero || !hostHeroOnClient) return true;
        if (!client().manager()->isClientConnected()) return true;
        for (MenuPeer* p : {&host(), &client()}) {
            SpawnerScript* rounds = testing::RoundsOf(*p);
            auto* end = testing::OnMatchLink<MatchEndSync>(*p);
            if (rounds == nullptr || rounds->ended || end == nullptr || end->ended()) return true;
        }
        return false;
    }

    NetObject* ClientLink() {
        GameObject* link = client().world().Find(template_name::kMatchLink);
        return link != nullptr ? link->GetComponent<NetObject>() : nullptr;
    }

    GameObject* TargetOf(Target t) {
        Movement* m = nullptr;
        switch (t) {
            case Target::ClientHeroOnHost: m = clientHeroCopy.get(); break;
            case Target::ClientOwnHero: m = clientHero.get(); break;
            case Target::HostHeroOnClient: m = hostHeroOnClient.get(); break;
            case Target::LinkOnClient: {
                NetObject* link = ClientLink();
                return link != nullptr ? &link->gameObject() : nullptr;
            }
        }
        return m != nullptr ? &m->gameObject() : nullptr;
    }
};

Rig* TheRig = nullptr;
int inputsSinceBuild = 0;
int builds = 0;

// What became of each kind's inputs, printed when the run ends: whether the fuzzer reaches the
// readers at all, or the layer refuses nearly everything before them.
struct KindCount {
    const char* name = nullptr;
    uint64_t delivered = 0;
    uint64_t refusedByLayer = 0;  // dropped by the session (framing, rights, a reader's false)
};
std::vector<KindCount> counts;

KindCount& CountOf(const MessageKind& kind) {
    for (KindCount& c : counts)
        if (c.name == kind.name) return c;
    counts.push_back({kind.name});
    return counts.back();
}

void DropRig() {
    delete TheRig;
    TheRig = nullptr;
}

void AtExit() {
    DropRig();
    std::fprintf(stderr, "LAN matches played: %d\n", builds);
    for (const KindCount& c : counts)
        std::fprintf(stderr, "  %-24s %10llu delivered, %10llu dropped whole by the session\n", c.name,
                     static_cast<unsigned long long>(c.delivered), static_cast<unsigned long long>(c.refusedByLayer));
}

Rig& CurrentRig() {
    if (TheRig != nullptr && (inputsSinceBuild < kRebuildEvery || !TheRig->Over())) return *TheRig;
    for (int attempt = 0; attempt < kBuildAttempts; ++attempt) {
        DropRig();
        TheRig = new Rig();
        if (TheRig->Build()) {
            inputsSinceBuild = 0;
            if (++builds == 1) std::atexit(AtExit);  // the peers' data folders go with them
            return *TheRig;
        }
    }
    std::fprintf(stderr, "The LAN match could not be set up.\n");
    std::exit(1);  // not a finding of any input
}

// The behaviours of the link in their wire order, as the session collected them at the spawn.
std::vector<NetBehaviour*> LinkBehaviours(NetObject& link) {
    std::vector<NetBehaviour*> found;
    link.gameObject().GetComponentsInChildren<NetBehaviour>(found, /*includeInactive=*/true);
    return found;
}

// Every behaviour's part of a link message: the fuzzed bytes for the one that reads them, and for
// the others what this client's copy writes (on a client nothing is dirty: an update changes
// nothing, a full state is what it shows).
bool WriteParts(NetWriter& w, NetObject& link, const MessageKind& kind, std::span<const uint8_t> args, bool initial) {
    const std::vector<NetBehaviour*> parts = LinkBehaviours(link);
    w.WritePackedUInt32(static_cast<uint32_t>(parts.size()));
    bool any = false;
    for (NetBehaviour* b : parts) {
        NetWriter part;
        if (kind.reads(*b)) {
            part.WriteBytes(args.data(), args.size());
            any = true;
        } else {
            b->SerializeState(part, initial);
        }
        w.WritePackedUInt32(static_cast<uint32_t>(part.size()));
        w.WriteBytes(part.data(), part.size());
    }
    return any;
}

// The whole message as the receiving peer's session gets it; false when it cannot be made.
bool Frame(Rig& rig, const MessageKind& kind, std::span<const uint8_t> args, NetWriter& w) {
    GameObject* target = rig.TargetOf(kind.target);
    NetObject* net = target != nullptr ? target->GetComponent<NetObject>() : nullptr;
    if (net == nullptr || !net->isSpawned()) return false;
    switch (kind.framing) {
        case Framing::Command:
        case Framing::Call:
            w.StartMessage(static_cast<uint16_t>(kind.framing == Framing::Command ? NetMessageType::ServerCommand
                                                                                  : NetMessageType::ClientCall));
            w.WritePackedUInt32(kind.id);
            w.WriteNetId(net->netId());
            w.WriteBytes(args.data(), args.size());
            break;
        case Framing::StateUpdate:
            w.StartMessage(static_cast<uint16_t>(NetMessageType::StateUpdate));
            w.WriteNetId(net->netId());
            if (!WriteParts(w, *net, kind, args, false)) return false;
            break;
        case Framing::Spawn:
            w.StartMessage(static_cast<uint16_t>(NetMessageType::Spawn));
            w.WriteNetId(kSecondLinkId);
            w.WriteString(template_name::kMatchLink);
            w.WritePackedUInt32(0);
            for (float f : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f}) w.WriteFloat(f);
            if (!WriteParts(w, *net, kind, args, true)) return false;
            break;
    }
    return w.FinishMessage();
}

bool Finite(glm::vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// An object's own place, turn and size are finite: then so is where it stands in the world.
bool Placed(const Transform& t) {
    const glm::quat& q = t.localRotation;
    return Finite(t.localPosition) && Finite(t.localScale) && Finite(glm::vec3(q.x, q.y, q.z)) && std::isfinite(q.w);
}

// "nan" or "inf" standing as a word of its own: a number printed that is not one.
bool ShowsNoNumber(const std::string& text) {
    for (const char* bad : {"nan", "inf"})
        for (size_t at = text.find(bad); at != std::string::npos; at = text.find(bad, at + 1)) {
            const bool before = at > 0 && std::isalpha(static_cast<unsigned char>(text[at - 1]));
            const bool after = at + 3 < text.size() && std::isalpha(static_cast<unsigned char>(text[at + 3]));
            if (!before && !after) return true;
        }
    return false;
}

void CheckWorld(World& world, const char* peer) {
    for (GameObject* o : world.allObjects()) {
        if (!Placed(o->transform()))
            Broken("an object stands at a place that is not finite", std::string(peer) + " \"" + o->name + "\"");
        if (const Label* l = o->GetComponent<Label>(); l != nullptr && ShowsNoNumber(l->text))
            Broken("a label shows a number that is not one", std::string(peer) + " \"" + o->name + "\": " + l->text);
    }
}

void CheckRules(Rig& rig) {
    CheckWorld(rig.host().world(), "host");
    CheckWorld(rig.client().world(), "joiner");
    if (Movement* h = rig.hostHero.get(); h != nullptr && h->vitals.health < rig.hostHealth)
        Broken("the host's own hero was hurt", std::to_string(h->vitals.health));
    if (Movement* own = rig.clientHero.get(); own != nullptr && std::isnan(own->vitals.health))
        Broken("the joiner's hero has a health that is not a number");
    if (SpawnerScript* r = testing::RoundsOf(rig.client()))
        if (r->ronda < 0 || r->cantZombies < 0 || r->zombiesASpawnearRestantes < 0)
            Broken("the joiner's round controller holds a negative count",
                   std::to_string(r->ronda) + " " + std::to_string(r->cantZombies) + " " +
                       std::to_string(r->zombiesASpawnearRestantes));
}

void Step(Rig& rig) {
    rig.game.Pump([] { return true; });  // one frame of every peer
}

}  // namespace

int ArgsSize(void (*write)(NetWriter&)) {
    NetWriter w;
    write(w);
    return static_cast<int>(w.size());
}

std::vector<unsigned char> Seed(uint8_t selector, const std::function<void(NetWriter&)>& writeArgs) {
    NetWriter w;
    writeArgs(w);
    std::vector<unsigned char> out = {selector};
    out.insert(out.end(), w.data(), w.data() + w.size());
    return out;
}

void Initialize(int* argc, char*** argv,
                const std::function<std::vector<std::vector<unsigned char>>(SeedContext&)>& seeds) {
    Rig& rig = CurrentRig();
    for (int i = 1; i < *argc; ++i)
        if (std::string((*argv)[i]).rfind("--write-seeds=", 0) == 0) {
            // Play on first, so that the seeds carry zombies in play and a running round.
            SpawnerScript* rounds = testing::RoundsOf(rig.host());
            rig.game.Pump([&] { return rounds->cantZombies >= 6; }, 30.0);
            const glm::vec3 p = rig.clientHero->transform().position();
            SeedContext context{.host = rig.host().world(),
                                .client = rig.client().world(),
                                .hostHero = *rig.hostHero,
                                .clientHero = *rig.clientHero,
                                .clientHeroAt = {p.x, p.z},
                                .clientTime = rig.client().world().clock.time()};
            MaybeWriteSeeds(*argc, *argv, seeds(context));
        }
}

int TestOneInput(std::span<const MessageKind> kinds, const uint8_t* data, size_t size) {
    if (size < 1 || size > net_limits::kMaxBodyBytes) return 0;
    Rig& rig = CurrentRig();
    ++inputsSinceBuild;
    const MessageKind& kind = kinds[(data[0] & ~(kOwnerTimeBit | kFitBit)) % kinds.size()];
    std::vector<uint8_t> args(data + 1, data + size);
    if ((data[0] & kFitBit) != 0 && kind.fitArgs >= 0) args.resize(static_cast<size_t>(kind.fitArgs), 0);
    if ((data[0] & kOwnerTimeBit) != 0 && kind.ownerTimeAt >= 0 &&
        args.size() >= static_cast<size_t>(kind.ownerTimeAt) + 4) {
        NetWriter now;
        now.WriteFloat(rig.client().world().clock.time() - 0.02f);
        std::copy(now.data(), now.data() + 4, args.begin() + kind.ownerTimeAt);
    }
    Movement* own = rig.clientHero.get();
    if (kind.vulnerable && !rig.Over()) {
        own->vitals.timeSinceAttacked = -1.0e9f;
        own->vitals.health = static_cast<float>(own->vitals.maxHealth);
    }

    NetWriter message;
    if (Frame(rig, kind, args, message)) {
        const bool toHost = kind.framing == Framing::Command;
        NetSession& session = NetSession::Of((toHost ? rig.host() : rig.client()).world());
        const uint64_t dropped = session.stats().messagesDropped;
        if (toHost) {
            const NetObject* copy = rig.clientHeroCopy->gameObject().GetComponent<NetObject>();
            if (NetConnection* from = session.FindConnection(copy->ownerConnectionId()))
                session.DeliverToServer(*from, message.data(), message.size(), kind.channel);
        } else {
            session.DeliverToClient(message.data(), message.size(), kind.channel);
        }
        KindCount& count = CountOf(kind);
        ++count.delivered;
        if (session.stats().messagesDropped != dropped) ++count.refusedByLayer;
    }
    Step(rig);
    if (kind.framing == Framing::Spawn) {
        // The second link goes as the host would take it away.
        NetSession& client = NetSession::Of(rig.client().world());
        if (client.FindSpawned(kSecondLinkId) != nullptr) {
            NetWriter destroy;
            destroy.StartMessage(static_cast<uint16_t>(NetMessageType::Destroy));
            destroy.WriteNetId(kSecondLinkId);
            if (destroy.FinishMessage()) client.DeliverToClient(destroy.data(), destroy.size());
            Step(rig);
        }
    }
    CheckRules(rig);
    if (kind.vulnerable && (own = rig.clientHero.get()) != nullptr) testing::OutOfHarm(*own);
    return 0;
}

}  // namespace lf::fuzz

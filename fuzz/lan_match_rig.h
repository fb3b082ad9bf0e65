#pragma once
// A real LAN match for the fuzz targets of the shared match's messages: a host and one joiner,
// each a headless world with the game's own menu and match scenes, started from the real lobby and
// played into round 1 as the match tests do (tests/net/lan_match_peers.h). The joiner's hero
// stands at the first window, so a repair can pass the host's reach check.
//
// A fuzz input is one message of a kind the target lists: its first byte picks the kind (bits 0-5)
// and may ask for help past a check that random bytes rarely pass (bits 6 and 7, see MessageKind),
// the rest are the message's arguments as the fuzzer made them. The rig puts the real header in front
// (message type, call identifier, the instance that takes it; for a state update of the match's
// shared link, the other behaviours' parts that change nothing) and hands the bytes to the
// receiving peer's session, as a packet from the network is handed over. It then runs a frame of
// both peers, so that what the message changed plays out (the zombies shown, the round controller,
// the windows, the HUD), and checks what must always hold whatever a peer sends: every object
// stands at a finite place, no label shows a number that is not one, the host's own hero is never
// hurt by a teammate's message, the client's round controller holds no negative count. A broken
// rule aborts with a line saying which, so libFuzzer keeps the input.
//
// The match goes on from input to input (zombies come, the rounds run); it is played afresh when
// it can no longer take the messages (the joiner's hero died, the match ended, the joiner lost its
// connection), at most once every kRebuildEvery inputs so that inputs that end it stay cheap.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/net/net_buffer.h"

namespace lf {
class Movement;
class NetBehaviour;
class World;
}  // namespace lf

namespace lf::fuzz {

// Which peer takes a message, on which object.
enum class Target {
    ClientHeroOnHost,  // the host's copy of the joiner's hero (a command from the joiner)
    ClientOwnHero,     // the joiner's own hero (a call from the host)
    HostHeroOnClient,  // the host's hero as the joiner shows it (a call from the host)
    LinkOnClient,      // the joiner's shared match link (a call or a state from the host)
};

enum class Framing {
    Command,      // a server command from the joiner's connection
    Call,         // a client call from the server
    StateUpdate,  // a state update of the link: the fuzzed part is one behaviour's
    Spawn,        // a second link spawned with the fuzzed part as one behaviour's full state
};

struct MessageKind {
    const char* name;
    Framing framing;
    Target target;
    uint32_t id = 0;  // the call's identifier (Command, Call)
    int channel = 0;
    // StateUpdate and Spawn: the link's behaviour that reads the fuzzed part.
    bool (*reads)(const NetBehaviour&) = nullptr;
    // Bytes into the arguments of a float holding the owner's game time; with bit 7 of the
    // selector set the rig writes the joiner's clock there, so the fuzzer gets past the host's
    // check that a use lies near the hero's samples in time. -1: none.
    int ownerTimeAt = -1;
    // Before delivery, the joiner's hero can be hurt (a strike lands) at full health.
    bool vulnerable = false;
    // The size of the arguments when it is fixed (-1: it depends on them). With bit 6 of the
    // selector the rig cuts the arguments to it or pads them with zeros, so that a mutation that
    // added or removed a byte still reaches the checks past the framing.
    int fitArgs = -1;
};

// The size of the arguments `write` writes (for fitArgs).
int ArgsSize(void (*write)(NetWriter&));

template <class T>
bool Reads(const NetBehaviour& b) {
    return dynamic_cast<const T*>(&b) != nullptr;
}

// What the seeds are written from: the live match's values.
struct SeedContext {
    World& host;
    World& client;
    Movement& hostHero;      // on the host
    Movement& clientHero;    // the joiner's own, on the joiner
    glm::vec2 clientHeroAt;  // where the joiner's hero stands (X, Z)
    float clientTime;        // the joiner's game time
};

inline constexpr uint8_t kOwnerTimeBit = 0x80;
inline constexpr uint8_t kFitBit = 0x40;

// A seed: the kind's selector byte, then the arguments the real writer writes.
std::vector<unsigned char> Seed(uint8_t selector, const std::function<void(NetWriter&)>& writeArgs);

// libFuzzer's entry points for a target feeding `kinds`: Initialize writes the seeds (made by
// `seeds` from the live match) when asked to, TestOneInput delivers one input.
void Initialize(int* argc, char*** argv,
                const std::function<std::vector<std::vector<unsigned char>>(SeedContext&)>& seeds);
int TestOneInput(std::span<const MessageKind> kinds, const uint8_t* data, size_t size);

}  // namespace lf::fuzz
